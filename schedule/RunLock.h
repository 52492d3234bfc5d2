// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/FileLock.h"
#include "base/Result.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

namespace shoprank {

// Keeps the same list of checks from running twice at once: every run, the window's or a scheduled one,
// holds this lock file in the data folder while it runs; a lock no live run holds is taken over
// (FileLock).
class RunLock {
public:
    static constexpr QStringView kFileName = u"checks.lock";

    explicit RunLock(const QString &dataFolder);
    ~RunLock(); // releases it
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    const QString &path() const { return m_lock.path(); }

    // Takes the lock now, or says why not: e.g. "Another check run (shoprank-cli, pid 1234) is going on."
    Done tryTake();
    // Takes the lock, waiting up to `wait` for another run to end; blocks meanwhile.
    Done take(std::chrono::milliseconds wait);
    void release();
    bool held() const;

    // The run that holds the lock, when another one does and its lock file says who.
    std::optional<LockHolder> holder() const;

private:
    // The lock's own words for another run holding it.
    Done said(Done taken) const;

    FileLock m_lock;
};

} // namespace shoprank
