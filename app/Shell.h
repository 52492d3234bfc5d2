// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace shoprank {

// Hands an address or a file to the program the desktop associates with it. False when the desktop
// could not (no xdg-open, no browser): the user is then to be told.
bool ShellOpen(const QUrl &url);

inline constexpr const char *kMakerPage = "http://www.shoprank.example/?z";

} // namespace shoprank
