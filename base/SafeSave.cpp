// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace shoprank {

Done MakeFolderFor(const QString &path) {
    const QString folder = QFileInfo(path).absolutePath();
    // The missing folders, outermost first, made one by one so that the system's own reason (no
    // permission, no space, a file in the way) is the one told.
    QStringList missing;
    for (QString at = folder; !QFileInfo(at).isDir(); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    for (const QString &dir : missing) {
        if (::mkdir(QFile::encodeName(dir).constData(), 0777) == 0)
            continue;
        // Something that is no folder stands in the way: the system says it exists, which tells little.
        const int why = errno == EEXIST && !QFileInfo(dir).isDir() ? ENOTDIR : errno;
        if (why != EEXIST)
            return Fail(QCoreApplication::translate("SafeSave", "the folder \"%1\" could not be made: %2")
                            .arg(QDir::toNativeSeparators(dir), QString::fromLocal8Bit(std::strerror(why))));
    }
    return {};
}

Done SaveWhole(const QString &path, const QByteArray &bytes, FileAccess access) {
    if (Done folder = MakeFolderFor(path); !folder)
        return folder;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(file.errorString());
    // The file beside the target is made 0600; it keeps that when only its owner may read it (else commit
    // gives it the old file's permissions).
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Fail(reason);
    }
    // The flush is checked here because commit() would still rename a file whose buffered tail failed to
    // reach the disk (seen with a full disk: the old file replaced by a truncated one).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Fail(reason);
    }
    if (!file.commit())
        return Fail(file.errorString());
    return {};
}

} // namespace shoprank
