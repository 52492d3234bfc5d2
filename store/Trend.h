// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/SearchEnd.h"
#include "base/Vocabulary.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// A shop's row in one search. Its item's title is read only when asked for (RankStore::rowTitle): only a
// pointer resting on a chart point needs it.
struct ShopRank {
    int rank = 0;
    int page = 0;
};

// One search of a check, as the trend shows it.
struct TrendSearch {
    qint64 seq = 0; // the database's number of the search
    QDateTime startedUtc;
    QString machine;
    SearchEnd end = SearchEnd::Interrupted;
    std::optional<int> pagesAnnounced;
    int pagesRead = 0;
    int suspectPages = 0;
    std::vector<int> ranks;       // every rank of the seller, in the order found
    std::optional<ShopRank> best; // the seller's best row
    int curve = 1;                // the visibility curve its score is read with
    // A search of another check, from before an item was tracked: its rank is taken from the rows kept of
    // every search (the first 100), and no row of it there is "not in the first 100", not "not found".
    bool beforeTracking = false;

    // Found: the seller has a row in it. Best rank: the smallest. A search where the seller was not found
    // has no rank at all, never rank 0.
    bool found() const { return best.has_value(); }
    std::optional<int> bestRank() const { return best ? std::optional<int>(best->rank) : std::nullopt; }
    // Some page of it could not be read as it should: "not found" there is no verdict, and a rank
    // may be missing.
    bool uncertain() const { return suspectPages > 0 || (beforeTracking && !found()); }
    bool comparable() const { return IsComparable(end, suspectPages) && !(beforeTracking && !found()); }
    // It read no result page at all: it failed, was blocked, stopped or hit the sign-in page or a changed
    // page before any list. Nothing is known of any shop in it: a gap marked with what happened, never
    // "not found" or "not in the first 100".
    bool readNothing() const {
        return !pagesAnnounced && end != SearchEnd::LastPage && end != SearchEnd::NoResults &&
               end != SearchEnd::Imported;
    }
    CheckStatus status() const { return StatusOf(end, found(), uncertain()); }
};

// A tracked shop's best row in some of the searches.
struct TrackedLine {
    QString nick;
    // Since when the shop is tracked (invalid: not known, as for a list handed in from elsewhere). In the
    // searches before, only the first 100 ranks were kept: a search without the shop saw it beyond rank
    // 100, if at all, and its rank there is taken from rows kept for another reason.
    QDateTime trackedSinceUtc;
    // Per search, in the order of Trend::searches: its best row there, if it had one.
    std::vector<std::optional<ShopRank>> best;
};

// The search ran before the shop was tracked: its rank there is taken from the rows kept of every search (the
// first 100 ranks), and no row of it means "not in the first 100", not "not found".
inline bool BeforeTracking(const TrackedLine &shop, const TrendSearch &search) {
    return shop.trackedSinceUtc.isValid() && search.startedUtc < shop.trackedSinceUtc &&
           !search.readNothing();
}

struct Trend {
    Check check;
    std::vector<TrendSearch> searches; // oldest first
    std::vector<TrackedLine> tracked;  // every tracked shop, by nick
};

// A check the database holds searches of, and when it was last searched.
struct CheckSeen {
    Check check;
    QDateTime lastUtc;
};

// A row of a search as it was kept.
struct KeptRow {
    int rank = 0;
    QString nick;
    QString title;
    QString price;
    QString link;
    // The item's number from its link; empty when it has none.
    QString item() const { return ItemIdOfLinkText(link); }
};

// A search of a check with the rows whose prices are watched: its own best row, and those of some shops.
struct WatchedSearch {
    qint64 seq = 0;
    QDateTime startedUtc;
    bool comparable = false;
    std::optional<KeptRow> own;
    std::vector<KeptRow> rows; // the watched shops', by rank
};

// The first rows of one search, as a market view reads them: who held each rank.
struct TopRow {
    int rank = 0;
    QString nick;
};
struct SearchTop {
    qint64 seq = 0;
    QDateTime startedUtc;
    bool comparable = false;  // every page read, and read right
    std::vector<TopRow> rows; // by rank
};

} // namespace shoprank
