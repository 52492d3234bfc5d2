// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QString>

#include <memory>

namespace shoprank {

// The file to write when asked to write `path`: what a symbolic link points to (as editors do), or `path`
// itself. Refused when what stands there is no plain file (a device, a pipe, a socket, a folder): a file
// written beside it and renamed over it would replace it.
Result<QString> RegularFileTarget(const QString &path);

// A file being written beside its target, named .NAME.XXXXXXXX.part so that nobody mistakes it for the
// target, and put in the target's place whole or not at all. It never outlives its writer: it is removed
// when this goes without commit(), on SIGINT or SIGTERM (the signal then does what it did before), and a
// later writer of the same name removes the parts of writers that were killed outright (a part nobody holds
// locked any more). One at a time in a program.
class PartFile {
public:
    // Makes the part file for `target` (RegularFileTarget() already applied).
    static Result<std::unique_ptr<PartFile>> Create(const QString &target);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    const QString &path() const { return m_path; }
    // Flushes the part to the disk, renames it over the target, and flushes the folder, so that a power
    // cut leaves the old file or the new one.
    Done commit();

private:
    PartFile(QString path, QString target, int fd)
        : m_path(std::move(path)), m_target(std::move(target)), m_fd(fd) {}

    QString m_path;
    QString m_target;
    int m_fd = -1; // held open and locked while the part is being written
    bool m_committed = false;
};

} // namespace shoprank
