// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace shoprank {

// Who may read a saved file: as the user's files are made (the umask), or its owner only (secrets,
// sessions) — then from the moment its first byte is written, and whatever the old file allowed.
enum class FileAccess { AsUsual, OwnerOnly };

// Replaces the file at `path` with `bytes` so that a failure at any point leaves the old file whole:
// written beside it and renamed over it. A missing folder is made first, as the data folder is. The one
// way every file of ShopRank is saved.
Done SaveWhole(const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::AsUsual);

// Makes the folder that will hold `path`, when it is missing; why not, when it cannot be made.
Done MakeFolderFor(const QString &path);

} // namespace shoprank
