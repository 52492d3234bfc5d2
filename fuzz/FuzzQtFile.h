// SPDX-License-Identifier: GPL-3.0-or-later
// The readers that take a file's path get the fuzzer's bytes through one file in a private temporary
// folder, rewritten for every input.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace shoprank {

inline QString FuzzFolder() {
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

inline QString WriteFuzzFile(const QString &name, const std::uint8_t *data, std::size_t size) {
    const QString path = QDir(FuzzFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    // Readable by its owner only, as a secrets file must be to be read at all.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace shoprank
