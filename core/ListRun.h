#pragma once

#include "core/CheckResult.h"
#include "core/CheckRun.h"
#include "search/SearchView.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <vector>

namespace shoprank {

class Tracker;

// A list of checks run one after another through the tracker, with the same courtesy to the marketplace
// as within one search: never less than 100 ms between two requests, also from one check to the next.
class ListRun : public QObject {
    Q_OBJECT
public:
    ListRun(Tracker &tracker, QObject *parent = nullptr);
    ~ListRun() override;

    // Starts the list; nothing happens while one runs.
    void start(std::vector<Check> checks);
    // Ends the check running at once and runs no further one.
    void stop();
    bool running() const { return m_running; }
    bool stopped() const { return m_stopped; }

    const std::vector<Check> &checks() const { return m_checks; }
    // The checks ended so far, in the list's order.
    const std::vector<CheckResult> &results() const { return m_results; }
    // The run of the check in progress (its table, its search).
    CheckRun &current() { return m_run; }

signals:
    void checkStarted(int index, const shoprank::Check &check);
    // Of check `index` (from 0), the page being fetched and the page total (0: not known yet).
    void fetching(int index, int page, int total);
    void warning(const QString &message);
    void checkFinished(int index, const shoprank::CheckResult &result);
    void finished();

private:
    // A display with nothing to show: a list's progress is told by the signals above.
    class Quiet : public SearchDisplay {
    public:
        QString keyword() const override { return m_check ? m_check->keyword() : QString(); }
        bool popular() const override { return m_check && m_check->popular(); }
        void showMessage(const QString &) override {}
        const Check *m_check = nullptr;
    };
    void next();
    void checkEnded(const CheckResult &result);

    Tracker &m_tracker;
    Quiet m_quiet;
    CheckRun m_run;
    QTimer m_pause;
    QDeadlineTimer m_nextAllowed; // no request of the next check before
    std::vector<Check> m_checks;
    std::vector<CheckResult> m_results;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace shoprank
