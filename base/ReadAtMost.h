// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace shoprank {

// Reads the whole of `device` in bounded steps, refusing it as soon as it passes `limit` bytes: a file
// that never ends (/dev/zero, a pipe that keeps going) never takes more memory than that.
Result<QByteArray> ReadAtMost(QIODevice &device, qint64 limit);

} // namespace shoprank
