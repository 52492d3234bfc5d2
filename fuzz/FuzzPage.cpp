// SPDX-License-Identifier: GPL-3.0-or-later
// A whole page as the search reads it: the result block, the page count and the items. Nothing may read
// outside the page, and every text read must lie inside what it was read from.

#include "scrape/ByteText.h"
#include "tests/reference/CrackLink.h"
#include "tests/reference/PageFields.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

namespace {

void inside(std::string_view part, std::string_view whole) {
    if (part.empty())
        return;
    if (part.data() < whole.data() || part.data() + part.size() > whole.data() + whole.size())
        std::abort();
    volatile unsigned char sum = 0; // touch every byte, so a stray view is caught by the sanitizer
    for (const char c : part)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string page(reinterpret_cast<const char *>(data), size);
    const std::string_view block = ResultBlockOf(page);
    inside(block, page);
    if (block.find('\0') != std::string_view::npos)
        std::abort(); // a block never reaches past a NUL

    const PageCountReading count = PageCountOf(page);
    inside(count.text, page);

    PageItems items;
    CrackLink(block, items);
    if (items.Titles.size() != items.size() || items.Nicks.size() != items.size() ||
        items.Prices.size() != items.size())
        std::abort();
    for (std::size_t i = 0; i < items.size(); ++i) {
        inside(items.Links[i], block);
        inside(items.Titles[i], block);
        inside(items.Nicks[i], block);
        inside(items.Prices[i], block);
    }
    return 0;
}
