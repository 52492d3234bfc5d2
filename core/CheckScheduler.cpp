// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CheckScheduler.h"

#include "core/AlertSettings.h"
#include "core/Tracker.h"
#include "schedule/NextRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// The timer is looked at again at least this often: a computer that slept, or clocks that were set, must
// not make it miss a time by hours.
constexpr qint64 kLongestWaitMs = 60'000;

} // namespace

// The first match wins: the running program's own folder, then a sibling cli folder, then the
// PATH. With the program in /b/app the second candidate is /b/app/../cli/shoprank-cli, which
// cleanPath turns into /b/cli/shoprank-cli. A candidate that is a folder or not executable is
// passed over.
QString FindCheckProgram() {
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + u"/shoprank-cli"_s, here + u"/../cli/shoprank-cli"_s}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    const QString onPath = QStandardPaths::findExecutable(u"shoprank-cli"_s);
    return onPath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(onPath).absoluteFilePath());
}

QString ScheduleTimeText(const QDateTime &time) {
    //: A date and time as QDateTime::toString writes it: "12月14日 08:00".
    return time.toString(QCoreApplication::translate("CheckScheduler", "MMM d, HH:mm", "date format"));
}

CheckScheduler::CheckScheduler(Tracker &tracker, Options options, QObject *parent)
    : QObject(parent), m_tracker(tracker), m_options(std::move(options)) {
    // Each wait is worked out anew in arm() or tick(), so the timer must not repeat by itself.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CheckScheduler::tick);
    m_watch.setInterval(5000);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        RankStore *store = m_tracker.store();
        const std::optional<qint64> version = store ? store->outsideChanges() : std::nullopt;
        // A change needs two known versions that differ. The first look, or one after the store
        // could not tell, only records the version.
        const bool changed = version && m_seenVersion && *version != *m_seenVersion;
        m_seenVersion = version;
        if (!changed)
            return;
        // A schedule that reads back equal, or cannot be read, leaves the current wait as it is.
        // Otherwise only arm() follows: the systemd timer is not applied from here.
        if (auto kept = ReadSchedule(*store); kept && !(*kept == m_schedule)) {
            m_schedule = *kept;
            arm();
        }
    });
}

CheckScheduler::~CheckScheduler() {
    // The worker's function holds `this`, so the object must outlive it. A completion call still
    // queued is dropped with the QObject and can no longer free the thread, hence the direct
    // delete.
    if (m_applying) {
        m_applying->wait();
        delete m_applying;
    }
}

QDateTime CheckScheduler::now() const {
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

// An option that is set but empty counts as an answer: no search is made, and apply() sees no
// program.
QString CheckScheduler::checkProgram() const {
    return m_options.program ? *m_options.program : FindCheckProgram();
}

Done CheckScheduler::load() {
    RankStore *store = m_tracker.store();
    if (!store)
        return Fail(m_tracker.storeProblem());
    auto kept = ReadSchedule(*store);
    if (!kept)
        return kept.failure();
    m_schedule = *kept;
    arm();
    m_seenVersion = store->outsideChanges();
    m_watch.start();
    return {};
}

bool CheckScheduler::runsWhenClosed() const {
    // While a write is going on the answer is no, because the unit file's presence then says
    // nothing about how the write will end.
    if (!m_schedule.enabled() || !m_schedule.alsoWhenClosed() || m_timerFailed || m_applying)
        return false;
    const QString folder =
        m_options.timer.unitFolder.isEmpty() ? UserUnitFolder() : m_options.timer.unitFolder;
    return QFileInfo::exists(QDir(folder).filePath(kCheckTimerName.toString()));
}

Done CheckScheduler::save(const Schedule &schedule) {
    RankStore *store = m_tracker.store();
    if (!store)
        return Fail(m_tracker.storeProblem());
    // Stored first: on failure the schedule in memory, its wait and the timer stay as they were.
    // apply() comes last because it copies m_schedule.
    if (Done saved = SaveSchedule(*store, schedule); !saved)
        return saved;
    m_schedule = schedule;
    arm();
    apply();
    return {};
}

QString CheckScheduler::describe() const {
    if (!m_schedule.enabled())
        return QCoreApplication::translate("CheckScheduler", "Scheduled checks are off.");
    QString text = QCoreApplication::translate("CheckScheduler", "%1; next: %2")
                       .arg(m_schedule.text(), ScheduleTimeText(m_next));
    if (m_schedule.alsoWhenClosed())
        text += QCoreApplication::translate("CheckScheduler", " (also while ShopRank is closed)");
    return text;
}

void CheckScheduler::arm() {
    m_timer.stop();
    const QDateTime next = m_schedule.enabled() ? NextRun(m_schedule, now()) : QDateTime();
    const bool changed = next != m_next;
    m_next = next;
    // The wait is cut to a minute at most: three hours are 10,800,000 ms and become 60,000, after
    // which tick() measures again. A time already past gives 0 and fires on the next turn of the
    // event loop.
    if (m_next.isValid())
        m_timer.start(int(std::clamp(now().msecsTo(m_next), qint64(0), kLongestWaitMs)));
    if (changed)
        emit nextRunChanged(m_next);
}

void CheckScheduler::tick() {
    if (!m_next.isValid())
        return;
    const QDateTime at = now();
    if (at < m_next) {
        m_timer.start(int(std::clamp(at.msecsTo(m_next), qint64(0), kLongestWaitMs)));
        return;
    }
    const QDateTime due = m_next;
    // The result is held until the next time is set and announced, so runSkipped can name that
    // time and its listeners already find the new nextRun().
    const Done started = startChecks(ListRun::Trigger::Schedule);
    // The next time after this one, even when the run started a moment before it was due.
    m_next = NextRun(m_schedule, std::max(at, due));
    m_timer.start(int(std::clamp(at.msecsTo(m_next), qint64(0), kLongestWaitMs)));
    emit nextRunChanged(m_next);
    if (started)
        emit runStarted();
    else
        emit runSkipped(QCoreApplication::translate(
                            "CheckScheduler", "The checks set for %1 did not run: %2. They run next at %3.")
                            .arg(due.toString(u"HH:mm"_s), started.reason(), ScheduleTimeText(m_next)));
}

Done CheckScheduler::runNow() {
    return startChecks(ListRun::Trigger::Person);
}

Done CheckScheduler::startChecks(ListRun::Trigger trigger) {
    RankStore *store = m_tracker.store();
    if (!store)
        return Fail(m_tracker.storeProblem());
    const QString &group = m_schedule.group();
    // The list is read at each start, so changes to it count without arming again. An empty group
    // name means the whole list.
    auto listed = store->checkList().listedChecks(group.isEmpty() ? std::nullopt : std::optional(group));
    if (!listed)
        return listed.failure();
    if (listed->empty())
        return Fail(
            group.isEmpty()
                ? QCoreApplication::translate("CheckScheduler", "the list of checks is empty")
                : QCoreApplication::translate("CheckScheduler", "the group “%1” has no check").arg(group));
    return m_tracker.listRun().start(std::move(*listed), ListRunStart{trigger});
}

void CheckScheduler::timerRefused(const QString &why) {
    m_timerFailed = true;
    // What cannot be so is not kept as if it were: the schedule runs while ShopRank is open, and says so.
    if (m_schedule.alsoWhenClosed()) {
        m_schedule.setAlsoWhenClosed(false);
        if (RankStore *store = m_tracker.store())
            (void)SaveSchedule(*store, m_schedule);
    }
    // Sent last, so a listener that reads schedule() finds the tick already taken off.
    emit timerApplied(false, why);
}

void CheckScheduler::apply() {
    // One write at a time. Three saves during a write set the same flag and lead to one more
    // round, which takes the schedule as it is then.
    if (m_applying) {
        m_applyAgain = true;
        return;
    }
    // Copies for the worker thread, since m_schedule may change here while it runs.
    const Schedule schedule = m_schedule;
    const bool wanted = schedule.enabled() && schedule.alsoWhenClosed();
    const QString program = checkProgram();
    // This refusal is sent before save() returns, unlike the answers from the worker.
    if (wanted && program.isEmpty()) {
        timerRefused(QCoreApplication::translate("CheckScheduler",
                                                 "shoprank-cli was found neither beside ShopRank nor on the "
                                                 "PATH, so the checks run by themselves only while ShopRank "
                                                 "is open."));
        return;
    }
    UserTimerSettings settings = m_options.timer;
    // The window's data folder, which a shoprank-cli elsewhere would not find by itself.
    settings.historyFile = m_tracker.files().history;
    m_applying = QThread::create([this, schedule, program, settings, wanted] {
        const Done done = ApplyCheckTimer(schedule, program, settings);
        // Queued to the scheduler's thread, so the worker itself touches no member and sends no
        // signal.
        QMetaObject::invokeMethod(this, [this, done, wanted] {
            // The worker has nothing left to do after queuing this call, so the wait is short; the
            // thread must have ended before it is deleted.
            m_applying->wait();
            m_applying->deleteLater();
            m_applying = nullptr;
            m_timerFailed = !done;
            if (!done && wanted)
                timerRefused(done.reason());
            else if (!done)
                emit timerApplied(false, done.reason());
            else if (wanted)
                emit timerApplied(
                    true, QCoreApplication::translate("CheckScheduler",
                                                      "The checks also run while ShopRank is closed "
                                                      "(the systemd user timer shoprank-check.timer)."));
            else
                emit timerApplied(true, QString());
            if (m_applyAgain) {
                m_applyAgain = false;
                apply();
            }
        });
    });
    m_applying->start();
}

} // namespace shoprank
