// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli schedule: the schedule the window's 定时查询 keeps, and the systemd user timer that runs it
// while the window is closed, from a shell.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/AlertSettings.h"
#include "core/Backoff.h"
#include "core/CheckScheduler.h"
#include "schedule/NextRun.h"
#include "schedule/SystemdUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Shows or changes the schedule kept in the rank database and brings the systemd user timer into
// line with it. RunSchedule reads the kept schedule, then either prints it through show or edits a
// copy, saves that, applies the timer and prints the outcome. The save comes before the timer, so
// a timer that cannot be applied may need a second save to take its flag back. The words of the
// command line arrive unjudged from readArguments, and RunSchedule refuses those that make no
// known action.
QString said(const char *text) {
    // The context must be the one in the callers' QT_TRANSLATE_NOOP marks; with another one the
    // lookup finds nothing and the English text is shown.
    return QCoreApplication::translate("ScheduleCommand", text);
}

// The history file goes along so that the timer concerns the same data as this run. The unit
// folder keeps its default.
UserTimerSettings timerSettings(const CliOptions &options) {
    UserTimerSettings settings;
    settings.historyFile = options.historyFile;
    return settings;
}

// Looks only for the timer's unit file and does not ask systemd whether the timer is active.
bool timerInstalled(const UserTimerSettings &settings) {
    const QString folder = settings.unitFolder.isEmpty() ? UserUnitFolder() : settings.unitFolder;
    return QFileInfo::exists(QDir(folder).filePath(kCheckTimerName.toString()));
}

// Prints the schedule it is handed without reading the store again, so callers pass what they have
// just saved. A schedule that is off is still a good answer, with status 0.
int show(const CliOptions &options, Terminal &terminal, Tracker &tracker, const Schedule &schedule) {
    const QDateTime now = QDateTime::currentDateTime();
    // A schedule that is off has no next run; the invalid time becomes an empty string in the
    // JSON.
    const QDateTime next = schedule.enabled() ? NextRun(schedule, now) : QDateTime();
    const std::optional<QDateTime> waiting = BackoffUntil(tracker.files().folder, now);
    const bool timer = timerInstalled(timerSettings(options));
    // Settings that cannot be read do not stop the display: the lowest pace is shown in their
    // place.
    const int pace = tracker.settings() ? tracker.settings()->paceMs : kPaceFloorMs;
    if (options.format == OutputFormat::Json) {
        // The schedule's own fields come first and the state around it is added. The time keys are
        // always present, empty when there is no time, so a reader need not test for them.
        QJsonObject object = schedule.toJson();
        object.insert(u"text"_s, schedule.text());
        object.insert(u"next"_s, next.isValid() ? next.toString(Qt::ISODate) : QString());
        object.insert(u"timer_installed"_s, timer);
        object.insert(u"waits_until"_s, waiting ? waiting->toString(Qt::ISODate) : QString());
        object.insert(u"pace_ms"_s, pace);
        terminal.out(JsonLine(object));
        return kFound;
    }
    QString text;
    if (!schedule.enabled()) {
        text += said(QT_TRANSLATE_NOOP("ScheduleCommand", "The scheduled checks are off.\n"));
    } else {
        text += said(QT_TRANSLATE_NOOP("ScheduleCommand", "Checks %1.\n")).arg(schedule.text());
        text += said(QT_TRANSLATE_NOOP("ScheduleCommand", "Next check: %1\n")).arg(ScheduleTimeText(next));
    }
    // Told for a schedule that is off as well. The wish to run while closed and the unit file are
    // compared, so a wish without its file leads to the hint on how to set the timer.
    text +=
        schedule.alsoWhenClosed()
            ? (timer ? said(QT_TRANSLATE_NOOP("ScheduleCommand",
                                              "Also while the window is closed: the systemd timer is set.\n"))
                     : said(QT_TRANSLATE_NOOP("ScheduleCommand",
                                              "Also while the window is closed, but the systemd timer is "
                                              "missing: shoprank-cli schedule timer on\n")))
            : said(QT_TRANSLATE_NOOP("ScheduleCommand",
                                     "Only while the window is open (shoprank-cli schedule timer on for "
                                     "always).\n"));
    if (waiting)
        text +=
            said(QT_TRANSLATE_NOOP("ScheduleCommand",
                                   "The marketplace blocked the last run: scheduled checks wait until %1.\n"))
                .arg(ScheduleTimeText(*waiting));
    text +=
        said(QT_TRANSLATE_NOOP("ScheduleCommand", "Pause between pages: %1 ms (pace_ms in shoprank.conf).\n"))
            .arg(pace);
    terminal.out(text);
    return kFound;
}

} // namespace

int RunSchedule(const CliOptions &options, Terminal &terminal) {
    const QStringList &w = options.words;
    auto tracker = TrackerFor(options);
    RankStore *store = tracker->store();
    if (!store)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database),
                          tracker->storeProblem());
    auto kept = ReadSchedule(*store);
    if (!kept)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), kept.reason());
    const QString action = w.value(0, u"show"_s);
    // Only a bare show, or no word at all, ends here without writing; show with a further word
    // falls through to the refusal below.
    if (action == u"show" && w.size() <= 1)
        return show(options, terminal, *tracker, *kept);

    Schedule schedule = *kept;
    if (action == u"set" && (w.size() == 2 || w.size() == 3)) {
        // Starts as a failure only to have a value; the branches below replace it or return.
        Result<Schedule> made = Fail(QString());
        // Joining lets "every 4h" come as two words or as one quoted word. Unquoted "every 4 h"
        // makes four words with set and is refused by the size test above.
        const QString spec = w.mid(1).join(u' ').trimmed();
        // One or two digits, so the conversion to a number cannot fail. Which hours are allowed is
        // left to Schedule::everyHours, whose refusal is printed below.
        static const QRegularExpression every(u"^every\\s*([0-9]{1,2})\\s*h$"_s);
        if (const QRegularExpressionMatch m = every.match(spec); m.hasMatch()) {
            made = Schedule::everyHours(m.captured(1).toInt());
        } else {
            // Whatever does not match the pattern is read as times of day, so "every 100h" is
            // refused with the reason for a bad time.
            const auto times = ParseTimesOfDay(spec);
            if (!times) {
                terminal.err(u"shoprank-cli: %1\n"_s.arg(times.reason()));
                return kBadArguments;
            }
            made = Schedule::daily(*times);
        }
        if (!made) {
            terminal.err(u"shoprank-cli: %1\n"_s.arg(made.reason()));
            return kBadArguments;
        }
        // A set starts from a new schedule: without --group an earlier group is dropped, while the
        // wish to run when closed is carried over. After timer on, set 09:00 therefore keeps the
        // timer.
        made->setGroup(options.group.value_or(QString()));
        made->setAlsoWhenClosed(schedule.alsoWhenClosed());
        made->setEnabled(true);
        schedule = *made;
    } else if (action == u"off" && w.size() == 1) {
        // Only the switch changes; the times and the group stay in the saved schedule.
        schedule.setEnabled(false);
    } else if (action == u"timer" && w.size() == 2 && (w[1] == u"on" || w[1] == u"off")) {
        // Does not turn on a schedule that is off.
        schedule.setAlsoWhenClosed(w[1] == u"on");
    } else {
        terminal.err(said(QT_TRANSLATE_NOOP("ScheduleCommand",
                                            "shoprank-cli: schedule does show, set TIMES|every Nh, off, or "
                                            "timer on|off\n")));
        return kBadArguments;
    }
    if (Done saved = SaveSchedule(*store, schedule); !saved)
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), saved.reason());
    // The timer follows the schedule, as the window's 保存 makes it.
    const QString program = FindCheckProgram();
    // Applied after every change, set and off included, not only after the timer action.
    if (Done applied = ApplyCheckTimer(schedule, program, timerSettings(options)); !applied) {
        // What cannot be so is not kept as if it were: the schedule then runs only while the window is open.
        if (schedule.alsoWhenClosed()) {
            // The outcome of this second save is dropped, since a failure is being reported
            // anyway. The copy is corrected too, so show below prints the flag as it now stands.
            schedule.setAlsoWhenClosed(false);
            (void)SaveSchedule(*store, schedule);
        }
        terminal.err(
            said(QT_TRANSLATE_NOOP("ScheduleCommand", "shoprank-cli: the schedule is saved, but: %1\n"))
                .arg(applied.reason()));
        (void)show(options, terminal, *tracker, schedule);
        // Status 3 although the schedule was saved, so a script notices that the timer did not
        // follow.
        return kSearchFailed;
    }
    return show(options, terminal, *tracker, schedule);
}

namespace {

// Accepts any words; the number and order of them are checked in RunSchedule, which returns status
// 2 for a bad set.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    options.words = a.positional();
    return std::nullopt;
}

} // namespace

// --group is accepted with every action but read only by set. --format matters wherever show
// prints the outcome.
const CliCommand &ScheduleCommand() {
    static const CliCommand command{
        Command::Schedule,
        "schedule",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli schedule [show] [--format F]\n"
            "       shoprank-cli schedule set HH:MM[,HH:MM...] | every Nh  [--group G]\n"
            "       shoprank-cli schedule off\n"
            "       shoprank-cli schedule timer on|off\n"
            "\n"
            "The schedule the window's 定时查询 keeps: every day at set times, or every N hours (1, 2, 3, "
            "4,\n"
            "6, 8 or 12) from midnight, of all checks or of one group. show says it in words with its next\n"
            "time, the system timer and, after a blocked run, until when scheduled runs wait. timer on\n"
            "installs the systemd user timer that runs the checks while the window is closed (as the\n"
            "window's tick box does); off removes it.\n"),
        {{Opt::Group, QT_TRANSLATE_NOOP("CliOptions", "set: the checks of group G only")},
         {Opt::Format},
         {Opt::History},
         {Opt::Db}},
        nullptr,
        readArguments,
        RunSchedule};
    return command;
}

} // namespace shoprank
