#include "search/RequestPace.h"

#include <QRandomGenerator>

namespace shoprank {

void RequestPace::set(int paceMs, int jitterMs) {
    m_paceMs = paceMs;
    m_jitterMs = jitterMs;
}

int RequestPace::msUntilNext() const {
    const qint64 ns = m_next.remainingTimeNSecs();
    return ns <= 0 ? 0 : int((ns + 999'999) / 1'000'000);
}

void RequestPace::started() {
    const int jitter = m_jitterMs > 0 ? int(QRandomGenerator::global()->bounded(m_jitterMs + 1)) : 0;
    // A request reaches the marketplace a little after it starts here, and not always equally soon (a new
    // connection, a busy thread): a millisecond more keeps the gap the marketplace sees from falling short.
    m_next = QDeadlineTimer(qint64(m_paceMs) + jitter + kMarginMs, Qt::PreciseTimer);
}

} // namespace shoprank
