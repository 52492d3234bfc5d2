// SPDX-License-Identifier: GPL-3.0-or-later
// A layout file as a seller or an agency writes it: whatever the bytes, it is read or refused with a reason,
// and a layout that is read can read a page.

#include "search/Layout.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<PageLayout> layout = LayoutFromJson(bytes);
    if (!layout) {
        if (layout.reason().isEmpty())
            std::abort();
        return 0;
    }
    (void)ReadAnswer(*layout, bytes, 200, "s.taobao.com");
    return 0;
}
