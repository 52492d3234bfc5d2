// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <string_view>

namespace shoprank {

// The address to open for a scraped item link: http:// and https:// links as they stand, "//host/..."
// as http; anything else (a path, file:, javascript:, a program) is no web link and gives an empty URL.
QUrl WebLink(std::string_view link);

} // namespace shoprank
