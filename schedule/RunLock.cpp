// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/RunLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace shoprank {

// Wraps a FileLock on one file in the data folder and words a refusal so that it names the run in
// the way. tryTake() and take() differ only in the wait they pass to acquire(), and both send the
// outcome through said().
RunLock::RunLock(const QString &dataFolder)
    : m_lock(QDir(dataFolder).filePath(kFileName.toString()), FileLock::Folder::MustExist) {}

RunLock::~RunLock() = default;

bool RunLock::held() const {
    return m_lock.held();
}

void RunLock::release() {
    m_lock.release();
}

std::optional<LockHolder> RunLock::holder() const {
    return m_lock.holder();
}

// Only a failure with the lock busy is reworded; success and other errors pass through as FileLock
// gave them.
Done RunLock::said(Done taken) const {
    if (taken || !m_lock.busy())
        return taken;
    const std::optional<LockHolder> owner = m_lock.holder();
    if (!owner)
        return Fail(QCoreApplication::translate("RunLock",
                                                "Another check run may be going on: its lock file %1 "
                                                "does not say whose it is.")
                        .arg(QDir::toNativeSeparators(m_lock.path())));
    // A pid means something only on its own machine, so the host is added when it is known and is
    // not this one.
    if (!owner->host.isEmpty() && owner->host != QSysInfo::machineHostName())
        return Fail(
            QCoreApplication::translate("RunLock", "Another check run (%1, pid %2 on %3) is going on.")
                .arg(owner->program, QString::number(owner->pid), owner->host));
    return Fail(QCoreApplication::translate("RunLock", "Another check run (%1, pid %2) is going on.")
                    .arg(owner->program, QString::number(owner->pid)));
}

Done RunLock::tryTake() {
    return said(m_lock.acquire(std::chrono::milliseconds(0)));
}

Done RunLock::take(std::chrono::milliseconds wait) {
    return said(m_lock.acquire(wait));
}

} // namespace shoprank
