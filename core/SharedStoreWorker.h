// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace shoprank {

// A store named by where it is: this machine's database file, or the shared store.
struct StorePlace {
    QString sqlitePath;
    std::optional<SharedAddress> shared; // when set, the shared store
    std::chrono::seconds timeout{30};

    QString key() const { return shared ? shared->text() : sqlitePath; }
};

// A thread of its own for the stores a window reads and writes without waiting: opening, reading and
// writing the shared store (a server that is slow or away never freezes a window), and the window's
// reading of its own database. This machine's database is opened there once and kept open, the shared
// store for each job. Jobs run one after another, in the order they were posted.
class SharedStoreWorker : public QObject {
    Q_OBJECT
public:
    explicit SharedStoreWorker(QObject *parent = nullptr);
    // Waits for the job running, which the stores' own time limits bound.
    ~SharedStoreWorker() override;

    // What a job gives back: run later on the thread of the `context` object that posted it.
    using Reply = std::function<void()>;
    // Runs `job` on the worker's thread with the store `place` names (or why it could not be opened);
    // its reply runs on `context`'s thread, unless `context` is gone by then.
    void post(const StorePlace &place, QObject *context, std::function<Reply(Result<RankStore *>)> job);
    // The same with this machine's database beside it (`local`; none: the job gets no second store).
    void post(const StorePlace &place, const std::optional<StorePlace> &local, QObject *context,
              std::function<Reply(Result<RankStore *>, Result<RankStore *>)> job);

private:
    // On the worker's thread: the store of `place`, opened at the first need.
    Result<RankStore *> open(const StorePlace &place);

    QThread m_thread;
    QObject *m_home = nullptr; // lives in m_thread
    // Touched on the worker's thread only.
    std::map<QString, std::optional<RankStore>> m_stores;
};

} // namespace shoprank
