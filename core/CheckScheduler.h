// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/ListRun.h"
#include "schedule/Schedule.h"
#include "schedule/SystemdUnits.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QThread;

namespace shoprank {

class Tracker;

// shoprank-cli for the timer that runs the checks while ShopRank is closed: beside the running program,
// in the build tree's cli/ folder beside its app/, or on the PATH; its absolute path, empty when there is
// none.
QString FindCheckProgram();

// The seller's schedule while the window is open: the list (or a group of it) is started at the times the
// schedule gives, as a run of Trigger::Schedule. A time that comes while another run goes on is let pass,
// said, and the next one waited for. The "also when closed" tick becomes a systemd user timer, written in
// the background when the schedule is saved.
class CheckScheduler : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    struct Options {
        Clock clock;                    // empty: the computer's
        UserTimerSettings timer;        // where the user units go and how systemctl is called
        std::optional<QString> program; // the shoprank-cli the timer runs; none: FindCheckProgram()
    };

    explicit CheckScheduler(Tracker &tracker, Options options = {}, QObject *parent = nullptr);
    ~CheckScheduler() override; // waits for a timer being written

    // Reads the kept schedule and waits for its next time; why not, when it cannot be read.
    Done load();
    const Schedule &schedule() const { return m_schedule; }
    // Keeps the schedule, waits for its next time, and applies the timer for when ShopRank is closed in
    // the background: timerApplied() tells how that went.
    Done save(const Schedule &schedule);
    // The next time the checks start; invalid when the schedule is off.
    QDateTime nextRun() const { return m_next; }
    // The schedule as it will run and its next time, in words; or that it is off.
    QString describe() const;
    // 立即查询: the schedule's checks now, as the seller's own run.
    Done runNow();
    // The program the timer runs; empty when none was found.
    QString checkProgram() const;
    // A timer is being written.
    bool applying() const { return m_applying != nullptr; }
    // The checks also run while ShopRank is closed: the schedule asks for it, the timer's units are in
    // place, and the last time they were applied systemctl did its part. Nothing else may promise it.
    bool runsWhenClosed() const;
    // The time now by the scheduler's clock.
    QDateTime now() const;

signals:
    void nextRunChanged(const QDateTime &next);
    void runStarted();
    // A set time came and its run could not start: why, and when the next one is.
    void runSkipped(const QString &why);
    // `words` is empty when there is nothing to tell: no timer wanted, none there. Its first line says what
    // happened and what to do; any further lines are the system's own words. When the timer could not be
    // set, the schedule no longer asks for it (schedule() says so).
    void timerApplied(bool ok, const QString &words);

private:
    void arm();
    void tick();
    void apply();
    void timerRefused(const QString &why);
    Done startChecks(ListRun::Trigger trigger);

    Tracker &m_tracker;
    Options m_options;
    Schedule m_schedule;
    QDateTime m_next;
    QTimer m_timer;
    // A schedule set from the command line while the window is open is followed without a restart.
    QTimer m_watch;
    std::optional<qint64> m_seenVersion;
    QThread *m_applying = nullptr;
    bool m_applyAgain = false;
    bool m_timerFailed = false; // the last apply of the timer failed
};

// A date and time of the schedule as the seller reads it: "12月14日 08:00".
QString ScheduleTimeText(const QDateTime &time);

} // namespace shoprank
