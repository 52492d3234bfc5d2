// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ReadAtMost.h"

#include <QCoreApplication>
#include <QFileDevice>

#include <algorithm>

namespace shoprank {

Result<QByteArray> ReadAtMost(QIODevice &device, qint64 limit) {
    QByteArray bytes;
    constexpr qint64 kStep = 1 << 20;
    for (;;) {
        // One byte past the limit tells a file of exactly the limit from a larger one.
        const qint64 room = limit + 1 - bytes.size();
        if (room <= 0)
            return Fail(QCoreApplication::translate("ReadAtMost", "it is larger than %1 MiB")
                            .arg(double(limit) / (1024 * 1024)));
        // A file, or standard input, blocks until bytes come; nothing read is the end (or a failure).
        const QByteArray chunk = device.read(std::min(kStep, room));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (const auto *file = qobject_cast<QFileDevice *>(&device);
        file && file->error() != QFileDevice::NoError)
        return Fail(file->errorString());
    return bytes;
}

} // namespace shoprank
