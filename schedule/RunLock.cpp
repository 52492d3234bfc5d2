#include "schedule/RunLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace shoprank {

namespace {

// A lock file is written right after it is made: younger than this, one without an owner may be a
// lock being taken this moment.
constexpr qint64 kOwnerlessGraceMs = 2000;

// The fourth line QLockFile writes: the boot the owner ran in, on Linux.
QByteArray BootIdOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (int line = 0; line < 3; ++line)
        file.readLine();
    return file.readLine().trimmed();
}

} // namespace

RunLock::RunLock(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(kFileName.toString())), m_lock(std::make_unique<QLockFile>(m_path)) {
    // A run may take long: its lock counts as stale only when its owner is gone, never for its age.
    m_lock->setStaleLockTime(0);
}

RunLock::~RunLock() = default;

bool RunLock::held() const {
    return m_lock->isLocked();
}

void RunLock::release() {
    if (m_lock->isLocked())
        m_lock->unlock();
}

std::optional<LockHolder> RunLock::holder() const {
    if (m_lock->isLocked())
        return std::nullopt;
    LockHolder holder;
    if (!m_lock->getLockInfo(&holder.pid, &holder.host, &holder.program))
        return std::nullopt;
    return holder;
}

Done RunLock::attempt(bool *busy) {
    *busy = false;
    if (m_lock->isLocked())
        return {};
    // QLockFile takes over by itself a lock whose owner died on this computer since it started.
    if (m_lock->tryLock(0))
        return {};

    switch (m_lock->error()) {
    case QLockFile::NoError:
        return {};
    case QLockFile::PermissionError:
        return Fail(QCoreApplication::translate("RunLock",
                                                "The lock file %1 cannot be made: no permission to "
                                                "write in that folder.")
                        .arg(QDir::toNativeSeparators(m_path)));
    case QLockFile::UnknownError: {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return Fail(QCoreApplication::translate("RunLock", "The lock file %1 cannot be made: the folder "
                                                               "%2 does not exist.")
                            .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(folder)));
        return Fail(
            QCoreApplication::translate("RunLock", "The lock file %1 cannot be made (is the disk full?).")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    case QLockFile::LockFailedError:
        break;
    }

    // What QLockFile leaves alone: a lock file that names no owner, and one from before the computer
    // restarted, whose owner cannot be alive. Removing it takes the file's own lock first, which a live
    // owner holds, so a lock in use is never removed.
    const std::optional<LockHolder> owner = holder();
    bool stale = false;
    if (!owner) {
        const QDateTime written = QFileInfo(m_path).lastModified();
        stale =
            written.isValid() && std::abs(written.msecsTo(QDateTime::currentDateTime())) > kOwnerlessGraceMs;
    } else if (owner->host.isEmpty() || owner->host == QSysInfo::machineHostName()) {
        const QByteArray boot = BootIdOf(m_path);
        stale = !boot.isEmpty() && boot != QSysInfo::bootUniqueId();
    }
    if (stale && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return {};

    *busy = true;
    if (!owner)
        return Fail(QCoreApplication::translate("RunLock",
                                                "Another check run may be going on: its lock file %1 "
                                                "does not say whose it is.")
                        .arg(QDir::toNativeSeparators(m_path)));
    if (!owner->host.isEmpty() && owner->host != QSysInfo::machineHostName())
        return Fail(
            QCoreApplication::translate("RunLock", "Another check run (%1, pid %2 on %3) is going on.")
                .arg(owner->program, QString::number(owner->pid), owner->host));
    return Fail(QCoreApplication::translate("RunLock", "Another check run (%1, pid %2) is going on.")
                    .arg(owner->program, QString::number(owner->pid)));
}

Done RunLock::tryTake() {
    bool busy = false;
    return attempt(&busy);
}

Done RunLock::take(std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    for (;;) {
        bool busy = false;
        Done taken = attempt(&busy);
        if (taken || !busy || deadline.hasExpired())
            return taken;
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
    }
}

} // namespace shoprank
