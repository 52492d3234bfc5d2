#pragma once

#include "store/RankStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace shoprank {

// A shop's row in one search. Its item's title is read only when asked for (RowTitle): only a pointer
// resting on a chart point needs it.
struct ShopRank {
    int rank = 0;
    int page = 0;
};

// One search of a keyword, mode and seller, as the trend shows it.
struct TrendSearch {
    qint64 seq = 0; // the database's number of the search
    QDateTime startedUtc;
    QString machine;
    QString outcome; // as stored; empty: the search never ended (interrupted, or running now)
    std::optional<int> pagesAnnounced;
    int pagesRead = 0;
    int suspectPages = 0;
    std::vector<int> ranks;       // every rank of the seller, in the order found
    std::optional<ShopRank> best; // the seller's best row

    // Found: the seller has a row in it. Best rank: the smallest. A search where the seller was not found
    // has no rank at all, never rank 0.
    bool found() const { return best.has_value(); }
    std::optional<int> bestRank() const { return best ? std::optional<int>(best->rank) : std::nullopt; }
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
// `tracked` names the shops to draw beside the seller; none: the store's own tracked shops (a shared store
// is read with the list of the machine reading it).
std::optional<Trend> QueryTrend(RankStore &store, const SearchKey &key, std::optional<QDate> since = {},
                                const std::optional<QStringList> &tracked = std::nullopt);

// The title of a search's row at `rank`; empty when there is none.
QString RowTitle(RankStore &store, qint64 searchSeq, int rank);

// Every keyword and mode in the database, with the sellers searched for, most recent first.
struct StoredCheck {
    QString keyword;
    bool popular = false;
    QString seller;
    QDateTime lastUtc;
};
std::vector<StoredCheck> QueryChecks(RankStore &store);

// The outcome as a person reads it, in the user's language.
QString OutcomeText(const QString &outcome);

} // namespace shoprank
