// SPDX-License-Identifier: GPL-3.0-or-later
// The shops of a search's first ranks as a shared store hands them over (other machines write them): each
// rank given is within the ranks asked for, and each nick lies inside the text, without a line break.

#include "store/TopShops.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView text(data, qsizetype(size));
    const int top = size > 0 ? 1 + data[0] % 30 : 10;
    ForEachTopShop(text, top, [&](int rank, QByteArrayView nick) {
        if (rank < 1 || rank > top)
            std::abort();
        if (nick.data() < text.data() || nick.data() + nick.size() > text.data() + text.size())
            std::abort();
        if (nick.contains('\n'))
            std::abort();
    });
    return 0;
}
