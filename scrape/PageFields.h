#pragma once

// The two fields every result page carries: the block that lists its items and the total page count.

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

// What a fetched page is: a result page (it has a result list), the marketplace's page for a keyword with
// no results (the page form without a list), or a page of another kind altogether: a login, a
// verification, an error page, or a layout this program does not know.
enum class PageKind { Results, NoResults, Other };
PageKind KindOf(std::string_view page);

struct PageCountReading {
    std::optional<int> value; // empty when the text is not a number
    std::string_view text;    // the text that was read, for the message when it is not a number
};

// The total after "共" in the page form: blanks skipped, then the whole run of digits.
PageCountReading PageCountOf(std::string_view page);

} // namespace shoprank
