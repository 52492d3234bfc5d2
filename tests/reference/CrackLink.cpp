// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/CrackLink.h"

#include "scrape/ByteText.h"

namespace shoprank {

namespace {
// Cuts a result block into items by searching for fixed marker texts and collects four fields of
// each in parallel lists; IsSuspect then judges the block from those lists. FindText positions
// count from one, with 0 for not found, hence the "- 1" in the offsets.
constexpr Needle kHref = "href=\"";
constexpr Needle kTitle = "title=\"";
constexpr Needle kNick = "data-nick=\"";
constexpr Needle kQuote = "\"";
constexpr Needle kPriceOpener = "<em>";
constexpr Needle kPriceCloser = "</em>";
// The item closer is "</li>" followed by the next item's opener.
constexpr std::size_t kItemEnd = kItemCloser.size() - kItemOpener.size();
} // namespace

bool IsSuspect(std::string_view block, const PageItems &items) {
    if (items.size() == 0)
        return !block.empty();
    std::size_t unreadable = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items.Links[i].empty() || items.Nicks[i].empty())
            ++unreadable;
    // Multiplying avoids the rounding of a division: 2 unreadable of 3 gives 4 > 3 and is suspect,
    // 1 of 2 gives 2 > 2 and is not.
    return unreadable * 2 > items.size();
}

void CrackLink(std::string_view block, PageItems &items) {
    std::string_view rest = block;
    for (;;) {
        const std::size_t opener = FindText(kItemOpener, rest);
        if (opener == 0)
            return;
        rest.remove_prefix(opener - 1 + kItemOpener.size());
        const std::size_t closer = FindText(kItemCloser, rest);
        const std::string_view item = closer ? rest.substr(0, closer - 1) : rest;

        if (!item.empty()) {
            // Each list gets an entry even when an attribute is missing, which keeps equal indexes
            // on the same item.
            items.Links.push_back(TextBetween(item, kHref, kQuote));
            items.Titles.push_back(TextBetween(item, kTitle, kQuote));
            items.Nicks.push_back(TextBetween(item, kNick, kQuote));
            items.Prices.push_back(TextBetween(item, kPriceOpener, kPriceCloser));
        }
        if (closer == 0)
            return;
        // Skips only the "</li>". The next item's opener stays in rest, where the next round looks
        // for it; skipping the whole closer would lose that item.
        rest.remove_prefix(closer - 1 + kItemEnd);
    }
}

} // namespace shoprank
