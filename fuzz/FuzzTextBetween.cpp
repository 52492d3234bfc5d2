// SPDX-License-Identifier: GPL-3.0-or-later
// FindText and TextBetween against a plain reading of their rules: the input is split into a haystack
// and two markers, and every answer must equal the one a byte-by-byte search gives.

#include "scrape/ByteText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace shoprank;

namespace {

std::string_view upToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::size_t referenceFind(std::string_view needle, std::string_view haystack) {
    needle = upToNul(needle);
    haystack = upToNul(haystack);
    if (needle.empty() || haystack.empty())
        return 0;
    for (std::size_t p = haystack.find(needle); p != std::string_view::npos;
         p = haystack.find(needle, p + 1)) {
        std::size_t run = 0;
        while (run < p && IsLeadByte(static_cast<unsigned char>(haystack[p - 1 - run])))
            ++run;
        if (run % 2 == 0)
            return p + 1;
    }
    return 0;
}

std::string_view referenceBetween(std::string_view source, std::string_view opener, std::string_view closer) {
    const std::size_t p = referenceFind(opener, source);
    if (p == 0)
        return {};
    const std::size_t s = p + opener.size();
    if (s > source.size())
        return {};
    const std::size_t q = referenceFind(closer, source.substr(s - 1));
    return q == 0 ? std::string_view{} : source.substr(s - 1, q - 1);
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

// Layout: [opener length][closer length][opener][closer][haystack...]
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const std::size_t openerLength = std::min<std::size_t>(data[0] % 40, size - 2);
    const std::size_t closerLength = std::min<std::size_t>(data[1] % 40, size - 2 - openerLength);
    const std::string_view opener = all.substr(2, openerLength);
    const std::string_view closer = all.substr(2 + openerLength, closerLength);
    // A copy of exactly the haystack's size, so that reading past its end is caught.
    const std::string haystack(all.substr(2 + openerLength + closerLength));

    check(FindText(opener, haystack) == referenceFind(opener, haystack));
    check(FindText(closer, haystack) == referenceFind(closer, haystack));
    const std::size_t bytes = FindBytes(opener, haystack);
    check(bytes ==
          (opener.empty() || haystack.find(opener) == std::string::npos ? 0 : haystack.find(opener) + 1));

    const std::string_view between = TextBetween(haystack, opener, closer);
    const std::string_view expected = referenceBetween(haystack, opener, closer);
    check(between == expected);
    check(between.empty() || (between.data() >= haystack.data() &&
                              between.data() + between.size() <= haystack.data() + haystack.size()));
    return 0;
}
