// SPDX-License-Identifier: GPL-3.0-or-later
#include "gbk/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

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
    // A converter of its own: in Qt 6.4 resetState() does not clear an ICU converter's error, so a shared
    // one would call every later text unencodable.
    QStringEncoder e("GBK", QStringConverter::Flag::Stateless);
    QByteArray bytes = e(text);
    if (e.hasError())
        return std::nullopt;
    return bytes;
}

QString GbkUnencodable(const QString &text) {
    QString found;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!ToGbkExact(character) && !found.contains(character))
            found += character;
    }
    return found;
}

bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool HasControlCharacter(const QString &text) {
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), IsControlCharacter);
}

QString WithoutControlCharacters(const QString &text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (!IsControlCharacter(c))
            kept += QString::fromUcs4(&c, 1);
    return kept;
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
