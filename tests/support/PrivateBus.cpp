// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateBus.h"

#include <QDeadlineTimer>
#include <QFile>

namespace shoprank::test {

// Starts a dbus-daemon as a child process and learns its address from the first line it prints.
// The constructor writes the configuration, launches the daemon and waits; m_address is set only
// once that line has come, otherwise m_error holds the reason. connect opens named connections to
// that address. The destructor ends the daemon before m_dir removes its folder.
PrivateBus::PrivateBus() {
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return;
    }
    file.write(
        QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(m_dir.path())
            .toUtf8());
    file.close();
    // Without forking, the daemon stays this very child, so the destructor's kill reaches it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    // Waits in slices of 100 ms for a complete line, so a partly written address is not taken.
    const QDeadlineTimer deadline(10'000);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() != QProcess::NotRunning)
        m_daemon.waitForReadyRead(100);
    if (!m_daemon.canReadLine()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") +
                  QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    m_daemon.kill();
    m_daemon.waitForFinished(5'000);
}

QDBusConnection PrivateBus::connect(const QString &name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace shoprank::test
