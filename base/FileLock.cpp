// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileLock.h"

#include "base/SafeSave.h"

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

namespace shoprank {

namespace {

// A lock file is written right after it is made: younger than this, one without an owner may be a lock
// being taken this moment.
constexpr qint64 kOwnerlessGraceMs = 2000;

// The fifth line QLockFile writes: the boot the owner ran in, on Linux (after its pid, its name, its host
// and the machine's id).
QByteArray bootIdOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (int line = 0; line < 4; ++line)
        file.readLine();
    return file.readLine().trimmed();
}

} // namespace

FileLock::FileLock(QString path, Folder folder)
    : m_path(std::move(path)), m_folder(folder), m_lock(std::make_unique<QLockFile>(m_path)) {
    // A lock counts as stale only when its owner is gone, never for its age: a long run keeps its lock.
    m_lock->setStaleLockTime(0);
}

FileLock::~FileLock() {
    release();
}

bool FileLock::held() const {
    return m_lock->isLocked();
}

void FileLock::release() {
    if (m_lock->isLocked())
        m_lock->unlock();
}

std::optional<LockHolder> FileLock::holder() const {
    if (m_lock->isLocked())
        return std::nullopt;
    LockHolder holder;
    if (!m_lock->getLockInfo(&holder.pid, &holder.host, &holder.program))
        return std::nullopt;
    return holder;
}

QString FileLock::describe(const LockHolder &holder) {
    const QString program = holder.program.isEmpty() ? QStringLiteral("?") : holder.program;
    if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName())
        return QCoreApplication::translate("FileLock", "%1, pid %2 on %3")
            .arg(program)
            .arg(holder.pid)
            .arg(holder.host);
    return QCoreApplication::translate("FileLock", "%1, pid %2").arg(program).arg(holder.pid);
}

Done FileLock::attempt() {
    m_busy = false;
    if (m_lock->isLocked())
        return {};
    // QLockFile takes over by itself a lock whose owner died on this computer since it started.
    if (m_lock->tryLock(0))
        return {};
    switch (m_lock->error()) {
    case QLockFile::NoError:
        return {};
    case QLockFile::PermissionError:
        return Fail(
            QCoreApplication::translate("FileLock", "no lock file can be made in \"%1\": no permission")
                .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath())));
    case QLockFile::UnknownError: {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return Fail(QCoreApplication::translate("FileLock",
                                                    "the lock file %1 cannot be made: the folder %2 "
                                                    "does not exist")
                            .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(folder)));
        return Fail(
            QCoreApplication::translate("FileLock", "the lock file %1 cannot be made (is the disk full?)")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    case QLockFile::LockFailedError:
        break;
    }

    // What QLockFile leaves alone: a lock file that names no owner, and one from before the computer
    // restarted, whose owner cannot be alive.
    const std::optional<LockHolder> owner = holder();
    bool stale = false;
    if (!owner) {
        const QDateTime written = QFileInfo(m_path).lastModified();
        stale =
            written.isValid() && std::abs(written.msecsTo(QDateTime::currentDateTime())) > kOwnerlessGraceMs;
    } else if (owner->host.isEmpty() || owner->host == QSysInfo::machineHostName()) {
        const QByteArray boot = bootIdOf(m_path);
        stale = !boot.isEmpty() && boot != QSysInfo::bootUniqueId();
    }
    if (stale && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return {};

    m_busy = true;
    if (!owner)
        return Fail(QCoreApplication::translate("FileLock", "its lock file %1 does not say whose it is")
                        .arg(QDir::toNativeSeparators(m_path)));
    return Fail(
        QCoreApplication::translate("FileLock", "another program (%1) holds it").arg(describe(*owner)));
}

Done FileLock::acquire(std::chrono::milliseconds wait) {
    if (m_folder == Folder::Make)
        if (Done folder = MakeFolderFor(m_path); !folder)
            return folder;
    const QDeadlineTimer deadline(wait);
    for (;;) {
        Done taken = attempt();
        if (taken || !m_busy || deadline.hasExpired())
            return taken;
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 1, 50)));
    }
}

} // namespace shoprank
