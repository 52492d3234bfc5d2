// What a seller pastes as the session (a Cookie header or a cookies.txt): whatever the bytes, the lines
// kept are for the search host only, and a refusal never repeats the input.

#include "search/Cookies.h"
#include "search/Layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const PageLayout &layout = BuiltInLayout().layout;
    const Result<std::vector<std::string>> lines = SessionCookieLines(bytes, layout);
    if (!lines) {
        if (lines.reason().isEmpty())
            std::abort();
        return 0;
    }
    for (const std::string &line : *lines) {
        // One cookie per line, for the search host, never a line break inside.
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            std::abort();
        const std::string host = layout.host.substr(0, layout.host.find(':'));
        if (line.substr(0, line.find('\t')) != host || std::count(line.begin(), line.end(), '\t') != 6)
            std::abort();
    }
    return 0;
}
