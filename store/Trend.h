#pragma once

#include "store/RankStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// One row of a shop in one search.
struct ShopRank {
    int rank = 0;
    int page = 0;
    QString title;
};

// One search of a keyword, mode and seller, as the trend shows it.
struct TrendSearch {
    QString id;
    QDateTime startedUtc;
    QString machine;
    QString outcome; // as stored; empty: the search never ended (interrupted, or running now)
    std::optional<int> pagesAnnounced;
    int pagesRead = 0;
    int suspectPages = 0;
    std::vector<ShopRank> ranks; // the seller's rows, best first

    // Found: the seller has a row in it. Best rank: the smallest. A search where the seller was not found
    // has no rank at all, never rank 0.
    bool found() const { return !ranks.empty(); }
    std::optional<int> bestRank() const {
        return ranks.empty() ? std::nullopt : std::optional<int>(ranks.front().rank);
    }
    // Some page of it could not be read as it should: "not found" there is no verdict, and a rank
    // may be missing.
    bool uncertain() const { return suspectPages > 0; }
    // A search that read every page it meant to and can be compared with another.
    bool complete() const { return outcome == QStringLiteral("complete") && !uncertain(); }
};

// A tracked shop's best row in some of the searches.
struct TrackedLine {
    QString nick;
    // Per search, in the order of Trend::searches: its best row there, if it had one.
    std::vector<std::optional<ShopRank>> best;
};

struct Trend {
    SearchKey key;
    std::vector<TrendSearch> searches; // oldest first
    std::vector<TrackedLine> tracked;  // every tracked shop, by nick
};

// The seller's searches of one keyword and mode since `since` (local date; none: all), with the
// tracked shops beside them. Nothing when the query failed (the store says why).
std::optional<Trend> QueryTrend(RankStore &store, const SearchKey &key, std::optional<QDate> since = {});

// Every keyword and mode in the database, with the sellers searched for, most recent first.
struct Check {
    QString keyword;
    bool popular = false;
    QString seller;
    QDateTime lastUtc;
};
std::vector<Check> QueryChecks(RankStore &store);

// The outcome as a person reads it, in the user's language.
QString OutcomeText(const QString &outcome);

} // namespace shoprank
