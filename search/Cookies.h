// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The seller's session with the marketplace, as the cookies their browser holds: pasted as a Cookie header
// ("name=value; name2=value2", with or without "Cookie:") or a cookies.txt file (Netscape format), and kept
// as cookies.txt lines. Only the marketplace's cookies are kept, each sent over HTTPS only, and no more of
// them than a browser keeps for one site.

#include "base/Result.h"
#include "scrape/PageLayout.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// A browser keeps at most a couple of hundred cookies for one site, and libcurl sends no more than 150 with
// one request; more is no session but a flood, and loading it would hold every search up.
inline constexpr std::size_t kMaxSessionCookies = 150;

// Cookies as cookies.txt lines, with what was left out of them.
struct CookieJar {
    std::vector<std::string> lines;
    int skipped = 0;   // lines or cookies that could not be used
    QString problem;   // why the first of them could not be, never with its value
    int overLimit = 0; // cookies past kMaxSessionCookies, left out
};

// What a seller pasted, as the session for `host` (the search host, without its port): a header's cookies
// for that host exactly; a cookies.txt's lines for that host or a domain it belongs to, any other site's
// left out. Every cookie kept is sent over HTTPS only. Refused when no usable cookie is left; the reason
// never repeats a value.
Result<CookieJar> SessionCookies(const QByteArray &input, std::string_view host);

// Kept or returned cookies.txt lines for `host` only: lines of other sites and lines that cannot be used are
// left out and counted, and no more than kMaxSessionCookies are kept.
CookieJar CookiesFor(const std::vector<std::string> &lines, std::string_view host);

// The host of a search host with its port ("127.0.0.1:8080" is "127.0.0.1"), in lower case.
std::string HostWithoutPort(std::string_view host);
// This machine itself (localhost, 127.0.0.0/8, ::1): as a browser does, a page there is as safe as HTTPS.
bool IsLoopbackHost(std::string_view host);
// Whether the session may go with the searches of this layout (to `host`, empty: the layout's): over HTTPS
// only, or to this machine itself.
bool SessionTravels(const PageLayout &layout, std::string_view host = {});

} // namespace shoprank
