// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/CheckResult.h"
#include "core/CheckRun.h"
#include "core/RunAlerts.h"
#include "search/SearchView.h"
#include "store/Overview.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shoprank {

class Keeping;
class RunLock;

// How a run of a list starts.
struct ListRunStart {
    enum class Trigger { Person, Schedule };
    Trigger trigger = Trigger::Person;
    // The seller's stored list (or part of it): one run of it at a time on the machine, by the run lock in
    // the data folder, whether a window, the timer or cron starts it. A list file's checks run beside it.
    bool storedList = true;
    AlertTarget alerts = AlertTarget::Channels;
    // Say so when no alert channel is set up, rather than send nothing in silence (--notify asks for them).
    bool tellNoChannel = false;
};

// The one run of a list of checks in a program — from a list file or the stored list, all of it or a group,
// started by a person (全部查询, shoprank-cli batch) or a schedule (the window's, the systemd timer's) — one
// check after another at the program's pace (RequestPace: from one check to the next as within one search),
// Stop at once, and the results in the list's order. A sign-in or verification page ends the run at once:
// no further request would be answered otherwise. After a blocked run, scheduled runs wait (Backoff).
// Never beside another run of the program (Keeping::claimRun). When it ends, whoever started it, its alerts
// are evaluated and sent (RunAlerts): every starter gets the same digest for the same results.
class ListRun : public QObject {
    Q_OBJECT
public:
    using Trigger = ListRunStart::Trigger;

    explicit ListRun(Keeping &keeping, RunAlertsOptions alerts = {}, QObject *parent = nullptr);
    ~ListRun() override;

    // Starts the checks; why not, when there are none or another run holds the program or the machine.
    Done start(std::vector<ListedCheck> checks, ListRunStart how = {});
    // A list file's checks: no group, beside the stored list's runs, no alerts unless asked for.
    Done start(const std::vector<Check> &checks,
               ListRunStart how = ListRunStart{Trigger::Person, false, AlertTarget::None, false});
    // Ends the check running at once and runs no further one.
    void stop();
    bool running() const { return m_running; }
    bool stopped() const { return m_stopped; }
    // How the check that ended the run early ended (a sign-in or verification page); nothing otherwise.
    std::optional<SearchEnd> endedBy() const { return m_endedBy; }
    Trigger trigger() const { return m_how.trigger; }

    const std::vector<ListedCheck> &checks() const { return m_checks; }
    // The checks ended so far, in the list's order.
    const std::vector<CheckResult> &results() const { return m_results; }
    // The version of a layout from the layout feed this run was the first to use; nothing otherwise.
    std::optional<int> layoutNews() const { return m_news; }
    // The run of the check in progress (its table, its search).
    CheckRun &current() { return m_run; }
    // The alerts of every run; made at the first need.
    RunAlerts &alerts();

signals:
    void checkStarted(int index, int count, const shoprank::ListedCheck &check);
    // Of check `index` (from 0), the page being fetched and the page total (0: not known yet).
    void fetching(int index, int page, int total);
    void checkFinished(int index, const shoprank::ListedCheck &check, const shoprank::CheckResult &result);
    void warning(const QString &message);
    // The checks have ended (their alerts are on their way: RunAlerts::finished tells when they are sent).
    void finished(bool stopped);
    // A look at the layout feed after the checks adopted a newer layout: the checks it could not read may
    // be run again.
    void layoutUpdated(int version);

private:
    // A display with nothing to show: a list's progress is told by the signals above.
    class Quiet : public SearchDisplay {
    public:
        QString keyword() const override { return m_check ? m_check->keyword() : QString(); }
        bool popular() const override { return m_check && m_check->popular(); }
        void showMessage(const QString &) override {}
        const Check *m_check = nullptr;
    };
    void begin();
    void next();
    void lookAtFeedThen(bool atEnd, const std::function<void()> &then);
    void checkEnded(const CheckResult &result);
    void end();

    Keeping &m_keeping;
    RunAlertsOptions m_alertOptions;
    std::unique_ptr<RunAlerts> m_alerts;
    Quiet m_quiet;
    CheckRun m_run;
    QTimer m_pause;
    std::optional<SearchEnd> m_endedBy;
    std::vector<ListedCheck> m_checks;
    std::vector<CheckResult> m_results;
    // What each keyword and mode's search read in this run: one search serves every check of it.
    QHash<QString, SearchRecord> m_searched;
    ListRunStart m_how;
    std::unique_ptr<RunLock> m_lock;
    QDateTime m_started;
    bool m_running = false;
    bool m_stopped = false;
    bool m_looking = false; // a look at the layout feed is on its way for this run
    bool m_lookedAtEnd = false;
    std::optional<int> m_news;
};

} // namespace shoprank
