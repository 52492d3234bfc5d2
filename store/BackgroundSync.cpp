/*
 * Runs one sending at a time on a worker thread, which posts its result back to the thread this
 * object lives in. The flags and remembered arguments are touched only there, without a lock, so
 * send() must be called on that thread.
 */
#include "store/BackgroundSync.h"

#include <QMetaObject>

namespace shoprank {

BackgroundSync::BackgroundSync(QObject *parent) : QObject(parent) {}

BackgroundSync::~BackgroundSync() {
    // The connect timeout bounds how long this can take.
    if (m_worker.joinable())
        m_worker.join();
}

void BackgroundSync::send(const QString &localDatabase, const SharedAddress &address) {
    m_database = localDatabase;
    m_address = address;
    if (m_running) {
        m_again = true;
        return;
    }
    // The last run has posted its result, but its thread stays joinable until joined, and
    // assigning over a joinable std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::thread([this, localDatabase, address] { run(localDatabase, address); });
}

void BackgroundSync::run(const QString &localDatabase, const SharedAddress &address) {
    SyncResult result;
    {
        // Connections of this thread's own, opened and closed here.
        RankStore local = RankStore::openSqlite(localDatabase);
        RankStore shared = OpenSharedStore(address);
        result = SendUnsent(local, shared);
    }
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            m_running = false;
            emit finished(result.sent, result.left, result.problem.value_or(QString()));
            // However many calls came meanwhile, one more run follows, with the latest arguments.
            if (m_again) {
                m_again = false;
                send(m_database, m_address);
            }
        },
        Qt::QueuedConnection);
}

} // namespace shoprank
