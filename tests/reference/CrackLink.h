// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scrape/FastFind.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace shoprank {

inline constexpr Needle kItemOpener = "<li class=\"list-item\" >";
inline constexpr Needle kItemCloser = "</li><li class=\"list-item\" >";

// One page's items as four parallel lists; entry i of each belongs to the i-th item. The texts point
// into the result block they were read from.
struct PageItems {
    std::vector<std::string_view> Links;
    std::vector<std::string_view> Titles;
    std::vector<std::string_view> Nicks;
    std::vector<std::string_view> Prices;

    std::size_t size() const { return Links.size(); }
};

// Appends every item of a result block, in order: an item runs from its opener to the next item, the
// last one to the end of the block. Missing attributes give empty fields; empty items are skipped.
void CrackLink(std::string_view block, PageItems &items);

// A result block this program cannot read as it should: it yields no item though it is not empty, or
// more than half of its items have no link or no nick. The marketplace changed its markup, most likely;
// a seller "not found" on such a page may well be there.
bool IsSuspect(std::string_view block, const PageItems &items);

} // namespace shoprank
