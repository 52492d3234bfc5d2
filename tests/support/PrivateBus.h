// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private D-Bus session bus: a dbus-daemon the test starts on a configuration of its own, so nothing
// reaches the desktop's real bus.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace shoprank::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool started() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // Why it did not start, for the test's message.
    QString error() const { return m_error; }
    // A new connection to the bus under `name` (each name is its own connection).
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace shoprank::test
