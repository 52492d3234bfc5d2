// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DataFolder.h"

#include "schedule/RunLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace shoprank {

namespace {

bool isSystemFolder(const QString &folder) {
    const QString path = QDir::cleanPath(folder) + u'/';
    return path.startsWith(QLatin1String("/usr/")) || path.startsWith(QLatin1String("/bin/")) ||
           path.startsWith(QLatin1String("/sbin/"));
}

// Permission bits do not tell: root writes through them, and a read-only mount or an access list can
// forbid what the bits allow. Only creating a file answers.
bool canCreateFileIn(const QString &folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".shoprank-XXXXXX")));
    return probe.open();
}

} // namespace

QString DataFolderFor(const QString &programFolder) {
    if (!programFolder.isEmpty() && !isSystemFolder(programFolder) && canCreateFileIn(programFolder))
        return programFolder;
    QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A folder that cannot be made shows up as soon as a file is saved in it, with the reason.
    QDir().mkpath(own);
    return own;
}

QString DataFolder() {
    return DataFolderFor(QCoreApplication::applicationDirPath());
}

} // namespace shoprank

namespace shoprank {

DataFiles DataFiles::in(const QString &folder) {
    const QDir dir(folder);
    DataFiles files;
    files.folder = folder;
    files.history = dir.filePath(QStringLiteral("history.txt"));
    files.database = dir.filePath(QStringLiteral("shoprank.sqlite"));
    files.settings = dir.filePath(QStringLiteral("shoprank.conf"));
    files.pages = dir.filePath(QStringLiteral("pages"));
    files.runLock = dir.filePath(RunLock::kFileName.toString());
    files.windows = dir.filePath(QStringLiteral("windows.ini"));
    return files;
}

DataFiles DataFiles::beside(const QString &historyFile, const QString &databaseFile) {
    DataFiles files = in(QFileInfo(historyFile).absolutePath());
    files.history = historyFile;
    if (!databaseFile.isEmpty())
        files.database = databaseFile;
    return files;
}

} // namespace shoprank
