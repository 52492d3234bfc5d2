/*
 * Hands a list of checks to an inner ListRun and passes its signals on, adding the listed check
 * each index stands for. While a run lasts it holds the tracker's claim and the lock on the data
 * folder. start() takes them in that order, and the handler of the inner run's finish gives both
 * back.
 */
#include "core/CheckListRun.h"

#include "core/Tracker.h"
#include "schedule/RunLock.h"

#include <QCoreApplication>

namespace shoprank {

CheckListRun::CheckListRun(Tracker &tracker, QObject *parent)
    : QObject(parent), m_tracker(tracker), m_run(tracker) {
    connect(&m_run, &ListRun::checkStarted, this, [this](int index, const Check &) {
        emit checkStarted(index, int(m_checks.size()), m_checks[std::size_t(index)]);
    });
    connect(&m_run, &ListRun::fetching, this, &CheckListRun::fetching);
    connect(&m_run, &ListRun::warning, this, &CheckListRun::warning);
    connect(&m_run, &ListRun::checkFinished, this, [this](int index, const CheckResult &result) {
        emit checkFinished(index, m_checks[std::size_t(index)], result);
    });
    connect(&m_run, &ListRun::finished, this, [this] {
        // Both are given back before the signal goes out, so a slot that reacts to it finds
        // neither still held.
        m_lock.reset();
        m_tracker.releaseRun();
        emit finished(m_run.stopped());
    });
}

CheckListRun::~CheckListRun() = default;

Done CheckListRun::start(std::vector<ListedCheck> checks, Trigger trigger) {
    if (m_run.running())
        return Fail(QCoreApplication::translate("CheckListRun", "the list of checks is being run already"));
    if (checks.empty())
        return Fail(QCoreApplication::translate("CheckListRun", "there is no check to run"));
    if (Done claimed = m_tracker.claimRun(QCoreApplication::translate("CheckListRun", "the list of checks"));
        !claimed)
        return claimed;
    auto lock = std::make_unique<RunLock>(m_tracker.files().folder);
    if (Done taken = lock->tryTake(); !taken) {
        // The claim was already taken; kept after this failure, it would block later runs in the
        // program.
        m_tracker.releaseRun();
        return taken;
    }
    m_lock = std::move(lock);
    // Set before the inner run starts, because the signal handlers look up their index in
    // m_checks.
    m_checks = std::move(checks);
    m_trigger = trigger;
    std::vector<Check> plain;
    plain.reserve(m_checks.size());
    for (const ListedCheck &listed : m_checks)
        plain.push_back(listed.check);
    m_run.start(std::move(plain));
    return {};
}

void CheckListRun::stop() {
    m_run.stop();
}

} // namespace shoprank
