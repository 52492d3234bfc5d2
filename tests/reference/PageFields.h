// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The built-in layout's two page fields read by compiled-in markers: the yardstick the layout reader is
// measured against, and the byte routines' fuzz target.

#include "scrape/FastFind.h"

#include <optional>
#include <string_view>

namespace shoprank {

inline constexpr Needle kResultBlockOpener = "<ul class=\"list-view hlisting sell \">";
inline constexpr Needle kResultBlockCloser = "<!-- end list view -->";
inline constexpr Needle kPageFormMarker = "id=\"filterPageForm\"";
inline constexpr Needle kPageWord = "\xD2\xB3";  // 页
inline constexpr Needle kTotalWord = "\xB9\xB2"; // 共

// Empty when the page holds no result list.
std::string_view ResultBlockOf(std::string_view page);

struct PageCountReading {
    std::optional<int> value; // empty when the text is not a number
    std::string_view text;    // the text that was read, for the message when it is not a number
};

// The total after "共" in the page form: blanks skipped, then the whole run of digits.
PageCountReading PageCountOf(std::string_view page);

} // namespace shoprank
