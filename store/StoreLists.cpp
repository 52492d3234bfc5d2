// SPDX-License-Identifier: GPL-3.0-or-later
// The store's lists: the checks the seller runs, the overview of them, the shared settings and the notes.

#include "store/RankStore.h"
#include "store/RankStore_p.h"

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

namespace {

// Keeps the list of checks, the settings and the notes in SQL tables, and joins the checks with
// their stored searches into overviews. Each query goes through run() or a prepared statement, and
// a failure is returned at once; the methods that add checks hold a Transaction, so such a return
// undoes what they wrote. overview() works in stages over one vector: it first reads the checks,
// then their recent searches, and the later stages (change, last search, title, tracked shops,
// prices) find their place by index in that vector and its recent points. The order of these
// stages therefore matters, and readPrices() comes last.
QDateTime fromMs(const QVariant &ms) {
    return QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

// Keeps NULL apart from a stored 0, which toInt() alone would not.
std::optional<int> intOrNone(const QVariant &value) {
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// Empty, not null: a null string would be bound as NULL.
QString text(const QString &s) {
    // Comparisons need this as well: group_name = NULL matches no row, while an empty string finds
    // the checks without a group.
    return s.isNull() ? QStringLiteral("") : s;
}

// All leaves the switch by break, so the last return serves it and any value outside the
// enumerators.
QString scopeName(Note::Scope scope) {
    switch (scope) {
    case Note::Scope::Check:
        return QStringLiteral("check");
    case Note::Scope::Group:
        return QStringLiteral("group");
    case Note::Scope::All:
        break;
    }
    return QStringLiteral("all");
}

// The reverse of scopeName(); a name it does not know reads as All.
Note::Scope scopeOf(const QString &name) {
    if (name == QStringLiteral("check"))
        return Note::Scope::Check;
    if (name == QStringLiteral("group"))
        return Note::Scope::Group;
    return Note::Scope::All;
}

} // namespace

// No group given lists the whole table; an empty group given lists only the checks that have none.
Result<std::vector<ListedCheck>> RankStore::listedChecks(const std::optional<QString> &group) {
    auto q =
        group
            ? run(QStringLiteral("SELECT id, keyword, popular, seller, group_name FROM checks"
                                 " WHERE group_name = ? ORDER BY id"),
                  {text(*group)})
            : run(QStringLiteral("SELECT id, keyword, popular, seller, group_name FROM checks ORDER BY id"));
    if (!q)
        return q.failure();
    const Columns c(*q, {"id", "keyword", "popular", "seller", "group_name"});
    std::vector<ListedCheck> checks;
    while (q->next())
        checks.push_back({q->value(c[0]).toLongLong(),
                          Check(Keyword(q->value(c[1]).toString()), Seller(q->value(c[3]).toString()),
                                ModeOf(q->value(c[2]).toInt() != 0)),
                          q->value(c[4]).toString()});
    return checks;
}

// Adding a check that is already listed moves it to `group` and keeps its id and added_at, because
// the conflict branch sets nothing but group_name.
Result<qint64> RankStore::addCheck(const Check &check, const QString &group) {
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun().failure();
    auto added = run(QStringLiteral("INSERT INTO checks (keyword, popular, seller, group_name, added_at)"
                                    " VALUES (?, ?, ?, ?, ?) ON CONFLICT (keyword, popular, seller)"
                                    " DO UPDATE SET group_name = excluded.group_name"),
                     {text(check.keyword()), check.popular() ? 1 : 0, text(check.seller()), text(group),
                      QDateTime::currentMSecsSinceEpoch()});
    if (!added)
        return added.failure();
    // The id is looked up by the check's three key columns, since an insert that became an update
    // creates no new row to take an id from.
    auto id = run(QStringLiteral("SELECT id FROM checks WHERE keyword = ? AND popular = ? AND seller = ?"),
                  {text(check.keyword()), check.popular() ? 1 : 0, text(check.seller())});
    if (!id)
        return id.failure();
    if (!id->next())
        return Fail(QCoreApplication::translate("RankStore", "the check was not kept"));
    const qint64 number = id->value(0).toLongLong();
    // The id is handed out only once the commit has succeeded.
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return number;
}

// Unlike addCheck(), this leaves a check that is already listed in its old group. The result
// counts new rows only, and one failing insert undoes the whole batch.
Result<int> RankStore::addChecks(const std::vector<Check> &checks, const QString &group) {
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun().failure();
    int added = 0;
    for (const Check &check : checks) {
        auto done = run(QStringLiteral("INSERT INTO checks (keyword, popular, seller, group_name, added_at)"
                                       " VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                        {text(check.keyword()), check.popular() ? 1 : 0, text(check.seller()), text(group),
                         QDateTime::currentMSecsSinceEpoch()});
        if (!done)
            return done.failure();
        // DO NOTHING affects no row when the check exists, so a duplicate, in the table or earlier
        // in `checks`, adds 0.
        added += done->numRowsAffected() > 0 ? 1 : 0;
    }
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return added;
}

// Inserts new checks and moves listed ones to the group given with them. An upsert reports an
// affected row in both cases, so the new ones are counted by the table's size before and after: 10
// rows before and 13 after a list of 5 means 3 added and 2 updated.
Result<int> RankStore::putChecks(const std::vector<ListedCheck> &checks) {
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun().failure();
    int added = 0;
    // Prepared once and executed for each check; the bound positions start over after each exec().
    QSqlQuery put(db());
    if (!put.prepare(QStringLiteral("INSERT INTO checks (keyword, popular, seller, group_name, added_at)"
                                    " VALUES (?, ?, ?, ?, ?) ON CONFLICT (keyword, popular, seller)"
                                    " DO UPDATE SET group_name = excluded.group_name")))
        return Fail(put.lastError().text());
    // Taken once, so the new rows of one call share the same added_at.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto before = run(QStringLiteral("SELECT COUNT(*) FROM checks"));
    if (!before || !before->next())
        return before ? Fail(QStringLiteral("COUNT")) : before.failure();
    // Must be read before the loop, inside the same transaction, or the difference below would not
    // be the number added.
    const qint64 had = before->value(0).toLongLong();
    for (const ListedCheck &l : checks) {
        for (const QVariant &value :
             {QVariant(text(l.check.keyword())), QVariant(l.check.popular() ? 1 : 0),
              QVariant(text(l.check.seller())), QVariant(text(l.group)), QVariant(now)})
            put.addBindValue(value);
        if (!put.exec())
            return Fail(put.lastError().text());
    }
    auto after = run(QStringLiteral("SELECT COUNT(*) FROM checks"));
    if (!after || !after->next())
        return after ? Fail(QStringLiteral("COUNT")) : after.failure();
    added = int(after->value(0).toLongLong() - had);
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return added;
}

// Changing a check into one that another row already holds breaks the uniqueness the ON CONFLICT
// clauses above depend on, so the database refuses it and the failure is returned.
Done RankStore::updateCheck(qint64 id, const Check &check, const QString &group) {
    auto done = run(
        QStringLiteral("UPDATE checks SET keyword = ?, popular = ?, seller = ?, group_name = ? WHERE id = ?"),
        {text(check.keyword()), check.popular() ? 1 : 0, text(check.seller()), text(group), id});
    if (!done)
        return done.failure();
    // A matched row counts even when its values stay the same, so 0 means the id was not found.
    if (done->numRowsAffected() == 0)
        return Fail(QCoreApplication::translate("RankStore", "there is no such check in the list"));
    return {};
}

// An id that is not in the list counts as removed, where updateCheck() would fail.
Done RankStore::removeCheck(qint64 id) {
    auto done = run(QStringLiteral("DELETE FROM checks WHERE id = ?"), {id});
    if (!done)
        return done.failure();
    return {};
}

// The empty name stands for having no group and is left out.
Result<QStringList> RankStore::groups() {
    auto q = run(
        QStringLiteral("SELECT DISTINCT group_name FROM checks WHERE group_name <> '' ORDER BY group_name"));
    if (!q)
        return q.failure();
    QStringList names;
    while (q->next())
        names << q->value(0).toString();
    return names;
}

// Three outcomes: a failure, success with no value when the name was never set, and success with
// the value, which may be empty.
Result<std::optional<QString>> RankStore::setting(const QString &name) {
    auto q = run(QStringLiteral("SELECT value FROM settings WHERE name = ?"), {name});
    if (!q)
        return q.failure();
    if (!q->next())
        return std::optional<QString>();
    return std::optional<QString>(q->value(0).toString());
}

// Setting a name again replaces its value, so there is one row for a name.
Done RankStore::setSetting(const QString &name, const QString &value) {
    auto done = run(QStringLiteral("INSERT INTO settings (name, value) VALUES (?, ?)"
                                   " ON CONFLICT (name) DO UPDATE SET value = excluded.value"),
                    {name, text(value)});
    if (!done)
        return done.failure();
    return {};
}

// The order by nick carries over to the tracked lines of each overview.
Result<std::vector<std::pair<QString, QDateTime>>> RankStore::trackedSince() {
    auto q = run(QStringLiteral("SELECT nick, since FROM tracked_shops ORDER BY nick"));
    if (!q)
        return q.failure();
    std::vector<std::pair<QString, QDateTime>> shops;
    while (q->next())
        shops.emplace_back(q->value(0).toString(), fromMs(q->value(1)));
    return shops;
}

// `since` begins at midnight local time of that day, turned into milliseconds for the comparison;
// without it the bound is 0. Notes with the same time come in the order of seq, and removed ones
// are skipped.
Result<std::vector<Note>> RankStore::notes(std::optional<QDate> since) {
    auto q =
        run(QStringLiteral("SELECT id, noted_at, scope, keyword, popular, seller, group_name, text FROM notes"
                           " WHERE removed = 0 AND noted_at >= ? ORDER BY noted_at, seq"),
            {since ? since->startOfDay().toMSecsSinceEpoch() : qint64(0)});
    if (!q)
        return q.failure();
    const Columns c(*q, {"id", "noted_at", "scope", "keyword", "popular", "seller", "group_name", "text"});
    std::vector<Note> notes;
    while (q->next()) {
        Note note;
        note.id = q->value(c[0]).toString();
        note.atUtc = fromMs(q->value(c[1]));
        note.scope = scopeOf(q->value(c[2]).toString());
        // Notes of the other scopes have filler in these columns, so their check stays unset.
        if (note.scope == Note::Scope::Check)
            note.check = Check(Keyword(q->value(c[3]).toString()), Seller(q->value(c[5]).toString()),
                               ModeOf(q->value(c[4]).toInt() != 0));
        note.group = q->value(c[6]).toString();
        note.text = q->value(c[7]).toString();
        notes.push_back(std::move(note));
    }
    return notes;
}

// Checks the note before anything is written, fills in a missing id and time, and returns the
// completed note so that the caller learns both.
Result<Note> RankStore::addNote(Note note) {
    if (note.text.trimmed().isEmpty())
        return Fail(QCoreApplication::translate("RankStore", "a note needs some text"));
    if (note.text.size() > kLongestNote)
        return Fail(
            QCoreApplication::translate("RankStore", "a note is at most %1 characters long; this one has %2")
                .arg(kLongestNote)
                .arg(note.text.size()));
    if (note.scope == Note::Scope::Check && !note.check)
        return Fail(QCoreApplication::translate("RankStore", "a note on a check needs the check"));
    // An id that came with the note is kept; a note that already has a row under it is not
    // overwritten, as the insert has no conflict clause.
    if (note.id.isEmpty())
        note.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!note.atUtc.isValid())
        note.atUtc = QDateTime::currentDateTimeUtc();
    // A note without a check stores the values of a default Check in the check's columns.
    const Check check = note.check.value_or(Check());
    auto done =
        run(QStringLiteral("INSERT INTO notes (id, machine, noted_at, scope, keyword, popular, seller,"
                           " group_name, text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {note.id, QSysInfo::machineHostName(), note.atUtc.toMSecsSinceEpoch(), scopeName(note.scope),
             text(check.keyword()), check.popular() ? 1 : 0, text(check.seller()), text(note.group),
             text(note.text)});
    if (!done)
        return done.failure();
    return note;
}

// The row stays in the table, marked as removed, and its sent flag goes back to 0 in the same
// statement. The condition on removed makes a second removal of the same note fail as not found.
Done RankStore::removeNote(const QString &id) {
    auto done =
        run(QStringLiteral("UPDATE notes SET removed = 1, sent = 0 WHERE id = ? AND removed = 0"), {id});
    if (!done)
        return done.failure();
    if (done->numRowsAffected() == 0)
        return Fail(QCoreApplication::translate("RankStore", "there is no note %1").arg(id));
    return {};
}

// `recent` must be at least 1, since recent - 1 is used as an OFFSET. A check without searches
// still gets its entry, with only the listed part filled in.
Result<std::vector<CheckOverview>> RankStore::overview(int recent,
                                                       const std::optional<std::vector<qint64>> &only) {
    // The checks.
    QVariantList ids;
    // An `only` that is absent and one that is empty differ: absent becomes 1 = 1 and takes every
    // check, empty becomes c.id IN (NULL), which matches none. An empty IN () would not be valid
    // SQL everywhere.
    if (only)
        for (const qint64 id : *only)
            ids << id;
    // Of the listed checks, only these ones.
    const QString onlyThese =
        only ? QStringLiteral("c.id IN (%1)")
                   .arg(ids.isEmpty() ? QStringLiteral("NULL") : placeholders(std::size_t(ids.size())))
             : QStringLiteral("1 = 1");
    std::vector<CheckOverview> overviews;
    std::map<qint64, std::size_t> byId;
    {
        auto q = run(
            QStringLiteral("SELECT c.id, c.keyword, c.popular, c.seller, c.group_name FROM checks c WHERE ") +
                onlyThese + QStringLiteral(" ORDER BY c.id"),
            ids);
        if (!q)
            return q.failure();
        while (q->next()) {
            CheckOverview o;
            o.listed = {q->value(0).toLongLong(),
                        Check(Keyword(q->value(1).toString()), Seller(q->value(3).toString()),
                              ModeOf(q->value(2).toInt() != 0)),
                        q->value(4).toString()};
            // The index is noted before the push, so it is the position the overview is about to
            // get; unlike a pointer, it survives the vector growing.
            byId[o.listed.id] = overviews.size();
            overviews.push_back(std::move(o));
        }
    }
    if (overviews.empty())
        return overviews;

    // Their last searches, read from the index on the check: from the `recent`-th newest on. Only what a
    // sparkline and the change need, the best rank and two flags as one number; the last one's details are
    // read on their own below. The rows come in the checks' order.
    {
        // The OFFSET mark stands before the ids in the statement, so its value has to come first.
        QVariantList values{recent - 1};
        values += ids;
        // The number is curve * 2^24 + best * 4 + suspect * 2 + comparable. Curve 1, best rank 37,
        // not suspect, comparable: 16777216 + 148 + 1 = 16777365. A best rank has to stay below
        // 2^22 to fit. The subquery finds the start time of the `recent`-th newest search; with
        // fewer searches it gives NULL, and the bound 0 lets them all in. Searches that share the
        // bounding time all come, so there can be more than `recent`.
        auto q =
            run(QStringLiteral("SELECT c.id, s.seq, s.started_at, COALESCE(s.visibility_curve, 1) * 16777216"
                               " + COALESCE(s.best_rank, 0) * 4"
                               " + CASE WHEN s.suspect_pages > 0 THEN 2 ELSE 0 END + CASE WHEN ") +
                    ComparableSql(QStringLiteral("s")) +
                    QStringLiteral(
                        " THEN 1 ELSE 0 END"
                        " FROM checks c JOIN searches s ON s.keyword = c.keyword AND s.popular = c.popular"
                        " AND s.seller = c.seller"
                        " WHERE s.started_at >= COALESCE((SELECT x.started_at FROM searches x"
                        " WHERE x.keyword = c.keyword AND x.popular = c.popular AND x.seller = c.seller"
                        " ORDER BY x.started_at DESC LIMIT 1 OFFSET ?), 0) AND ") +
                    onlyThese + QStringLiteral(" ORDER BY c.id, s.started_at"),
                values);
        if (!q)
            return q.failure();
        // Both lists are ordered by check id, so one forward walk pairs them; checks without
        // searches are stepped over. Dropping either ORDER BY would lose rows.
        std::size_t at = 0;
        while (q->next()) {
            const qint64 check = q->value(0).toLongLong();
            while (at < overviews.size() && overviews[at].listed.id != check)
                ++at;
            if (at == overviews.size())
                break;
            const qint64 packed = q->value(3).toLongLong();
            // In 16777365 the low 24 bits are 149, and 149 >> 2 is 37. A 0 here means the search
            // had no best rank.
            const int best = int((packed & 0xFFFFFF) >> 2);
            overviews[at].recent.push_back({q->value(1).toLongLong(), fromMs(q->value(2)),
                                            best > 0 ? std::optional<int>(best) : std::nullopt,
                                            (packed & 2) != 0, (packed & 1) != 0, int(packed >> 24)});
        }
    }

    // Their best ever and the first time it was reached, each found in the index on the best rank.
    {
        // Looks at the whole history, not only the recent searches. MIN skips searches without a
        // rank, and checks never found are dropped by the outer condition, so their bestEver stays
        // unset.
        auto q = run(
            QStringLiteral("SELECT b.id, b.best, (SELECT MIN(z.started_at) FROM searches z"
                           " WHERE z.keyword = b.keyword AND z.popular = b.popular AND z.seller = b.seller"
                           " AND z.best_rank = b.best) AS reached"
                           " FROM (SELECT c.id, c.keyword, c.popular, c.seller, (SELECT MIN(y.best_rank)"
                           " FROM searches y WHERE y.keyword = c.keyword AND y.popular = c.popular"
                           " AND y.seller = c.seller) AS best FROM checks c WHERE ") +
                onlyThese + QStringLiteral(") b WHERE b.best IS NOT NULL"),
            ids);
        if (!q)
            return q.failure();
        while (q->next()) {
            CheckOverview &o = overviews[byId[q->value(0).toLongLong()]];
            o.bestEver = q->value(1).toInt();
            o.bestEverUtc = fromMs(q->value(2));
        }
    }

    // How the last search of each moved against the comparable one before it.
    QVariantList latestSeqs;
    std::map<qint64, std::size_t> byLatestSeq;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        CheckOverview &o = overviews[i];
        if (o.recent.empty())
            continue;
        // The points run from oldest to newest, so the last change is that of the newest search.
        o.change = ChangesAlong(o.recent, [](const SparkPoint &p) {
                       return SearchPoint{p.best, p.comparable};
                   }).back();
        latestSeqs << o.recent.back().seq;
        // Leads from the search back to its check, because the IN query further down returns rows
        // in no set order.
        byLatestSeq[o.recent.back().seq] = i;
    }
    // The comparable search before may lie further back than the searches read: asked for on its own.
    for (CheckOverview &o : overviews) {
        // Fewer than `recent` points means the check's whole history was read, so there is nothing
        // further back: with `recent` 30 and 12 points, no query is made.
        if (o.recent.empty() || int(o.recent.size()) < recent)
            continue;
        // The last point is left out, being the one that is compared.
        const bool comparableBefore = std::any_of(o.recent.begin(), o.recent.end() - 1,
                                                  [](const SparkPoint &p) { return p.comparable; });
        if (comparableBefore)
            continue;
        // Starts from the oldest point read, as those after it were just found not to be
        // comparable, and takes the nearest comparable one before it.
        auto before = run(
            QStringLiteral("SELECT s.best_rank FROM searches s WHERE s.keyword = ? AND s.popular = ?"
                           " AND s.seller = ? AND s.started_at < ? AND ") +
                ComparableSql(QStringLiteral("s")) + QStringLiteral(" ORDER BY s.started_at DESC LIMIT 1"),
            {o.listed.check.keyword(), o.listed.check.popular() ? 1 : 0, o.listed.check.seller(),
             o.recent.front().startedUtc.toMSecsSinceEpoch()});
        if (!before)
            return before.failure();
        // The outer optional says that an earlier search exists, the inner one whether it had a
        // rank; an earlier search without a rank is not the same as no earlier search. With no
        // row, the change worked out above stands.
        if (before->next())
            o.change = ChangeBetween(std::optional<std::optional<int>>(intOrNone(before->value(0))),
                                     o.recent.back().best, o.recent.back().comparable);
    }
    // The last searches whole: how they ended and why without an answer, their machine and ranks.
    if (!latestSeqs.isEmpty()) {
        auto q = run(
            QStringLiteral("SELECT seq, problem, machine, seller_ranks, started_at, outcome, suspect_pages,"
                           " best_rank, best_page, pages_read, pages_announced, COALESCE(visibility_curve, 1)"
                           " FROM searches WHERE seq IN (%1)")
                .arg(placeholders(std::size_t(latestSeqs.size()))),
            latestSeqs);
        if (!q)
            return q.failure();
        while (q->next()) {
            CheckOverview &o = overviews[byLatestSeq[q->value(0).toLongLong()]];
            o.problem = q->value(1).toString();
            TrendSearch s;
            s.seq = q->value(0).toLongLong();
            s.machine = q->value(2).toString();
            // The ranks are stored as one text: "3 17 52" gives 3, 17 and 52. Skipping empty parts
            // makes an empty text give no ranks instead of a single 0.
            for (const QString &rank : q->value(3).toString().split(u' ', Qt::SkipEmptyParts))
                s.ranks.push_back(rank.toInt());
            s.startedUtc = fromMs(q->value(4));
            s.end = SearchEndFromStored(q->value(5).toString());
            s.suspectPages = q->value(6).toInt();
            // The page is read only along with a rank, so a search that found nothing has no best
            // at all.
            if (const QVariant best = q->value(7); !best.isNull())
                s.best = ShopRank{best.toInt(), q->value(8).toInt()};
            s.pagesRead = q->value(9).toInt();
            s.pagesAnnounced = intOrNone(q->value(10));
            s.curve = q->value(11).toInt();
            o.latest = std::move(s);
        }
    }

    // An item is shown with its title as it last was: that of its row in the last search that found it.
    for (CheckOverview &o : overviews) {
        if (!o.listed.check.isItem())
            continue;
        // Goes from the newest point backwards and stops at the first with a rank; if none of
        // those read has one, latestTitle is left unset.
        const auto found = std::find_if(o.recent.rbegin(), o.recent.rend(),
                                        [](const SparkPoint &p) { return p.best.has_value(); });
        if (found == o.recent.rend())
            continue;
        auto title = rowTitle(found->seq, *found->best);
        if (!title)
            return title.failure();
        o.latestTitle = *title;
    }
    // The tracked shops in the same searches, each read from the index on the nick as one number a row.
    auto shops = trackedSince();
    if (!shops)
        return shops.failure();
    // Search → (check, position in recent), for one lookup a row.
    std::unordered_map<qint64, std::pair<std::size_t, std::size_t>> place;
    // The lowest search number in use bounds the queries on the ranks. If no check has searches it
    // stays at the maximum, which leaves `place` empty and every row unmatched.
    qint64 firstSeq = std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        place.reserve(place.size() + overviews[i].recent.size());
        for (std::size_t k = 0; k < overviews[i].recent.size(); ++k) {
            place.emplace(overviews[i].recent[k].seq, std::pair{i, k});
            firstSeq = std::min(firstSeq, overviews[i].recent[k].seq);
        }
    }
    for (const auto &[nick, since] : *shops) {
        // Per check, the shop's line, made when it shows in one of the check's searches.
        std::vector<CheckOverview::Shop> lines(overviews.size());
        // Search 7, rank 12, page 2 becomes 7 * 2^32 + 12 * 65536 + 2. Rank and page must each
        // stay below 65536, or they would spill into the part above them.
        auto rows =
            run(QStringLiteral("SELECT search_seq * 4294967296 + rank * 65536 + page AS packed FROM ranks"
                               " WHERE nick = ? AND search_seq >= ?"),
                {nick, firstSeq});
        if (!rows)
            return rows.failure();
        while (rows->next()) {
            const qint64 packed = rows->value(0).toLongLong();
            // Shifting by 32 bits leaves the search number. The query's lower bound also lets
            // through searches that are not among the recent ones; those are not in `place` and
            // are skipped.
            const auto at = place.find(packed >> 32);
            if (at == place.end())
                continue;
            const auto [check, position] = at->second;
            // A tracked shop that is the check's own seller gets no line beside itself.
            if (overviews[check].listed.check.seller() == nick)
                continue;
            CheckOverview::Shop &line = lines[check];
            // An empty `best` marks a line not made yet. It is sized to the recent points, so
            // position k in both is the same search, and searches where the shop does not show
            // stay without a rank.
            if (line.best.empty()) {
                line.nick = nick;
                line.trackedSinceUtc = since;
                line.best.resize(overviews[check].recent.size());
            }
            const int rank = int((packed >> 16) & 0xFFFF);
            std::optional<int> &best = line.best[position];
            // A shop can have several rows in one search; the lowest rank wins, in whatever order
            // they arrive.
            if (!best || rank < *best)
                best = rank;
        }
        for (std::size_t check = 0; check < lines.size(); ++check)
            if (!lines[check].best.empty())
                overviews[check].tracked.push_back(std::move(lines[check]));
    }

    QStringList nicks;
    for (const auto &shop : *shops)
        nicks << shop.first;
    // Needs `recent` filled for each check, as it picks the searches to compare from there.
    if (Done priced = readPrices(overviews, nicks); !priced)
        return priced.failure();
    return overviews;
}

// Gives a check either two priced searches, the earlier first, or none. It collects the pairs of
// all checks in `wanted`, fills them from shared queries, and moves them into the overviews at the
// end.
Done RankStore::readPrices(std::vector<CheckOverview> &overviews, const QStringList &tracked) {
    // Each check's last search, when comparable, and the comparable one before it among those read.
    struct Wanted {
        std::size_t check;
        WatchedSearch search;
        std::optional<int> best;
    };
    std::vector<Wanted> wanted;
    for (std::size_t i = 0; i < overviews.size(); ++i) {
        const std::vector<SparkPoint> &recent = overviews[i].recent;
        if (recent.size() < 2 || !recent.back().comparable)
            continue;
        // Starts one before the newest, so a search is never paired with itself.
        const auto before = std::find_if(recent.rbegin() + 1, recent.rend(),
                                         [](const SparkPoint &p) { return p.comparable; });
        if (before == recent.rend())
            continue;
        // The earlier search goes in first, and the final loop keeps that order.
        for (const SparkPoint *p : {&*before, &recent.back()})
            wanted.push_back({i, WatchedSearch{p->seq, p->startedUtc, true, std::nullopt, {}}, p->best});
    }
    // Their rows whose prices are compared: the check's best row and the tracked shops' rows, a part of the
    // searches at a time (a statement takes only so many values).
    std::unordered_map<qint64, std::size_t> bySeq;
    for (std::size_t k = 0; k < wanted.size(); ++k)
        bySeq.emplace(wanted[k].search.seq, k);
    constexpr std::size_t kPart = 200;
    // With 450 searches the parts are 0–199, 200–399 and 400–449. A pair may be split between two
    // parts, since each row finds its search through bySeq.
    for (std::size_t from = 0; from < wanted.size(); from += kPart) {
        const std::size_t to = std::min(wanted.size(), from + kPart);
        QVariantList values;
        QVariantList own;
        for (std::size_t k = from; k < to; ++k) {
            values << wanted[k].search.seq;
            // Search and rank become one value to match: search 7 at rank 12 is 7 * 65536 + 12 =
            // 458764. The SQL below builds the same number from its columns, so the two must
            // change together.
            if (wanted[k].best)
                own << wanted[k].search.seq * 65536 + *wanted[k].best;
        }
        // An empty list becomes a condition that is never true, as IN () with nothing in it is not
        // valid everywhere.
        const QString shops = tracked.isEmpty()
                                  ? QStringLiteral("0 = 1")
                                  : QStringLiteral("nick IN (%1)").arg(placeholders(tracked.size()));
        const QString owns = own.isEmpty() ? QStringLiteral("0 = 1")
                                           : QStringLiteral("search_seq * 65536 + rank IN (%1)")
                                                 .arg(placeholders(std::size_t(own.size())));
        // The values are bound by position: searches, then nicks, then own rows, as %1, %2 and %3
        // stand in the statement.
        for (const QString &nick : tracked)
            values << nick;
        values += own;
        auto rows = run(QStringLiteral("SELECT search_seq, rank, nick, title, price, link FROM ranks WHERE"
                                       " search_seq IN (%1) AND (%2 OR %3) ORDER BY search_seq, rank")
                            .arg(placeholders(to - from), shops, owns),
                        values);
        if (!rows)
            return rows.failure();
        while (rows->next()) {
            const auto at = bySeq.find(rows->value(0).toLongLong());
            if (at == bySeq.end())
                continue;
            Wanted &w = wanted[at->second];
            // Column 0 is the search number, so the kept row starts at 1.
            KeptRow row = KeptRowAt(*rows, 1);
            // Copied before the next step, which may move the row away: one row can be both the
            // check's best and a tracked shop's.
            if (w.best && row.rank == *w.best)
                w.search.own = row;
            if (tracked.contains(row.nick) && row.nick != overviews[w.check].listed.check.seller())
                w.search.rows.push_back(std::move(row));
        }
    }
    // Runs after the last part, when own and rows are complete; `wanted` is not used again.
    for (Wanted &w : wanted)
        overviews[w.check].priced.push_back(std::move(w.search));
    return {};
}

} // namespace shoprank
