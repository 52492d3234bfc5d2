// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Moves.h"

#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace shoprank {

using namespace Qt::StringLiterals;

// Reads searches through one shared store connection and turns each check's rows into a last-seen
// time or a change of best rank. A check is the combination of keyword, popular, seller and
// device, and every query here groups or matches on all four. A change compares a search with the
// nearest earlier one of the same check that passes the comparable condition, so searches failing
// it are skipped as a baseline. The single-search path does this with two queries, the all-checks
// path with one statement, and both hand the final judgement to ChangeBetween. A failed query is
// returned to the caller at once.
Result<std::vector<CheckSeen>> Moves::checksSeen() {
    auto q = m_c.run(
        QStringLiteral("SELECT keyword, popular, seller, device, MAX(started_at) AS last FROM searches"
                       " GROUP BY keyword, popular, seller, device ORDER BY last DESC"));
    if (!q)
        return q.failure();
    const Columns c(*q, {"keyword", "popular", "seller", "device", "last"});
    std::vector<CheckSeen> checks;
    while (q->next())
        checks.push_back({CheckAt(*q, c[0], c[1], c[2], c[3]), fromMs(q->value(c[4]))});
    return checks;
}

Result<Change> Moves::changeOf(const QString &searchId) {
    auto q =
        m_c.run(QStringLiteral(
                    "SELECT keyword, popular, seller, started_at, best_rank, outcome, suspect_pages, device"
                    " FROM searches WHERE id = ?"),
                {searchId});
    if (!q)
        return q.failure();
    // An unknown id is a failure, not an empty change, so callers can tell it from a search that
    // has no predecessor.
    if (!q->next())
        return Fail(
            QCoreApplication::translate("RankStore", "the database holds no search %1").arg(searchId));
    const Columns c(*q,
                    {"keyword", "popular", "seller", "started_at", "best_rank", "outcome", "suspect_pages"});
    const bool certain = IsComparable(SearchEndFromStored(q->value(c[5]).toString()), q->value(c[6]).toInt());
    const std::optional<int> best = intOrNone(q->value(c[4]));
    // The device is read by position: 7 is the eighth column of the SELECT above, so reordering
    // that list would break this lookup. The strict < on started_at keeps the search from being
    // its own predecessor.
    auto before =
        m_c.run(QStringLiteral("SELECT best_rank FROM searches s WHERE keyword = ? AND popular = ?"
                               " AND seller = ? AND device = ? AND started_at < ? AND ") +
                    ComparableSql(QStringLiteral("s")) + QStringLiteral(" ORDER BY started_at DESC LIMIT 1"),
                {q->value(c[0]), q->value(c[1]), q->value(c[2]), q->value(7), q->value(c[3])});
    if (!before)
        return before.failure();
    // Two levels of optional keep two cases apart: the outer is empty when no earlier comparable
    // search exists, the inner when one exists but its best_rank is NULL.
    std::optional<std::optional<int>> previous;
    if (before->next())
        previous = intOrNone(before->value(0));
    return ChangeBetween(previous, best, certain);
}

Result<std::vector<CheckChange>> Moves::changes(std::optional<QDate> since, const QString &seller) {
    // The last search of every check, and the last comparable search before it (found through the index
    // on the check, walking back from the last one).
    const QString previous =
        QStringLiteral("(SELECT %1 FROM searches c WHERE c.keyword = l.keyword AND c.popular = l.popular AND"
                       " c.seller = l.seller AND c.device = l.device AND c.started_at < l.started_at AND %2"
                       " ORDER BY c.started_at DESC LIMIT 1)");
    const QString comparable = ComparableSql(QStringLiteral("c"));
    // A null QString would be bound as SQL NULL, and NULL = '' is not true in SQL, so the filter
    // would drop every row instead of letting all sellers through.
    const QString sellerText = seller.isNull() ? QStringLiteral("") : seller;
    // The date limit applies only inside latest; the subqueries read the whole searches table, so
    // the baseline may be older than `since`. The newest row is chosen before comparability is
    // looked at, so an uncertain last search still stands for its check.
    auto q = m_c.run(
        QStringLiteral(
            "WITH latest AS ("
            " SELECT keyword, popular, seller, device, started_at, best_rank, outcome, suspect_pages,"
            "  ROW_NUMBER() OVER (PARTITION BY keyword, popular, seller, device ORDER BY started_at DESC) AS "
            "n"
            " FROM searches WHERE started_at >= ? AND (? = '' OR seller = ?))"
            " SELECT l.keyword, l.popular, l.seller, l.device, l.started_at, l.best_rank, l.outcome,"
            " l.suspect_pages, ") +
            previous.arg(QStringLiteral("c.best_rank"), comparable) + QStringLiteral(" AS previous_best, ") +
            previous.arg(QStringLiteral("c.started_at"), comparable) +
            QStringLiteral(" AS previous_at FROM latest l WHERE l.n = 1 ORDER BY l.keyword, l.popular, "
                           "l.seller, l.device"),
        {sinceMs(since), sellerText, sellerText});
    if (!q)
        return q.failure();
    const Columns c(*q, {"keyword", "popular", "seller", "started_at", "best_rank", "outcome",
                         "suspect_pages", "previous_best", "previous_at", "device"});
    std::vector<CheckChange> changes;
    while (q->next()) {
        CheckChange change;
        // Indexes into c follow the list of names given to it, not the SELECT: device is named
        // last, hence c[9].
        change.check = CheckAt(*q, c[0], c[1], c[2], c[9]);
        change.lastUtc = fromMs(q->value(c[3]));
        change.best = intOrNone(q->value(c[4]));
        change.end = SearchEndFromStored(q->value(c[5]).toString());
        change.certain = IsComparable(change.end, q->value(c[6]).toInt());
        std::optional<std::optional<int>> before;
        // previous_at decides whether a baseline exists, since previous_best is NULL in both
        // cases. With previous_at set and previous_best NULL, before holds an empty rank; with
        // both NULL, before stays empty.
        if (!q->value(c[8]).isNull())
            before = intOrNone(q->value(c[7]));
        change.change = ChangeBetween(before, change.best, change.certain);
        changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace shoprank
