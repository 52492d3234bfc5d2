// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/OpenTrend.h"

#include "core/Tracker.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

Result<TrendWindow *> OpenTrend(Tracker &tracker, const Check &check, TrendWindowOptions options,
                                QWidget *parent) {
    // The rank database is made and brought up to date before a window reads it.
    if (!tracker.store())
        return Fail(QCoreApplication::translate("OpenTrend", "The rank database \"%1\" cannot be used: %2")
                        .arg(QDir::toNativeSeparators(tracker.files().database), tracker.storeProblem()));
    auto *window = new TrendWindow(tracker.stores(), check, std::move(options), parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace shoprank
