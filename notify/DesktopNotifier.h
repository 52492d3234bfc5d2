// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

namespace shoprank {

// Desktop notifications through the freedesktop Notifications service on the session bus. A new
// notification replaces the one shown before it, and clicking one of ours emits clicked(). Calls wait
// for the service's answer for a bounded time; a window calls them from a worker thread (AlertDispatcher
// does) so the service can never hold it up.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr); // the session bus
    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // The notification's id, or why it could not be shown (no session bus, no notification service).
    Result<quint32> show(const QString &summary, const QString &body,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(3'000));

    // The answer when there is no session bus to talk to; nothing when there is one.
    std::optional<QString> unreachable() const;

signals:
    void clicked();

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    bool bodyMarkup(std::chrono::milliseconds timeout);
    void listen();

    QDBusConnection m_bus;
    bool m_listening = false;
    std::optional<bool> m_markup;
    quint32 m_last = 0;
    QSet<quint32> m_ours;
};

} // namespace shoprank
