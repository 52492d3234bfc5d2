#include "Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace shoprank {

QByteArray ToGbk(const QString& text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder(text);
}

std::optional<QByteArray> ToGbkExact(const QString& text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString FromGbk(std::string_view bytes) {
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace shoprank
