#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace shoprank {

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the old file whole:
// written beside it and renamed over it. A missing folder is made first, as the data folder is.
Done SaveWhole(const QString &path, const QByteArray &bytes);

// Makes the folder that will hold `path`, when it is missing; why not, when it cannot be made.
Done MakeFolderFor(const QString &path);

} // namespace shoprank
