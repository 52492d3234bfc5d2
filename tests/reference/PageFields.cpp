// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/PageFields.h"

#include "scrape/ByteText.h"

namespace shoprank {

std::string_view ResultBlockOf(std::string_view page) {
    return TextBetween(page, kResultBlockOpener, kResultBlockCloser);
}

PageCountReading PageCountOf(std::string_view page) {
    const std::string_view area = TextBetween(page, kPageFormMarker, kPageWord);
    // 共 is looked for as a character: its bytes also stand across two others (补部 is B2 B9 B2 BF).
    const std::size_t p = FindText(kTotalWord, area);
    if (p == 0) {
        // No "共": the bytes where the digits would stand, which are normally no number.
        const std::string_view text = CopyText(area, 2, 3);
        return {TextToInt(text), text};
    }
    std::string_view rest = area.substr(p - 1 + kTotalWord.size());
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    std::size_t j = i;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9')
        ++j;
    if (j == i) {
        const std::string_view text = rest.substr(0, 3);
        return {std::nullopt, text};
    }
    const std::string_view digits = rest.substr(i, j - i);
    return {TextToInt(digits), digits};
}

} // namespace shoprank
