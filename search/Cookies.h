#pragma once

// The seller's session with the marketplace, as the cookies their browser holds: pasted as a Cookie header
// ("name=value; name2=value2", with or without "Cookie:") or a cookies.txt file (Netscape format).

#include "base/Result.h"
#include "scrape/PageLayout.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace shoprank {

// The cookies as cookies.txt lines for the search host only (`host`, or the layout's when empty), sent
// only over HTTPS when the layout searches over HTTPS; cookies of other hosts in a cookies.txt are left
// out. Refused when it holds no cookie or one that is no cookie; the reason never repeats a value.
Result<std::vector<std::string>> SessionCookieLines(const QByteArray &input, const PageLayout &layout,
                                                    std::string_view host = {});

} // namespace shoprank
