#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace shoprank {

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the old file whole:
// written beside it and renamed over it. Returns the reason when the file could not be written.
std::optional<QString> SaveWhole(const QString &path, const QByteArray &bytes);

} // namespace shoprank
