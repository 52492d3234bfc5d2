// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Language.h"

#include <QFont>

#include <optional>

namespace shoprank {

// The font of every ShopRank window: the classic Chinese UI font, 12 pixels; where it is missing, an
// installed CJK font stands in.
QFont WindowFont();

// What every window needs before it is built: its language and the tables' accessibility
// (AccessibleItemViews.h). Each window calls it. The main window passes the language shoprank.conf sets
// (language=); the windows it opens speak the same. Unless one is given, every window is Chinese, the
// program's own messages and Qt's buttons and dialogs too, whatever the system's language.
void PrepareWindows(std::optional<Language> language = std::nullopt);

} // namespace shoprank
