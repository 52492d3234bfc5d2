#include "history/SafeSave.h"

#include <QSaveFile>

namespace shoprank {

std::optional<QString> SaveWhole(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The flush is checked here because commit() would still rename a file whose buffered tail failed to
    // reach the disk (seen with a full disk: the old file replaced by a truncated one).
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace shoprank
