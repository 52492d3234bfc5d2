#pragma once

#include "store/SharedStore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <thread>

namespace shoprank {

// Sends the local store's unsent searches to the shared store on a thread of its own, so the window never
// waits for a server that is slow or away. One sending at a time; asked again meanwhile, it sends once
// more when done.
class BackgroundSync : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSync(QObject *parent = nullptr);
    ~BackgroundSync() override;

    void send(const QString &localDatabase, const SharedAddress &address);

signals:
    void finished(int sent, int left, const QString &problem); // problem empty: every search sent

private:
    void run(const QString &localDatabase, const SharedAddress &address);

    std::thread m_worker;
    bool m_running = false;
    bool m_again = false;
    QString m_database;
    SharedAddress m_address;
};

} // namespace shoprank
