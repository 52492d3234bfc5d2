// SPDX-License-Identifier: GPL-3.0-or-later
// TextToInt on anything, and every int read back from its own decimal and hexadecimal forms.

#include "scrape/ByteText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto value = TextToInt(text);
    if (value && text.empty())
        std::abort();

    if (size >= 4) {
        std::int32_t v;
        std::memcpy(&v, data, 4);
        char decimal[16], hex[16];
        std::snprintf(decimal, sizeof decimal, "%d", v);
        std::snprintf(hex, sizeof hex, "$%X", static_cast<std::uint32_t>(v));
        if (TextToInt(decimal) != v || TextToInt(hex) != v)
            std::abort();
    }
    return 0;
}
