#include "history/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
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
