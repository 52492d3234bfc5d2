// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/SearchEnd.h"
#include "base/Vocabulary.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace shoprank {

struct TrendSearch;

// How a check moved (Change, base/Vocabulary.h) is told against the previous comparable search of the same
// check (IsComparable: every page read, and read right; a search taken over from the history file counts).
// Other searches are skipped back to the last one that is comparable.

// The change of each search of a trend against the comparable one before it, in the trend's order.
std::vector<Change> ChangesAlong(const std::vector<TrendSearch> &searches);

// The last search of a check and its change: a line of the morning report.
struct CheckChange {
    Check check;
    QDateTime lastUtc;
    SearchEnd end = SearchEnd::Interrupted;
    std::optional<int> best;
    bool certain = true;
    Change change;
};

} // namespace shoprank
