// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ListRun.h"

#include "core/Backoff.h"
#include "core/Keeping.h"
#include "core/LayoutUpdates.h"
#include "schedule/RunLock.h"

#include <QCoreApplication>

#include <algorithm>

namespace shoprank {

namespace {

// What a search asks the marketplace for: the keyword and the ordering, whoever it looks for.
QString searchKey(const Check &check) {
    return check.keyword() + QChar(check.popular() ? u'1' : u'0') + QChar(check.onPhone() ? u'p' : u'c');
}

} // namespace

ListRun::ListRun(Keeping &keeping, RunAlertsOptions alerts, QObject *parent)
    : QObject(parent), m_keeping(keeping), m_alertOptions(std::move(alerts)), m_run(keeping, m_quiet) {
    m_run.setLooksAtFeed(false);
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &ListRun::next);
    connect(&m_run, &CheckRun::fetching, this,
            [this](int page, int total) { emit fetching(int(m_results.size()), page, total); });
    connect(&m_run, &CheckRun::warning, this, &ListRun::warning);
    connect(&m_run, &CheckRun::finished, this, &ListRun::checkEnded);
}

ListRun::~ListRun() = default;

void ListRun::lookAtFeedThen(bool atEnd, const std::function<void()> &then) {
    const QString keyword = m_checks.empty() ? QString() : m_checks.front().check.keyword();
    const bool looking = m_keeping.lookAtFeed(keyword, this, [this, atEnd, then](const FeedFind &found) {
        m_looking = false;
        // Before the checks, the run itself reads with it (and says so when it ends); after them, the
        // checks it could not read are to be run again.
        if (found.look.outcome == FeedLook::Outcome::Adopted && atEnd)
            emit layoutUpdated(found.look.version);
        then();
    });
    m_looking = looking;
    if (!looking)
        then();
}

RunAlerts &ListRun::alerts() {
    if (!m_alerts)
        m_alerts = std::make_unique<RunAlerts>(m_keeping, m_alertOptions);
    return *m_alerts;
}

Done ListRun::start(std::vector<ListedCheck> checks, ListRunStart how) {
    if (m_running)
        return Fail(QCoreApplication::translate("ListRun", "the list of checks is being run already"));
    if (checks.empty())
        return Fail(QCoreApplication::translate("ListRun", "there is no check to run"));
    if (how.trigger == Trigger::Schedule)
        if (Done waiting = NotBackingOff(m_keeping.files().folder); !waiting)
            return waiting;
    if (Done claimed = m_keeping.claimRun(QCoreApplication::translate("ListRun", "the list of checks"));
        !claimed)
        return claimed;
    if (how.storedList) {
        auto lock = std::make_unique<RunLock>(m_keeping.files().folder);
        if (Done taken = lock->tryTake(); !taken) {
            m_keeping.releaseRun();
            return taken;
        }
        m_lock = std::move(lock);
    }
    m_checks = std::move(checks);
    m_how = how;
    m_results.clear();
    m_searched.clear();
    m_stopped = false;
    m_endedBy.reset();
    m_running = true;
    m_started = QDateTime::currentDateTime();
    m_news.reset();
    m_lookedAtEnd = false;
    // Pages the layout in use could not read wait for a mend: the feed is looked at (at most once an
    // hour) before the checks, so that they are read with the layout that mends them.
    LayoutUpdates &updates = m_keeping.layoutUpdates();
    if (!m_looking && !updates.unread().empty() && updates.due(QDateTime::currentDateTimeUtc()))
        lookAtFeedThen(false, [this] { begin(); });
    else
        begin();
    return {};
}

Done ListRun::start(const std::vector<Check> &checks, ListRunStart how) {
    std::vector<ListedCheck> listed;
    listed.reserve(checks.size());
    for (const Check &check : checks)
        listed.push_back({0, check, QString()});
    return start(std::move(listed), how);
}

void ListRun::stop() {
    if (!m_running)
        return;
    m_stopped = true;
    m_pause.stop();
    if (m_run.running()) {
        m_run.stop(); // its end comes back through checkEnded
        return;
    }
    end();
}

void ListRun::begin() {
    if (!m_running)
        return;
    // A layout the feed gave since the last run is used first by this one: it says so when it ends.
    if (const Result<LoadedLayout> &inUse = m_keeping.layoutInUse(); inUse && inUse->feedVersion > 0)
        m_news = m_keeping.layoutUpdates().takeNews();
    next();
}

void ListRun::next() {
    if (!m_running)
        return;
    const std::size_t index = m_results.size();
    if (m_stopped || index >= m_checks.size()) {
        end();
        return;
    }
    const Check &check = m_checks[index].check;
    m_quiet.m_check = &check;
    emit checkStarted(int(index), int(m_checks.size()), m_checks[index]);
    // Another check of this keyword and mode was searched in this run: its pages serve this one too, with
    // no request (half the requests, half the risk of a block).
    if (const auto searched = m_searched.constFind(searchKey(check)); searched != m_searched.constEnd()) {
        m_run.replay(check, *searched);
        return;
    }
    m_run.start(check);
}

void ListRun::checkEnded(const CheckResult &result) {
    if (result.end != SearchEnd::Stopped && !m_searched.contains(searchKey(result.check)))
        m_searched.insert(searchKey(result.check), m_run.record());
    m_results.push_back(result);
    const int index = int(m_results.size()) - 1;
    emit checkFinished(index, m_checks[std::size_t(index)], result);
    if (EndsRun(result.end))
        m_endedBy = result.end;
    if (m_stopped || m_endedBy) {
        end();
        return;
    }
    // The next check's first request waits for the pace itself; the turn of the event loop lets the
    // front ends show this check's end first.
    m_pause.start(0);
}

void ListRun::end() {
    // A page the layout could not read: the feed may already hold the mend (at most once an hour). And a
    // scheduled run looks once a day, whatever it read.
    const bool unread = std::any_of(m_results.begin(), m_results.end(),
                                    [](const CheckResult &r) { return r.end == SearchEnd::LayoutChanged; });
    if ((unread || m_how.trigger == Trigger::Schedule) && !m_stopped && !m_lookedAtEnd && !m_looking &&
        m_keeping.layoutUpdates().due(QDateTime::currentDateTimeUtc())) {
        m_lookedAtEnd = true;
        lookAtFeedThen(true, [this] {
            if (m_running)
                end();
        });
        return;
    }
    m_running = false;
    m_run.endRun();
    // A blocked run makes the schedule wait; a page read right ends the wait.
    const bool readRight = std::any_of(m_results.begin(), m_results.end(),
                                       [](const CheckResult &r) { return r.end == SearchEnd::LastPage; });
    if (m_endedBy == SearchEnd::Blocked)
        (void)BackOff(m_keeping.files().folder);
    else if (readRight)
        ClearBackoff(m_keeping.files().folder);
    m_lock.reset();
    m_keeping.releaseRun();
    emit finished(m_stopped);
    // The one road of a run's alerts, whoever started it.
    if (m_how.alerts != AlertTarget::None)
        alerts().runEnded(m_checks, m_results, m_started, m_how.alerts, m_how.tellNoChannel,
                          m_news ? LayoutNewsText(*m_news) : QString());
}

} // namespace shoprank
