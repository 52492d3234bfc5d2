/*
 * Builds a result page's address as one string; the host goes in as given, and only the keyword is
 * percent-encoded.
 */
#include "search/SearchAddress.h"

namespace shoprank {

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // A GBK byte such as 0xC5 is negative where char is signed, and shifting that would index
        // before the start of kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string SearchAddress(std::string_view host, std::string_view keyword, int page, bool popular) {
    std::string url = "http://";
    url += host;
    url += "/search?q=";
    url += PercentEncode(keyword);
    if (page > 1) {
        url += "&s=";
        // Items to skip: page 3 gives 3 * 40 - 40 = 80, in long long so a large page cannot
        // overflow int.
        url += std::to_string(static_cast<long long>(page) * kItemsPerPage - kItemsPerPage);
    }
    if (popular)
        url += "&tab=coefp";
    return url;
}

} // namespace shoprank
