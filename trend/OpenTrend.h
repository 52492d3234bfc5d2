// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "trend/TrendWindow.h"

class QWidget;

namespace shoprank {

class Tracker;

// Opens 排名走势 of `check` over the tracker's rank database, shown and raised. With a shared store named in
// shoprank.conf it shows every machine's searches, read on the stores' thread; when that store is away,
// this machine's own, and says so. Why not, when the rank database cannot be used.
Result<TrendWindow *> OpenTrend(Tracker &tracker, const Check &check, TrendWindowOptions options,
                                QWidget *parent);

} // namespace shoprank
