#pragma once

#include <QFont>

namespace shoprank {

// The font of every ShopRank window: the classic Chinese UI font, 12 pixels; where it is missing, an
// installed CJK font stands in.
QFont WindowFont();

// What every window needs before it is built: its language (every text of the windows is Chinese, the
// program's own messages too, whatever the system's language) and the tables' accessibility
// (AccessibleItemViews.h). Each window calls it; it does its work once.
void PrepareWindows();

} // namespace shoprank
