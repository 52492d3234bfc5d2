#include "search/RequestPace.h"

#include <QRandomGenerator>

namespace shoprank {

namespace {
// A request reaches the marketplace a little after it leaves here: a fraction of a millisecond more keeps the
// gap the marketplace sees from falling short.
constexpr std::chrono::microseconds kMargin{300};
} // namespace

void RequestPace::set(int paceMs, int jitterMs) {
    m_paceMs = paceMs;
    m_jitterMs = jitterMs;
}

int RequestPace::msUntilNext() const {
    const auto left = m_next - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return int((std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 999) / 1000);
}

void RequestPace::started() {
    const int jitter = m_jitterMs > 0 ? int(QRandomGenerator::global()->bounded(m_jitterMs + 1)) : 0;
    m_last = Clock::now();
    m_next = m_last + std::chrono::milliseconds(m_paceMs + jitter) + kMargin;
}

void RequestPace::sentAt(Clock::time_point at) {
    if (at <= m_last)
        return;
    m_next += at - m_last;
    m_last = at;
}

} // namespace shoprank
