// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/Schedule.h"

#include <QDateTime>

namespace shoprank {

// The first time strictly after `after` at which `schedule` runs, in the time zone of `after` (local time
// for a local `after`), as a date-time of the same kind. Invalid when `after` is.
//
// Each run time of each day stands for one instant, so a change of the clocks neither runs a time twice
// nor skips it: when the clocks go back and a time of day comes twice, it runs at the first; when they go
// forward over it, at the moment they jump. The instants are those of the systemd timer's OnCalendar
// lines, except at that jump, where systemd skips the time (China keeps no daylight-saving time).
QDateTime NextRun(const Schedule &schedule, const QDateTime &after);

} // namespace shoprank
