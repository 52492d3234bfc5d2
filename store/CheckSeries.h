// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A check's searches over time: its trend with the tracked shops beside it, the first places (rivals), an
// item's past and rows, and the rows whose prices are watched.

#include "base/Check.h"
#include "base/Result.h"
#include "store/Overview.h"
#include "store/StoreConnection.h"
#include "store/Trend.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace shoprank {

class CheckSeries {
public:
    explicit CheckSeries(StoreConnection &connection) : m_c(connection) {}

    // The searches of one check since `since` (a local date; none: all), with the tracked shops beside
    // them: `tracked` names them; none: the store's own list (a shared store is read with the list of the
    // machine reading it).
    Result<Trend> trend(const Check &check, std::optional<QDate> since = {},
                        const std::optional<QStringList> &tracked = std::nullopt);
    // The rows of the first `top` ranks (at most kKeptRanks) of every search of a check since `since`,
    // oldest first: the market around the keyword.
    Result<std::vector<SearchTop>> topRows(const Check &check, int top, std::optional<QDate> since = {});
    // The searches of many checks at once, each check's as trend() gives them, in the order of `checks`:
    // read in a few queries however many checks there are. `tracked` names the shops and since when each is
    // tracked; none: the store's own list.
    Result<std::vector<Trend>>
    trends(const std::vector<Check> &checks,
           const std::optional<std::vector<std::pair<QString, QDateTime>>> &tracked = std::nullopt);
    // The searches of other checks of an item's keyword and mode before `before` (invalid: all), with where
    // the item stood in their kept rows: its past from before it was tracked, one search a run.
    Result<std::vector<TrendSearch>> itemPast(const Check &check, const QDateTime &before,
                                              std::optional<QDate> since = {});
    // A search's row at `rank`, and the best row of an item in it; none when it was not kept.
    Result<std::optional<KeptRow>> keptRow(qint64 searchSeq, int rank);
    Result<std::optional<KeptRow>> itemRow(qint64 searchSeq, const QString &itemId);
    // The `newest` searches of a check, oldest first, each with its own best row and the rows of the shops
    // `nicks`: what the prices are compared on.
    Result<std::vector<WatchedSearch>> watchedRows(const Check &check, const QStringList &nicks, int newest);
    // Every search of a check since `since`, oldest first, with its own best row (`own`; none where it was
    // not found, or its row was not kept): which item held the rank, its title and price.
    Result<std::vector<WatchedSearch>> bestRows(const Check &check, std::optional<QDate> since = {});
    // The title of a search's row at `rank`; empty when there is none.
    Result<QString> rowTitle(qint64 searchSeq, int rank);
    // Every kept row of the shops `nicks` in the searches from `fromSeq` on, one statement for all of them
    // read from the index on the nick: `take(shop, search, rank, page)`, `shop` the place in `nicks`.
    Done shopRows(const QStringList &nicks, qint64 fromSeq,
                  const std::function<void(std::size_t shop, qint64 search, int rank, int page)> &take);

private:
    StoreConnection &m_c;
};

} // namespace shoprank
