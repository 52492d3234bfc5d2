#include "core/ListRun.h"

#include "core/Tracker.h"

#include <algorithm>

namespace shoprank {

namespace {
constexpr int kGapMs = 100;

// Whole milliseconds left, rounded up: the pause is a courtesy that is never shortened.
int msLeft(const QDeadlineTimer &deadline) {
    const qint64 ns = deadline.remainingTimeNSecs();
    return ns <= 0 ? 0 : int((ns + 999'999) / 1'000'000);
}
} // namespace

ListRun::ListRun(Tracker &tracker, QObject *parent)
    : QObject(parent), m_tracker(tracker), m_run(tracker, m_quiet) {
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, &ListRun::next);
    connect(&m_run, &CheckRun::fetching, this,
            [this](int page, int total) { emit fetching(int(m_results.size()), page, total); });
    connect(&m_run, &CheckRun::warning, this, &ListRun::warning);
    connect(&m_run, &CheckRun::finished, this, &ListRun::checkEnded);
}

ListRun::~ListRun() = default;

void ListRun::start(std::vector<Check> checks) {
    if (m_running)
        return;
    m_checks = std::move(checks);
    m_results.clear();
    m_stopped = false;
    m_running = true;
    next();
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
    m_running = false;
    emit finished();
}

void ListRun::next() {
    if (!m_running)
        return;
    const std::size_t index = m_results.size();
    if (m_stopped || index >= m_checks.size()) {
        m_running = false;
        emit finished();
        return;
    }
    // The last page of the check before arrived just before it ended: the next request waits its turn.
    if (const int left = msLeft(m_nextAllowed); left > 0) {
        m_pause.start(left);
        return;
    }
    m_quiet.m_check = &m_checks[index];
    emit checkStarted(int(index), m_checks[index]);
    m_run.start(m_checks[index]);
}

void ListRun::checkEnded(const CheckResult &result) {
    // The pause counts from the marketplace's last answer: keeping the check and showing it are no reason
    // to wait longer.
    const qint64 since = std::max<qint64>(0, m_run.search().msSinceAnswer());
    m_nextAllowed = QDeadlineTimer(std::max<qint64>(0, kGapMs - since), Qt::PreciseTimer);
    m_results.push_back(result);
    emit checkFinished(int(m_results.size()) - 1, result);
    if (m_stopped) {
        m_running = false;
        emit finished();
        return;
    }
    m_pause.start(msLeft(m_nextAllowed));
}

} // namespace shoprank
