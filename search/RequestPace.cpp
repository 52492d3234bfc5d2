// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/RequestPace.h"

#include <QRandomGenerator>

#include <thread>

namespace shoprank {

namespace {
// A request reaches the marketplace a little after it leaves here, and the one before may have been read
// there a little late: a little more than half a millisecond keeps the gap the marketplace sees from falling
// short.
constexpr std::chrono::microseconds kMargin{600};
} // namespace

void RequestPace::set(int paceMs, int jitterMs) {
    m_paceMs = paceMs;
    m_jitterMs = jitterMs;
}

int RequestPace::msUntilNext() const {
    const auto left = m_next - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounded down: a timer wakes a little late anyway, and settle() waits out what is left.
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

void RequestPace::settle() const {
    // Under a millisecond: slept here, rather than rounded up to a whole one the marketplace would wait.
    if (m_next - Clock::now() < std::chrono::milliseconds(1))
        std::this_thread::sleep_until(m_next);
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
