// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// After the marketplace blocked a run, scheduled runs wait: 30 minutes, then twice as long after each
// further blocked run, at most 6 hours; a page read right ends the wait. Kept in the data folder
// (backoff.txt), so the window's schedule, the systemd timer and cron all keep it.

#include "base/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace shoprank {

// Until when scheduled runs wait; nothing when they do not.
std::optional<QDateTime> BackoffUntil(const QString &dataFolder,
                                      const QDateTime &now = QDateTime::currentDateTime());
// Why a scheduled run does not start now, when it does not.
Done NotBackingOff(const QString &dataFolder, const QDateTime &now = QDateTime::currentDateTime());
// A run was blocked: the wait doubles (from 30 minutes, at most 6 hours). Until when.
Result<QDateTime> BackOff(const QString &dataFolder, const QDateTime &now = QDateTime::currentDateTime());
void ClearBackoff(const QString &dataFolder);

} // namespace shoprank
