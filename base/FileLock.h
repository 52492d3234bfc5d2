// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QString>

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

// A lock file held by one program at a time, beside what it guards. A lock whose owner cannot be alive —
// killed, crashed, or from before the computer restarted — is taken over, and so is a lock file that
// names no owner (empty or damaged) once it is two seconds old: younger, its owner may be writing it
// still. A live owner is waited for, however old its lock. A lock file is removed only under its own
// lock, which a live owner holds, so a lock in use is never taken away.
class FileLock {
public:
    // Whether a missing folder for the lock file is made (as the data folder is) or is a failure.
    enum class Folder { Make, MustExist };

    explicit FileLock(QString path, Folder folder = Folder::Make);
    ~FileLock(); // releases it
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    const QString &path() const { return m_path; }

    // Takes the lock, waiting at most `wait` (zero: one try) for another owner to let go. Why not, in
    // words; busy() tells then whether another owner holds it, or the lock file could not be made.
    Done acquire(std::chrono::milliseconds wait);
    bool busy() const { return m_busy; }
    void release();
    bool held() const;

    // The program that holds the lock, when another one does and its lock file says who.
    std::optional<LockHolder> holder() const;
    // "shoprank-cli, pid 1234" (and " on HOST" for another computer's).
    static QString describe(const LockHolder &holder);

private:
    Done attempt();

    QString m_path;
    Folder m_folder;
    std::unique_ptr<QLockFile> m_lock;
    bool m_busy = false;
};

} // namespace shoprank
