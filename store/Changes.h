#pragma once

#include "base/Check.h"
#include "base/SearchEnd.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace shoprank {

struct TrendSearch;

// How a check moved since the previous comparable search of the same check (IsComparable: every page read,
// and read right; a search taken over from the history file counts). Other searches are skipped back to
// the last one that is comparable.
struct Change {
    enum Kind {
        Up,        // a better rank by `places`
        Down,      // a worse rank by `places`
        Same,      // the same best rank, or not found either time
        New,       // found now, not found before
        Lost,      // found before, not now
        First,     // nothing to compare with
        Uncertain, // not found now, but a page could not be read or the search did not end: no verdict
    };
    Kind kind = First;
    int places = 0;
    std::optional<int> previousBest;
    std::optional<int> best; // of the search itself

    // At least `threshold` places up or down, newly found, lost, or not to be told.
    bool moved(int threshold) const;
};

// The change from `previousBest` (none: no comparable search before) to `best`. `certain` is false when the
// current search is not comparable itself (IsComparable).
Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain);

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
