#pragma once

#include <string>
#include <string_view>

namespace shoprank {

// The marketplace's search host; tests hand the controller their own.
inline constexpr std::string_view kSearchHost = "s.taobao.com";
// The marketplace lists this many items on a result page.
inline constexpr int kItemsPerPage = 40;

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, so a keyword can never change the request.
std::string PercentEncode(std::string_view bytes);

// The address of result page `page` (1-based) for a GBK keyword.
std::string SearchAddress(std::string_view host, std::string_view keyword, int page, bool popular);

} // namespace shoprank
