// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/WebLink.h"

#include <QByteArray>

namespace shoprank {

namespace {
// Gives a QUrl only for a scraped link that passes two tests: its raw bytes begin with "//" or an
// http or https scheme, and the URL parsed from them is valid, with a host.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    // Only the text is lowered, so the prefix must be in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}
} // namespace

QUrl WebLink(std::string_view link) {
    QByteArray address(link.data(), qsizetype(link.size()));
    if (startsWithNoCase(link, "//"))
        address.prepend("http:");
    else if (!startsWithNoCase(link, "http://") && !startsWithNoCase(link, "https://"))
        return {};
    QUrl url = QUrl::fromEncoded(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

} // namespace shoprank
