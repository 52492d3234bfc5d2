#include "trend/OpenTrend.h"

#include "core/Tracker.h"

#include <QDir>

namespace shoprank {

Result<TrendWindow *> OpenTrend(Tracker &tracker, const Check &check, TrendWindowOptions options,
                                QWidget *parent) {
    // The rank database is made and brought up to date before a window reads it.
    if (!tracker.store())
        return Fail(QStringLiteral("排名数据库 \"%1\" 不可用：%2")
                        .arg(QDir::toNativeSeparators(tracker.files().database), tracker.storeProblem()));
    auto *window = new TrendWindow(tracker.stores(), check, std::move(options), parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace shoprank
