#pragma once

#include "format/SafeText.h"
#include "store/RankStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// How a check moved since the previous comparable search of the same keyword, mode and seller: one that
// read every page and could read each of them (complete, or a search taken over from the history file).
// Stopped, failed and uncertain searches are skipped back to the last one that is comparable.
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
// current search did not end complete or had a page it could not read.
Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain);

// The change of the search `searchId` against the comparable search before it; nothing when it is not in
// the database.
std::optional<Change> QueryChange(RankStore &store, const QString &searchId);

// ↑3, ↓12, =, and the words for new, lost, first (in the user's language) for a person; for CSV and JSON
// a signed number of places (positive: better) or new, lost, first, uncertain.
QString ChangeMark(const Change &change);
QString ChangeField(const Change &change);

// The morning report over what was collected: for every keyword, mode and seller the last search and the
// change against the comparable one before it.
struct CheckChange {
    SearchKey key;
    QDateTime lastUtc;
    std::optional<int> best;
    bool certain = true;
    Change change;
};
std::optional<std::vector<CheckChange>> QueryChanges(RankStore &store, std::optional<QDate> since = {},
                                                     const QString &seller = {});

QString ChangesText(const std::vector<CheckChange> &changes, OutputFormat format);

struct TrendSearch;
// The change of each search of a trend against the comparable one before it, in the trend's order.
std::vector<Change> ChangesAlong(const std::vector<TrendSearch> &searches);

} // namespace shoprank
