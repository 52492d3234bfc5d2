#include "core/SharedStoreWorker.h"

#include <QPointer>

namespace shoprank {

SharedStoreWorker::SharedStoreWorker(QObject *parent) : QObject(parent) {
    m_thread.setObjectName(QStringLiteral("stores"));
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
    m_thread.wait();
}

void SharedStoreWorker::post(const StorePlace &place, QObject *context,
                             std::function<Reply(Result<RankStore *>)> job) {
    const QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(
        m_home,
        [this, place, receiver, job = std::move(job)] {
            std::optional<RankStore> &store = m_stores[place.key()];
            QString problem;
            if (!store) {
                Result<RankStore> opened = place.shared ? OpenSharedStore(*place.shared, place.timeout)
                                                        : RankStore::openSqlite(place.sqlitePath);
                if (opened)
                    store.emplace(std::move(*opened));
                else
                    problem = opened.reason();
            }
            Reply reply = store ? job(&*store) : job(Fail(problem));
            // The shared store is opened for each job, so that a connection that broke is never used
            // again; this machine's database stays open.
            if (!store || place.shared)
                m_stores.erase(place.key());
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
