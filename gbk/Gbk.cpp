#include "gbk/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace shoprank {

// Converters are reused: a table of thousands of rows decodes many short texts.
namespace {
QStringEncoder &encoder() {
    thread_local QStringEncoder e("GBK", QStringConverter::Flag::Stateless);
    return e;
}
QStringDecoder &decoder() {
    thread_local QStringDecoder d("GBK", QStringConverter::Flag::Stateless);
    return d;
}
} // namespace

QByteArray ToGbk(const QString &text) {
    QStringEncoder &e = encoder();
    QByteArray bytes = e(text);
    e.resetState();
    return bytes;
}

std::optional<QByteArray> ToGbkExact(const QString &text) {
    QStringEncoder &e = encoder();
    QByteArray bytes = e(text);
    const bool failed = e.hasError();
    e.resetState();
    if (failed)
        return std::nullopt;
    return bytes;
}

QString FromGbk(std::string_view bytes) {
    if (bytes.empty())
        return {};
    QStringDecoder &d = decoder();
    QString text = d(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    d.resetState();
    return text;
}

} // namespace shoprank
