// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "schedule/Schedule.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>

namespace shoprank {

// The systemd user units that run the stored list while ShopRank is closed: a timer at the schedule's
// times starts a service that runs `shoprank-cli batch --notify --scheduled` once.
inline constexpr QStringView kCheckServiceName = u"shoprank-check.service";
inline constexpr QStringView kCheckTimerName = u"shoprank-check.timer";

// The timer's OnCalendar= expressions: "*-*-* 08:00:00" for each daily time, or "*-*-* 00/N:00:00".
QStringList OnCalendarExpressions(const Schedule &schedule);

// One argument of an ExecStart= line, which systemd hands to the program exactly as `argument` is: in
// double quotes, with \ and " escaped, control characters as \xNN, % doubled (specifiers) and $ doubled
// (environment variables). Refuses a NUL character, which no argument can carry.
Result<QString> ExecArgumentWord(const QString &argument);

// The program of an ExecStart= line: an absolute path, in double quotes with % doubled. systemd expands
// no variables there and refuses \, ", ' and control characters in it, so such a path is refused here.
Result<QString> ExecProgramWord(const QString &path);

// The text of shoprank-check.service: `cliPath` batch --notify --scheduled, and --group=GROUP when the
// schedule has a group, with Chinese messages as in the window. Refuses a path systemd cannot start.
// `historyFile`, when given, is passed as --history=FILE: the window's data folder, which the program's own
// may not be.
Result<QString> CheckServiceText(const Schedule &schedule, const QString &cliPath,
                                 const QString &historyFile = {});

// The text of shoprank-check.timer. A run missed while the computer was off happens at its next start.
QString CheckTimerText(const Schedule &schedule);

// $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user when that is not set.
QString UserUnitFolder();

struct UserTimerSettings {
    QString unitFolder; // empty: UserUnitFolder()
    QString systemctl = QStringLiteral("systemctl");
    QString historyFile; // the service's --history; empty: the program's own data folder
    // How long each call of systemctl may take before it is stopped and counted as failed.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

// Writes both units, each file whole, then `systemctl --user daemon-reload` and `systemctl --user enable
// --now shoprank-check.timer`. When systemctl fails the files are removed again (no timer is said to be set
// that is not); the reason's first line says what happened and what to do in plain words, the next one
// systemctl's own.
Done InstallCheckTimer(const Schedule &schedule, const QString &cliPath,
                       const UserTimerSettings &settings = {});

// `systemctl --user disable --now shoprank-check.timer`, removes both units, `systemctl --user
// daemon-reload`. The files are removed even when systemctl cannot be reached; the reason then says so.
// Nothing to remove is no failure.
Done RemoveCheckTimer(const UserTimerSettings &settings = {});

// InstallCheckTimer() for an enabled schedule that also runs when ShopRank is closed, else
// RemoveCheckTimer().
Done ApplyCheckTimer(const Schedule &schedule, const QString &cliPath,
                     const UserTimerSettings &settings = {});

} // namespace shoprank
