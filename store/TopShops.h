// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shops of a search's first ranks as the store keeps them on the search: "rank<TAB>nick" a line, in no
// order. A shared store is written by other machines, so a line that is not of that form is passed over.

#include <QByteArrayView>

namespace shoprank {

// Calls each(rank, nick) for each line whose rank is 1 to `top`; the nick looks into `text`.
template <typename Each> void ForEachTopShop(QByteArrayView text, int top, Each each) {
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        const qsizetype tab = line.indexOf('\t');
        bool number = false;
        const int rank = tab > 0 ? line.first(tab).toInt(&number) : 0;
        if (number && rank >= 1 && rank <= top)
            each(rank, line.sliced(tab + 1));
    }
}

} // namespace shoprank
