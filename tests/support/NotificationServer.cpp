// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/NotificationServer.h"

#include <QDBusMessage>
#include <QMutexLocker>

namespace shoprank::test {

namespace {
// Records the notifications sent over a private bus and answers them with ids. NotificationService
// runs the server object on its own thread and registers it; Notify fills the list there while
// calls copies it for the test, so a mutex guards it.
const QString kConnection = QStringLiteral("notification-server");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
} // namespace

QList<NotifyCall> NotificationServer::calls() const {
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList NotificationServer::GetCapabilities() {
    return {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
}

uint NotificationServer::Notify(const QString &appName, uint replacesId, const QString &icon,
                                const QString &summary, const QString &body, const QStringList &actions,
                                const QVariantMap &hints, int timeout) {
    QMutexLocker lock(&m_mutex);
    // New ids start at 41 and follow the number of calls, replacements included: after calls
    // answered 41, 42 and a replacement of 41, the next is 44.
    const uint id = replacesId != 0 ? replacesId : static_cast<uint>(m_calls.size()) + 41;
    m_calls.append({id, appName, replacesId, icon, summary, body, actions, hints, timeout});
    return id;
}

NotificationService::NotificationService(const PrivateBus &bus) : m_connection(bus.connect(kConnection)) {
    m_thread.start();
    // Moved before it is registered, so that D-Bus calls run its slots on that thread from the
    // start.
    m_server.moveToThread(&m_thread);
    m_registered = m_connection.registerObject(kPath, &m_server, QDBusConnection::ExportAllSlots) &&
                   m_connection.registerService(kService);
}

NotificationService::~NotificationService() {
    // Unregistered while the thread still runs, so no new call is routed to a stopped event loop.
    m_connection.unregisterObject(kPath);
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(kConnection);
}

bool NotificationService::invokeAction(uint id, const QString &action) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    // True means the signal was queued, not that anyone received it.
    return m_connection.send(signal);
}

} // namespace shoprank::test
