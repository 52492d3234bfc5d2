#pragma once

#include "base/Result.h"

#include <QLockFile>
#include <QString>

#include <chrono>

namespace shoprank {

// A lock file held by one program at a time, beside the file or folder it guards. A lock whose owner
// cannot be named — an empty or unreadable file, or one written by a process that has died — belongs
// to nobody and is taken over, so no leftover ever blocks for good. A live owner is waited for, up to the
// given time, however old its lock is.
class FileLock {
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, waiting at most `wait` for another owner to let go. The folder is made when
    // missing. Why not, in words: who holds it, or why no lock file can be made.
    Done acquire(std::chrono::milliseconds wait);
    void release();
    bool held() const { return m_held; }

    // "shoprank-cli, pid 1234 on host" for the program holding the lock now; empty when none can be named.
    QString holder() const;

private:
    bool takeOverOwnerless();

    QString m_path;
    QLockFile m_lock;
    bool m_held = false;
};

} // namespace shoprank
