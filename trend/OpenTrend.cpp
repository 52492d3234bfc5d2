#include "trend/OpenTrend.h"

#include "core/Tracker.h"

#include <QDir>

namespace shoprank {

Result<TrendWindow *> OpenTrend(Tracker &tracker, const Check &check, TrendWindowOptions options,
                                QWidget *parent) {
    RankStore *store = tracker.store();
    if (!store)
        return Fail(QStringLiteral("排名数据库 \"%1\" 不可用：%2")
                        .arg(QDir::toNativeSeparators(tracker.files().database), tracker.storeProblem()));
    StorePlace local;
    local.sqlitePath = tracker.files().database;
    StorePlace place = local;
    // With a shared store, the searches of every machine; the tracked shops are this seller's own.
    if (const auto address = tracker.sharedAddress()) {
        if (*address) {
            place.shared = address->value();
            place.timeout = tracker.sharedTimeout();
            options.tracked = store->trackedShops().valueOr({}).values();
            options.note = QStringLiteral("显示共享数据库 %1 中所有机器的搜索").arg(address->value().text());
            options.fallback = local;
            options.fallbackNote =
                QStringLiteral("无法连接共享数据库 %1（%2），只显示本机的搜索").arg(address->value().text());
        } else {
            options.note = QStringLiteral("shoprank.conf 中的共享数据库地址无法使用：%1，只显示本机的搜索")
                               .arg(address->reason());
        }
    }
    auto *window = new TrendWindow(tracker.sharedWorker(), place, check, std::move(options), parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace shoprank
