// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets GoogleTest print Qt's texts as text when a comparison fails, instead of as bytes.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out) {
    *out << '{';
    for (const QString &text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
