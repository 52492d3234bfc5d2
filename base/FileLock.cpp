#include "base/FileLock.h"

#include "base/SafeSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace shoprank {

namespace {

// A lock file is written in the moment it is made; one that has stayed empty or unreadable for this long
// was left behind.
constexpr qint64 kOwnerlessAfterMs = 1000;

} // namespace

FileLock::FileLock(const QString &path) : m_path(path), m_lock(path) {
    m_lock.setStaleLockTime(0); // only an owner that is dead or unknown makes a lock stale, never its age
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    if (m_held)
        m_lock.unlock();
    m_held = false;
}

QString FileLock::holder() const {
    qint64 pid = 0;
    QString host, program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return {};
    return QCoreApplication::translate("FileLock", "%1, pid %2 on %3")
        .arg(program.isEmpty() ? QStringLiteral("?") : program)
        .arg(pid)
        .arg(host.isEmpty() ? QStringLiteral("?") : host);
}

bool FileLock::takeOverOwnerless() {
    const QFileInfo file(m_path);
    if (!file.exists() || !holder().isEmpty())
        return false;
    if (file.lastModified().msecsTo(QDateTime::currentDateTime()) < kOwnerlessAfterMs)
        return false;
    return QFile::remove(m_path);
}

Done FileLock::acquire(std::chrono::milliseconds wait) {
    if (m_held)
        return {};
    if (Done folder = MakeFolderFor(m_path); !folder)
        return folder;
    const QDeadlineTimer deadline(wait);
    for (;;) {
        // QLockFile takes over a lock whose owner died; the ownerless ones are ours to clear.
        if (m_lock.tryLock(0)) {
            m_held = true;
            return {};
        }
        if (m_lock.error() == QLockFile::PermissionError)
            return Fail(QCoreApplication::translate("FileLock", "no lock file can be made in \"%1\"")
                            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath())));
        if (takeOverOwnerless())
            continue;
        if (deadline.hasExpired()) {
            const QString who = holder();
            return Fail(who.isEmpty() ? QCoreApplication::translate(
                                            "FileLock", "another program kept the file locked too long")
                                      : QCoreApplication::translate(
                                            "FileLock", "another program (%1) kept the file locked too long")
                                            .arg(who));
        }
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())));
    }
}

} // namespace shoprank
