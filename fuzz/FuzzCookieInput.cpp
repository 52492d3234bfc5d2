// SPDX-License-Identifier: GPL-3.0-or-later
// What a seller pastes as the session (a Cookie header or a cookies.txt): whatever the bytes, the lines
// kept are the search host's only, one usable cookie each, and a refusal never repeats the input.

#include "search/Cookies.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::string host = "s.taobao.com";
    const Result<CookieJar> jar = SessionCookies(bytes, host);
    if (!jar) {
        if (jar.reason().isEmpty())
            std::abort();
        return 0;
    }
    if (jar->lines.empty() || jar->lines.size() > kMaxSessionCookies)
        std::abort();
    for (std::string line : jar->lines) {
        // One cookie per line, never a control character inside but its six tabs.
        if (std::any_of(line.begin(), line.end(), [](char c) {
                return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
            }))
            std::abort();
        if (std::count(line.begin(), line.end(), '\t') != 6)
            std::abort();
        if (line.starts_with("#HttpOnly_"))
            line.erase(0, 10);
        // For the host or a domain it belongs to; sent over HTTPS only; an expiry of digits only.
        std::string domain = line.substr(0, line.find('\t'));
        if (domain.starts_with('.'))
            domain.erase(0, 1);
        if (domain != host && !(host.ends_with("." + domain) && domain.find('.') != std::string::npos))
            std::abort();
        std::size_t at = 0;
        std::string fields[7];
        for (std::string &f : fields) {
            const std::size_t end = std::min(line.find('\t', at), line.size());
            f = line.substr(at, end - at);
            at = end + 1;
        }
        if (fields[3] != "TRUE" || fields[4].empty() ||
            fields[4].find_first_not_of("0123456789") != std::string::npos)
            std::abort();
    }
    // The same lines read back as kept are kept the same.
    if (CookiesFor(jar->lines, host).lines != jar->lines)
        std::abort();
    return 0;
}
