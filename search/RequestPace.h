// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace shoprank {

// The pause between two requests to the marketplace, counted between their starts as the marketplace sees
// them: never shorter than the pace, and no longer either (the time a page takes to arrive and be read is
// part of it). One per program, so a list of checks keeps it from the last page of one check to the first
// of the next.
class RequestPace {
public:
    using Clock = std::chrono::steady_clock;

    // Milliseconds between two starts, and up to `jitterMs` more at random each time.
    void set(int paceMs, int jitterMs);
    int paceMs() const { return m_paceMs; }

    // Whole milliseconds until the next request may start, rounded down; 0: within the millisecond.
    int msUntilNext() const;
    // Waits out the fraction of a millisecond left before the next request may start, if any.
    void settle() const;
    // A request starts now.
    void started();
    // The request started last went out at `at` (after its connection was made): the next one counts from
    // there, so a request that was slow to leave never brings the next one closer to it.
    void sentAt(Clock::time_point at);

private:
    int m_paceMs = 100;
    int m_jitterMs = 0;
    Clock::time_point m_last{};
    Clock::time_point m_next{};
};

} // namespace shoprank
