// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVersionNumber>

namespace shoprank {

// Screen readers read ShopRank's tables, trees and lists through this program's own accessibility
// interfaces instead of Qt's. Qt 6.4's AT-SPI bridge asks a table for the cell at a row and column a
// client names, and uses the answer without looking: a cell that is not there (a row of a table just
// emptied for the next search, or any row of an empty one) crashes the program. Here every cell a client
// asks for is answered, a cell that is not there as one that says so, while the cells that are there read
// as Qt's do (names, places, states, headers, selection, the same child numbers as the views' own events).
// Installed once, and only on a Qt whose bridge crashes so (below kFirstQtWithSoundItemViews: Qt 6.4 is
// the one seen crashing; the bridge checks the cells it is given from Qt 6.5 on); costs nothing until an
// assistive technology asks.
inline const QVersionNumber kFirstQtWithSoundItemViews(6, 5, 0);
bool ItemViewsNeedOurAccessibility();
void InstallAccessibleItemViews();

} // namespace shoprank
