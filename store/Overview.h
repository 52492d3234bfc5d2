// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "store/Changes.h"
#include "store/Trend.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// A check in the list the window and the command line run: what it is for, and the group an agency files
// it under (empty: none).
struct ListedCheck {
    qint64 id = 0; // the database's number of it
    Check check;
    QString group;
};

// One search of a check as its sparkline draws it.
struct SparkPoint {
    qint64 seq = 0;
    QDateTime startedUtc;
    std::optional<int> best; // none: not found
    bool uncertain = false;  // a page of it could not be read right
    bool comparable = false;
    int curve = 1; // the visibility curve its score is read with
};

// A check at a glance: its last search, how it moved, its best ever, and its recent searches.
struct CheckOverview {
    ListedCheck listed;
    // The last search, when there is one; how it ended and why it ended without an answer.
    std::optional<TrendSearch> latest;
    QString problem;
    // Against the comparable search before the last; First when there is none.
    Change change;
    std::optional<int> bestEver;
    QDateTime bestEverUtc;
    std::vector<SparkPoint> recent; // oldest first
    QString latestTitle;            // of an item: its title where it was last found
    // A tracked shop in the same searches: its best rank in each of `recent`, and in the last one.
    struct Shop {
        QString nick;
        std::vector<std::optional<int>> best;
        // Since when the shop is tracked: in the searches before, only the first 100 ranks were kept, so
        // a search where it is missing saw it beyond rank 100, if at all.
        QDateTime trackedSinceUtc;
    };
    std::vector<Shop> tracked;
    // The last search, when comparable, and the comparable one before it, with the rows whose prices are
    // compared: the check's best row and the tracked shops' rows. Empty without two such searches among
    // `recent`.
    std::vector<WatchedSearch> priced;
};

// The longest note, in characters: a note says what was done in a line ("换主图", "降价 10 元"); a pasted
// text is no note and would not fit where notes are shown (a chart's label, a spreadsheet's cell).
inline constexpr int kLongestNote = 500;

// A dated note of what the seller did ("换主图", "降价 10 元"), for one check, a group, or every check.
struct Note {
    enum class Scope { Check, Group, All };
    QString id; // a UUID, the same in every database
    QDateTime atUtc;
    Scope scope = Scope::All;
    std::optional<Check> check; // Scope::Check
    QString group;              // Scope::Group
    QString text;
};

} // namespace shoprank
