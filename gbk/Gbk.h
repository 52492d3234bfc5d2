// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversions between what a person sees (QString) and the GBK bytes the marketplace, the history file
// and every comparison use.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace shoprank {

// Characters GBK has no code for become '?', as a GBK system's edit box would hand them over.
QByteArray ToGbk(const QString &text);

// Nothing when the text has a character GBK cannot hold.
std::optional<QByteArray> ToGbkExact(const QString &text);

QString FromGbk(std::string_view bytes);

// The characters of `text` that GBK has no code for, each once, in the order they first appear.
QString GbkUnencodable(const QString &text);

// Control characters (C0, DEL, C1) and the Unicode line and paragraph separators: none of them belongs in a
// keyword or a nick, and a line break would split a history line in two.
bool IsControlCharacter(char32_t c);
bool HasControlCharacter(const QString &text);
QString WithoutControlCharacters(const QString &text);

inline std::string_view View(const QByteArray &bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace shoprank
