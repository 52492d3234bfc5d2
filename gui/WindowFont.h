#pragma once

#include <QFont>

namespace shoprank {

// The font of every ShopRank window: the classic Chinese UI font, 12 pixels; where it is missing, an
// installed CJK font stands in.
QFont WindowFont();

// Every text of the windows is Chinese, the program's own messages too, whatever the system's language.
void UseWindowLanguage();

} // namespace shoprank
