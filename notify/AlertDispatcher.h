// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notify/AlertDelivery.h"
#include "notify/AlertRules.h"
#include "notify/Channel.h"
#include "notify/ChannelSender.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace shoprank {

class DesktopNotifier;

// Sends digests for the window: on a worker thread of its own, in the order given, and reports by
// signal, so the window's thread never waits for a robot, the network or the desktop's notification
// service. The desktop notifications it shows emit clicked() when the user clicks one.
class AlertDispatcher : public QObject {
    Q_OBJECT
public:
    AlertDispatcher(QString stateFolder, SendSettings settings, QObject *parent = nullptr); // the session bus
    AlertDispatcher(QString stateFolder, SendSettings settings, const QDBusConnection &bus,
                    QObject *parent = nullptr);
    // The bus by its address: an empty one is none at all (as for a cron job); none: the session bus.
    AlertDispatcher(QString stateFolder, SendSettings settings, const std::optional<QString> &busAddress,
                    QObject *parent = nullptr);
    // Whatever is not yet sent is kept for the next digest; a transfer under way is stopped.
    ~AlertDispatcher() override;
    AlertDispatcher(const AlertDispatcher &) = delete;
    AlertDispatcher &operator=(const AlertDispatcher &) = delete;

    // Returns at once; see DeliverDigest. Each channel then reports once, and finished() follows.
    void deliver(const QList<Channel> &channels, const std::optional<Digest> &digest);
    // 试发送; answered by testAnswered().
    void sendTest(const Channel &channel);
    // For the sends from now on.
    void setSettings(SendSettings settings) { m_settings = std::move(settings); }
    // Deliveries and tests given and not yet reported.
    int pending() const { return m_pending; }
    // What is not sent yet is kept for the next digest instead; a transfer under way is stopped.
    void stop() { m_stopping = true; }
    // The desktop's bus the notifications go to (and the keyring is asked on).
    const QDBusConnection &bus() const { return m_bus; }

signals:
    void reported(const shoprank::DeliveryReport &report);
    // Once for each channel a digest could not be sent to: one line naming its label and the reason.
    void notSent(const QString &line);
    void finished();
    void testAnswered(const QString &label, bool ok, const QString &words);
    void clicked();

private:
    QString m_folder;
    SendSettings m_settings;
    QDBusConnection m_bus;
    QThread m_thread;
    std::unique_ptr<QObject> m_worker;    // lives on m_thread
    DesktopNotifier *m_desktop = nullptr; // m_worker's child, used on m_thread only
    std::atomic<bool> m_stopping{false};
    int m_pending = 0;
};

} // namespace shoprank
