#pragma once

#include "base/Result.h"
#include "core/CheckResult.h"
#include "core/ListRun.h"
#include "store/Overview.h"

#include <QObject>

#include <memory>
#include <vector>

namespace shoprank {

class RunLock;
class Tracker;

// The seller's list of checks run through the tracker: all of it or some (全部查询, 重新查询失败项), by
// the seller or by a schedule. One run at a time in the program (Tracker::claimRun: never beside the
// main window's search) and on the machine (the run lock in the data folder: never beside a scheduled
// shoprank-cli). The window's overview shows it, whoever started it.
class CheckListRun : public QObject {
    Q_OBJECT
public:
    enum class Trigger { Person, Schedule };

    explicit CheckListRun(Tracker &tracker, QObject *parent = nullptr);
    ~CheckListRun() override;

    // Starts the checks; why not, when another run holds the program or the machine.
    Done start(std::vector<ListedCheck> checks, Trigger trigger = Trigger::Person);
    // Ends the check running at once and runs no further one.
    void stop();
    bool running() const { return m_run.running(); }
    Trigger trigger() const { return m_trigger; }

    const std::vector<ListedCheck> &checks() const { return m_checks; }
    // The checks ended so far, in the list's order.
    const std::vector<CheckResult> &results() const { return m_run.results(); }

signals:
    void checkStarted(int index, int count, const shoprank::ListedCheck &check);
    // Of check `index`, the page being fetched and the page total (0: not known yet).
    void fetching(int index, int page, int total);
    void checkFinished(int index, const shoprank::ListedCheck &check, const shoprank::CheckResult &result);
    void warning(const QString &message);
    void finished(bool stopped);

private:
    Tracker &m_tracker;
    ListRun m_run;
    std::vector<ListedCheck> m_checks;
    std::unique_ptr<RunLock> m_lock;
    Trigger m_trigger = Trigger::Person;
};

} // namespace shoprank
