#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>
#include <optional>

class QLockFile;

namespace shoprank {

// Who holds a lock, as its lock file tells.
struct LockHolder {
    qint64 pid = 0;
    QString host;    // the computer's name
    QString program; // e.g. "shoprank-cli"
};

// Keeps the same list of checks from running twice at once: every run, the window's or a scheduled one,
// holds this lock file in the data folder while it runs. A lock whose owner is dead (killed, crashed,
// or from before the computer restarted) is taken over, and so is a lock file that names no owner
// (empty or damaged) once it is two seconds old: younger, its owner may be writing it still.
class RunLock {
public:
    static constexpr QStringView kFileName = u"checks.lock";

    explicit RunLock(const QString &dataFolder);
    ~RunLock(); // releases it
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    const QString &path() const { return m_path; }

    // Takes the lock now, or says why not: e.g. "Another check run (shoprank-cli, pid 1234) is going on."
    Done tryTake();
    // Takes the lock, waiting up to `wait` for another run to end; blocks meanwhile.
    Done take(std::chrono::milliseconds wait);
    void release();
    bool held() const;

    // The run that holds the lock, when another one does and its lock file says who.
    std::optional<LockHolder> holder() const;

private:
    // One try, taking over a stale lock. `busy` tells that another run holds it.
    Done attempt(bool *busy);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace shoprank
