// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stands in for the desktop's notification server (org.freedesktop.Notifications) on a private bus, on a
// thread of its own so that a caller waiting for its answer does not hold it up.

#include "tests/support/PrivateBus.h"

#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace shoprank::test {

// What the server was asked.
struct NotifyCall {
    uint id = 0; // what the server answered
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls() const;

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);

private:
    mutable QMutex m_mutex;
    QList<NotifyCall> m_calls;
};

// The server registered on `bus` under its well-known name while this lives.
class NotificationService {
public:
    explicit NotificationService(const PrivateBus &bus);
    ~NotificationService();
    NotificationService(const NotificationService &) = delete;
    NotificationService &operator=(const NotificationService &) = delete;

    bool registered() const { return m_registered; }
    QList<NotifyCall> calls() const { return m_server.calls(); }
    // Sends the server's ActionInvoked signal, as a click on notification `id` does.
    bool invokeAction(uint id, const QString &action);
    QDBusConnection &connection() { return m_connection; }

private:
    QThread m_thread;
    NotificationServer m_server;
    QDBusConnection m_connection;
    bool m_registered = false;
};

} // namespace shoprank::test
