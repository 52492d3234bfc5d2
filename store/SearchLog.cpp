// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SearchLog.h"

#include "store/CheckList.h"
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

// Inserts the row with no end and no outcome, which is how an interrupted search reads, so a run
// killed before its first page still leaves a trace. The new id then becomes the recording that
// the connection follows, ready for recordPage.
Result<QString> SearchLog::beginSearch(const Check &check, const QDateTime &startedUtc) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto inserted = m_c.run(
        QStringLiteral("INSERT INTO searches (id, machine, started_at, keyword, popular, seller, device)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, QSysInfo::machineHostName(), msUtc(startedUtc), text(check.keyword()), check.popular() ? 1 : 0,
         text(check.seller()), DeviceWord(check.device())});
    if (!inserted)
        return inserted.failure();
    if (Done followed = follow(id); !followed)
        return followed.failure();
    return id;
}

// Looks up the row number and the tracked shops once, so that recordPage need not ask for them on
// each page. A shop tracked after this point doesn't count until follow runs again.
Done SearchLog::follow(const QString &searchId) {
    const auto seq = seqOf(searchId);
    if (!seq)
        return seq.failure();
    auto tracked = CheckList(m_c).trackedShops();
    if (!tracked)
        return tracked.failure();
    // Kept on the connection, not in this object: RankStore::searchLog() makes a new SearchLog on
    // each call, and the next one must find the recording here.
    m_c.recording = {searchId, *seq, *tracked};
    return {};
}

Result<qint64> SearchLog::seqOf(const QString &searchId) {
    // The search being recorded is answered without a query. An empty id never takes this way,
    // since it would match a recording whose own id is empty.
    if (m_c.recording.id == searchId && !searchId.isEmpty())
        return m_c.recording.seq;
    auto q = m_c.run(QStringLiteral("SELECT seq FROM searches WHERE id = ?"), {searchId});
    if (!q)
        return q.failure();
    if (!q->next())
        return Fail(
            QCoreApplication::translate("RankStore", "the database holds no search %1").arg(searchId));
    return q->value(0).toLongLong();
}

// Stores a page's rows and adds its totals to the search in one transaction, so pages_read never
// counts a page whose rows were not kept.
Done SearchLog::recordPage(const QString &searchId, const RankedPage &page) {
    // The connection may be following another search, or none; the tracked shops and the row
    // number used below must belong to this one.
    if (m_c.recording.id != searchId)
        if (Done followed = follow(searchId); !followed)
            return followed;
    StoreConnection::Transaction transaction(m_c);
    if (!transaction.begun())
        return transaction.begun();
    // Prepared once and run again for each row kept.
    QSqlQuery row(m_c.db());
    if (!row.prepare(QStringLiteral("INSERT INTO ranks (search_seq, rank, page, nick, title, price, link)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")))
        return Fail(oneLine(row.lastError(), QStringLiteral("INSERT INTO ranks")));
    // The seller's rows also sum up on the search itself: its best row, and all its ranks.
    const RankedRow *best = nullptr;
    QStringList sellerRanks;
    for (const RankedRow &r : page.rows) {
        // An advertisement is nobody's rank: not the seller's, an item's or a rival's.
        if (r.ad)
            continue;
        const QString nick = text(r.nick);
        // Beyond kKeptRanks only rows of the seller and of tracked shops stay; beyond kHighestRank
        // nobody's do, the seller's included. Rows dropped here also stay out of the seller's best
        // rank and rank list.
        if ((r.rank > StoreConnection::kKeptRanks && !r.sellers && !m_c.recording.tracked.contains(nick)) ||
            r.rank > StoreConnection::kHighestRank || page.page > StoreConnection::kHighestRank)
            continue;
        if (r.sellers) {
            sellerRanks << QString::number(r.rank);
            if (!best || r.rank < best->rank)
                best = &r;
        }
        // Bound by position, so the order must be that of the INSERT's column list.
        for (const QVariant &value :
             {QVariant(m_c.recording.seq), QVariant(r.rank), QVariant(page.page), QVariant(nick),
              QVariant(text(r.title)), QVariant(text(r.price)), QVariant(text(r.link))})
            row.addBindValue(value);
        if (Done inserted = m_c.exec(row, QStringLiteral("INSERT INTO ranks")); !inserted)
            return inserted;
    }
    // A page without the seller binds a typed NULL. "best_rank > NULL" is not true, so an earlier
    // best stays, and a search with no best yet stays at NULL. With a best of 47 on page 2, a page
    // 3 whose best is 50 changes neither column.
    const QVariant noInt(QMetaType::fromType<int>());
    const QVariant bestRank = best ? QVariant(best->rank) : noInt;
    // Empty, not null: a null string would be bound as NULL.
    const QString ranks = sellerRanks.isEmpty() ? QStringLiteral("") : sellerRanks.join(u' ');
    // Every SET reads the row as it was, so the three best_ columns all compare with the old best.
    auto updated = m_c.run(
        QStringLiteral("UPDATE searches SET pages_read = pages_read + 1, pages_announced = ?,"
                       " suspect_pages = suspect_pages + ?,"
                       " best_page = CASE WHEN best_rank IS NULL OR best_rank > ? THEN ? ELSE best_page END,"
                       " best_rank = CASE WHEN best_rank IS NULL OR best_rank > ? THEN ? ELSE best_rank END,"
                       " seller_ranks = CASE WHEN seller_ranks = '' THEN ? WHEN ? = '' THEN seller_ranks"
                       " ELSE seller_ranks || ' ' || ? END"
                       " WHERE seq = ?"),
        {page.pageCount, page.suspect ? 1 : 0, bestRank, best ? QVariant(page.page) : noInt, bestRank,
         bestRank, ranks, ranks, ranks, m_c.recording.seq});
    if (!updated)
        return updated.failure();
    return transaction.commit();
}

// Must come after the last recordPage: top_shops is worked out from the rows stored by then. The
// count given here replaces the one recordPage added up.
Done SearchLog::endSearch(const QString &searchId, SearchEnd why, int pagesRead, const QDateTime &endedUtc,
                          const QString &problem) {
    // Pages read counts every page that arrived and was read, the page that ended the search too.
    // The first shops are kept on the search as it ends, and the curve its score is read with.
    auto done =
        m_c.run(QStringLiteral("UPDATE searches SET ended_at = ?, outcome = ?, pages_read = ?, problem = ?,"
                               " visibility_curve = ?, top_shops = ") +
                    Dialect{m_c.engine()}.topShopsOf(QStringLiteral("searches.seq")) +
                    QStringLiteral(" WHERE id = ?"),
                {msUtc(endedUtc), StoredName(why), pagesRead, text(problem), kVisibilityCurve, searchId});
    if (!done)
        return done.failure();
    return {};
}

// All the searches go in as one transaction, so a failure part-way returns before the commit. Each
// gets its start time as its end too, and no pages read.
Done SearchLog::importSearches(const std::vector<ImportedSearch> &searches) {
    StoreConnection::Transaction transaction(m_c);
    if (!transaction.begun())
        return transaction.begun();
    for (const ImportedSearch &s : searches) {
        // Nothing to import without a rank, and front() below needs at least one.
        if (s.ranks.empty())
            continue;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Ranks may come in any order. For 47 on page 2, then 5 on page 1, the best becomes 5 on
        // page 1, while the list keeps the order given: "47 5".
        auto best = s.ranks.front();
        QStringList ranks;
        for (const auto &r : s.ranks) {
            ranks << QString::number(r.rank);
            if (r.rank < best.rank)
                best = r;
        }
        auto inserted = m_c.run(
            QStringLiteral(
                "INSERT INTO searches (id, machine, started_at, ended_at, keyword, popular,"
                " seller, pages_announced, pages_read, outcome, best_rank, best_page, seller_ranks, device)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, NULL, 0, ?, ?, ?, ?, ?)"),
            {id, QSysInfo::machineHostName(), msUtc(s.startedUtc), msUtc(s.startedUtc),
             text(s.check.keyword()), s.check.popular() ? 1 : 0, text(s.check.seller()),
             StoredName(SearchEnd::Imported), best.rank, best.page, ranks.join(u' '),
             DeviceWord(s.check.device())});
        if (!inserted)
            return inserted.failure();
        // The database numbers the row itself, so the number is read back by id. This leaves the
        // connection's current recording as it was.
        const auto seq = seqOf(id);
        if (!seq)
            return seq.failure();
        // Only the seller's ranks are known, so the seller is the nick, and title, price and link
        // are empty strings because those columns refuse NULL. A rank listed twice for one search
        // keeps its first row.
        for (const auto &r : s.ranks)
            if (auto row = m_c.run(
                    QStringLiteral("INSERT INTO ranks (search_seq, rank, page, nick, title, price, link)"
                                   " VALUES (?, ?, ?, ?, '', '', '') ON CONFLICT DO NOTHING"),
                    {*seq, r.rank, r.page, text(s.check.seller())});
                !row)
                return row.failure();
    }
    return transaction.commit();
}

} // namespace shoprank
