// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/AlertDispatcher.h"

#include "notify/DesktopNotifier.h"

#include <QMetaObject>

namespace shoprank {

AlertDispatcher::AlertDispatcher(QString stateFolder, SendSettings settings, QObject *parent)
    : AlertDispatcher(std::move(stateFolder), std::move(settings), QDBusConnection::sessionBus(), parent) {}

namespace {

QDBusConnection busAt(const std::optional<QString> &address) {
    if (!address)
        return QDBusConnection::sessionBus();
    // A connection named by its address: one per address for the program, reused by every dispatcher.
    const QString name = QStringLiteral("shoprank-bus:") + *address;
    return QDBusConnection::connectToBus(
        address->isEmpty() ? QStringLiteral("unix:path=/nonexistent") : *address, name);
}

} // namespace

AlertDispatcher::AlertDispatcher(QString stateFolder, SendSettings settings,
                                 const std::optional<QString> &busAddress, QObject *parent)
    : AlertDispatcher(std::move(stateFolder), std::move(settings), busAt(busAddress), parent) {}

AlertDispatcher::AlertDispatcher(QString stateFolder, SendSettings settings, const QDBusConnection &bus,
                                 QObject *parent)
    : QObject(parent), m_folder(std::move(stateFolder)), m_settings(std::move(settings)), m_bus(bus),
      m_worker(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("AlertDispatcher"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // The notifier lives on the worker thread, where its calls wait and its clicks arrive.
    QMetaObject::invokeMethod(m_worker.get(), [this, bus] {
        m_desktop = new DesktopNotifier(bus, m_worker.get());
        connect(m_desktop, &DesktopNotifier::clicked, this, &AlertDispatcher::clicked);
    });
}

AlertDispatcher::~AlertDispatcher() {
    // Deliveries still queued run after this, quickly: with m_stopping set they keep their messages.
    m_stopping = true;
    QMetaObject::invokeMethod(m_worker.get(), [this] { m_thread.quit(); });
    m_thread.wait();
    m_worker.reset();
}

void AlertDispatcher::deliver(const QList<Channel> &channels, const std::optional<Digest> &digest) {
    ++m_pending;
    // The settings as they are now: a certificate named in shoprank.conf meanwhile is used at once.
    QMetaObject::invokeMethod(m_worker.get(), [this, channels, digest, settings = m_settings] {
        const QList<DeliveryReport> reports =
            DeliverDigest(channels, digest, m_folder, settings, m_desktop, &m_stopping);
        QMetaObject::invokeMethod(this, [this, reports] {
            --m_pending;
            for (const DeliveryReport &report : reports) {
                emit reported(report);
                if (report.outcome == DeliveryReport::Outcome::Kept)
                    emit notSent(report.line);
            }
            emit finished();
        });
    });
}

void AlertDispatcher::sendTest(const Channel &channel) {
    ++m_pending;
    QMetaObject::invokeMethod(m_worker.get(), [this, channel, settings = m_settings] {
        auto answer = SendTestMessage(channel, m_folder, settings, m_desktop);
        const bool ok = answer.ok();
        const QString words = ok ? answer.value() : answer.reason();
        QMetaObject::invokeMethod(this, [this, label = channel.label, ok, words] {
            --m_pending;
            emit testAnswered(label, ok, words);
        });
    });
}

} // namespace shoprank
