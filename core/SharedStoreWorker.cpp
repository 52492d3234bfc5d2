// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SharedStoreWorker.h"

#include <QPointer>

namespace shoprank {

// Runs store jobs on one worker thread and brings their replies back to the thread of the object
// that asked. Each post queues a call on m_home, which lives in that thread; there the stores are
// opened, the job runs, and the reply it returns is queued to the context object. The map of open
// stores needs no lock, because it is touched just in those calls and when the thread finishes.
SharedStoreWorker::SharedStoreWorker(QObject *parent) : QObject(parent) {
    m_thread.setObjectName(QStringLiteral("stores"));
    // It has no parent, because Qt does not move an object that has one to another thread.
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
    // The connections belong to the thread that opened them: they are closed there too.
    connect(&m_thread, &QThread::finished, m_home, [this] {
        m_stores.clear();
        delete m_home;
    });
    m_thread.start();
}

SharedStoreWorker::~SharedStoreWorker() {
    m_thread.quit();
    // The handler of finished uses members of this object, so they must stay alive until the
    // thread has ended.
    m_thread.wait();
}

void SharedStoreWorker::post(const StorePlace &place, QObject *context,
                             std::function<Reply(Result<RankStore *>)> job) {
    // The one-store form goes through the same path and drops the second result.
    post(place, std::nullopt, context,
         [job = std::move(job)](Result<RankStore *> store, const Result<RankStore *> &) {
             return job(std::move(store));
         });
}

Result<RankStore *> SharedStoreWorker::open(const StorePlace &place) {
    // The lookup makes an empty slot for a new key. If opening fails the slot is erased, so the
    // next job tries again.
    std::optional<RankStore> &store = m_stores[place.key()];
    if (store)
        return &*store;
    Result<RankStore> opened = place.shared ? OpenSharedStore(*place.shared, place.timeout)
                                            : RankStore::openSqlite(place.sqlitePath);
    if (!opened) {
        m_stores.erase(place.key());
        return opened.failure();
    }
    store.emplace(std::move(*opened));
    return &*store;
}

void SharedStoreWorker::post(const StorePlace &place, const std::optional<StorePlace> &local,
                             QObject *context,
                             std::function<Reply(Result<RankStore *>, Result<RankStore *>)> job) {
    const QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(
        m_home,
        [this, place, local, receiver, job = std::move(job)] {
            Result<RankStore *> chosen = open(place);
            Result<RankStore *> mine = local ? open(*local) : Result<RankStore *>(Fail(QStringLiteral("-")));
            Reply reply = job(std::move(chosen), std::move(mine));
            // The shared store is opened for each job, so that a connection that broke is never used
            // again; this machine's database stays open.
            if (place.shared)
                m_stores.erase(place.key());
            // The receiver may be destroyed while the job runs or while the reply waits in the
            // queue, hence a test here and another just before the reply is called.
            if (reply && receiver)
                QMetaObject::invokeMethod(
                    receiver.data(),
                    [receiver, reply] {
                        if (receiver)
                            reply();
                    },
                    Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace shoprank
