#pragma once

#include <QString>
#include <QUrl>

namespace shoprank {

// Hands an address or a file to the program the desktop associates with it; the outcome is not checked,
// as a link that cannot be opened has nothing sensible to report.
void ShellOpen(const QUrl &url);

inline constexpr const char *kMakerPage = "http://www.shoprank.example/?z";

} // namespace shoprank
