// SPDX-License-Identifier: GPL-3.0-or-later
#include "notify/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Shows a desktop notification over D-Bus and turns a click on it into a signal. show() checks the
// connection, subscribes through listen() if that has not happened yet, asks whether the body may
// hold markup, then sends Notify and records the id it gets back. m_last is the id the next
// notification replaces, and m_ours holds the ids whose clicks count; onClosed() clears both. Both
// questions to the service block the calling thread, so the first show() can take up to two
// timeouts.
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString AppId = u"example.shoprank.ShopRank"_s;

// Line ends stay: the body is several lines. Other control characters never reach the desktop.
QString cleanBody(const QString &text) {
    QString out;
    out.reserve(text.size());
    // A tab is a control character too and is dropped, not turned into a space: "a", tab, "b"
    // becomes "ab".
    for (const QChar c : text)
        if (c == u'\n' || c.category() != QChar::Other_Control)
            out += c;
    return out;
}

// '&' has to go first, or the ampersands of the new entities would be escaped again: "<b>" must
// become "&lt;b&gt;", not "&amp;lt;b&amp;gt;".
QString escapeMarkup(QString text) {
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {
    listen();
}

void DesktopNotifier::listen() {
    // With the bus down the flag stays false, so a later call can still subscribe.
    if (m_listening || !m_bus.isConnected())
        return;
    m_bus.connect(Service, Path, Service, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Service, u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
    m_listening = true;
}

std::optional<QString> DesktopNotifier::unreachable() const {
    if (m_bus.isConnected())
        return std::nullopt;
    // Qt gives sessionBus() this connection name. The hint about the variable fits only that bus;
    // one passed in by the caller gets its own error text below.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        m_bus.name() == u"qt_default_session_bus"_s)
        return QCoreApplication::translate("DesktopNotifier",
                                           "There is no desktop session bus here (DBUS_SESSION_BUS_ADDRESS "
                                           "is not set), so no desktop notification can be shown.");
    return QCoreApplication::translate("DesktopNotifier",
                                       "The desktop session bus cannot be reached, so no desktop "
                                       "notification can be shown: %1")
        .arg(m_bus.lastError().message());
}

bool DesktopNotifier::bodyMarkup(std::chrono::milliseconds timeout) {
    // Only an answer is stored, and it holds for the life of the object.
    if (!m_markup) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Service, u"GetCapabilities"_s);
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false; // asked again next time
        m_markup = reply.arguments().value(0).toStringList().contains(u"body-markup"_s);
    }
    return *m_markup;
}

Result<quint32> DesktopNotifier::show(const QString &summary, const QString &body,
                                      std::chrono::milliseconds timeout) {
    if (auto why = unreachable())
        return Fail(*why);
    listen();
    // A server that reads markup in the body would take a nick's "<b>" as markup.
    const QString text = bodyMarkup(timeout) ? escapeMarkup(cleanBody(body)) : cleanBody(body);
    // The urgency hint is specified as a byte; a plain 1 would go out as a 32-bit integer.
    const QVariantMap hints{{u"desktop-entry"_s, AppId}, {u"urgency"_s, QVariant::fromValue<uchar>(1)}};
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, u"Notify"_s);
    // Order and types must match Notify's signature. An m_last of 0 asks for a new notification,
    // the actions are pairs of key and label, and -1 leaves the expiry to the service.
    call << u"ShopRank"_s << m_last << AppId << cleanBody(summary).replace(u'\n', u' ') << text
         << QStringList{u"default"_s, QCoreApplication::translate("DesktopNotifier", "Open")} << hints
         << static_cast<qint32>(-1);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown"_s)
            return Fail(QCoreApplication::translate(
                            "DesktopNotifier", "No notification service runs on the desktop session bus: %1")
                            .arg(reply.errorMessage()));
        return Fail(QCoreApplication::translate("DesktopNotifier",
                                                "The desktop's notification service did not show it: %1")
                        .arg(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()));
    }
    const quint32 id = reply.arguments().value(0).toUInt();
    // Remove before insert: a service that replaces in place returns the same id, and the other
    // order would drop it from the set.
    m_ours.remove(m_last);
    m_ours.insert(id);
    m_last = id;
    return id;
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action) {
    // The service's signals also tell of other programs' notifications, so the id is checked
    // first.
    if (m_ours.contains(id) && action == u"default"_s)
        emit clicked();
}

void DesktopNotifier::onClosed(uint id, uint) {
    m_ours.remove(id);
    // Back to 0, so that the next show() does not ask to replace a notification that is gone.
    if (m_last == id)
        m_last = 0;
}

} // namespace shoprank
