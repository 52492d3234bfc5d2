// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreSync.h"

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

namespace {

// Copies unsent notes, then unsent searches, from the local store to the shared one, and marks
// each as sent locally. A search and its ranks go in one shared transaction, and the local mark
// follows only after its commit. A break between the two leads to a second sending, which the
// conflict clauses on the id absorb. Local sequence numbers are not copied: the shared store
// numbers the search itself, and the ranks are stored under that number.
constexpr qint64 kRunningFor = 6LL * 3600 * 1000; // a search unended for longer was interrupted

// The columns of a search as both stores keep them, copied by name; the first six never change once a
// search has begun.
constexpr const char *kSearchColumns[] = {
    "id",        "machine",         "started_at", "keyword",       "popular",          "seller",
    "ended_at",  "pages_announced", "pages_read", "suspect_pages", "outcome",          "best_rank",
    "best_page", "seller_ranks",    "problem",    "top_shops",     "visibility_curve", "device"};
// Counts "id" to "seller" in the list above. Columns from this position on are overwritten when a
// search is sent again, so the order of that list matters.
constexpr std::size_t kFixedColumns = 6;
constexpr const char *kRowColumns[] = {"rank", "page", "nick", "title", "price", "link"};
// The columns of a note as both stores keep them; a note changes only by being removed.
constexpr const char *kNoteColumns[] = {"id",      "machine", "noted_at",   "scope", "keyword",
                                        "popular", "seller",  "group_name", "text",  "removed"};

// Repeats `each` once per name with %c replaced, separated by commas: for rank and page, "%c"
// gives "rank, page" and "?" gives "?, ?". Column lists and placeholders built from the same array
// therefore match in number.
QString joined(const char *const *names, std::size_t count, const QString &each) {
    QStringList parts;
    for (std::size_t i = 0; i < count; ++i)
        parts << QString(each).replace(QStringLiteral("%c"), QLatin1String(names[i]));
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Uses the same condition as the SELECT in sendUnsentTo, so the two have to change together. A
// search without an end counts once it began more than 21,600,000 ms ago.
Result<int> StoreSync::unsentCount() {
    auto q =
        m_c.run(QStringLiteral("SELECT COUNT(*) FROM searches WHERE sent = 0 AND (ended_at IS NOT NULL OR"
                               " started_at < ?)"),
                {QDateTime::currentMSecsSinceEpoch() - kRunningFor});
    if (!q)
        return q.failure();
    return q->next() ? q->value(0).toInt() : 0;
}

StoreSync::Sent StoreSync::sendUnsentTo(StoreConnection &shared, const std::function<bool()> &stop) {
    Sent result;
    // The notes first: a few lines, which the searches after them might keep waiting.
    if (!sendNotesTo(shared, result)) {
        // No search was tried, so all of them are still waiting. If the count fails too, this
        // reads 0 while the problem is still reported.
        result.left = unsentCount().valueOr(0);
        return result;
    }
    const std::size_t columns = std::size(kSearchColumns);
    auto unsent = m_c.run(
        QStringLiteral("SELECT seq, ") + joined(kSearchColumns, columns, QStringLiteral("%c")) +
            QStringLiteral(" FROM searches WHERE sent = 0 AND (ended_at IS NOT NULL OR started_at < ?)"
                           " ORDER BY started_at, seq"),
        {QDateTime::currentMSecsSinceEpoch() - kRunningFor});
    if (!unsent) {
        result.problem = unsent.reason();
        result.localFailure = true;
        return result;
    }
    const QSqlRecord record = unsent->record();
    // The searches are copied out in full before the loop updates the same table. Their ranks, the
    // larger part, are read one search at a time.
    std::vector<QVariantMap> searches;
    while (unsent->next()) {
        QVariantMap search;
        for (int i = 0; i < record.count(); ++i)
            search.insert(record.fieldName(i), unsent->value(i));
        searches.push_back(std::move(search));
    }

    // Sent before (the mark was lost to a crash), or sent while it was still running: the shared copy is
    // brought up to date, never doubled.
    QStringList updates;
    // `excluded` is the row the INSERT offered, so the local value replaces the shared one, as in
    // "ended_at = excluded.ended_at".
    for (std::size_t i = kFixedColumns; i < columns; ++i)
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(kSearchColumns[i]));
    // DO UPDATE also matters for RETURNING: it yields the seq of a search that was already there,
    // where DO NOTHING would return no row.
    const QString insertSearch =
        QStringLiteral("INSERT INTO searches (") + joined(kSearchColumns, columns, QStringLiteral("%c")) +
        QStringLiteral(", sent) VALUES (") + joined(kSearchColumns, columns, QStringLiteral("?")) +
        QStringLiteral(", 1) ON CONFLICT (id) DO UPDATE SET ") + updates.join(QStringLiteral(", ")) +
        QStringLiteral(" RETURNING seq");
    const QString readRows = QStringLiteral("SELECT ") +
                             joined(kRowColumns, std::size(kRowColumns), QStringLiteral("%c")) +
                             QStringLiteral(" FROM ranks WHERE search_seq = ?");

    for (std::size_t i = 0; i < searches.size(); ++i) {
        const QVariantMap &s = searches[i];
        // Includes the current search, which is not sent yet: with 5 searches, i = 2 leaves 3.
        // Each early return below then reports the right number.
        result.left = int(searches.size() - i);
        if (stop && stop()) {
            result.stopped = true;
            return result;
        }
        auto failed = [&](const QString &problem, bool local) {
            result.problem = problem;
            result.localFailure = local;
            return result;
        };
        // Read before the shared transaction opens, so that it is not held open during the local
        // read.
        auto rows = m_c.run(readRows, {s.value(QStringLiteral("seq"))});
        if (!rows)
            return failed(rows.reason(), true);
        std::vector<QVariantList> ranks;
        const Columns c(*rows, {"rank", "page", "nick", "title", "price", "link"});
        while (rows->next()) {
            QVariantList row;
            for (std::size_t k = 0; k < std::size(kRowColumns); ++k)
                row << rows->value(c[k]);
            ranks.push_back(std::move(row));
        }

        // Ends with each turn of the loop. A return before the commit rolls it back, so the shared
        // store keeps no search without its ranks.
        StoreConnection::Transaction transaction(shared);
        if (!transaction.begun())
            return failed(transaction.begun().reason(), false);
        QVariantList values;
        for (const char *column : kSearchColumns)
            values << s.value(QLatin1String(column));
        auto stored = shared.run(insertSearch, values);
        if (!stored)
            return failed(stored.reason(), false);
        if (!stored->next())
            return failed(
                QCoreApplication::translate("RankStore", "the shared store gave no number for the search"),
                false);
        const QVariant sharedSeq = stored->value(0);
        // All rows of the search in one statement: one round trip to the server, not one per row.
        if (!ranks.empty()) {
            QString sql = QStringLiteral("INSERT INTO ranks (search_seq, ") +
                          joined(kRowColumns, std::size(kRowColumns), QStringLiteral("%c")) +
                          QStringLiteral(") VALUES ");
            QVariantList all;
            // Each row takes seven placeholders, the shared number and the six row columns, so two
            // rows bind 14 values. A column added to kRowColumns needs one more "?" in both texts.
            for (std::size_t r = 0; r < ranks.size(); ++r) {
                sql += r == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?)")
                              : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?)");
                all << sharedSeq << ranks[r];
            }
            // On a second sending, rows that clash with stored ones are passed over and the others
            // are added.
            sql += QStringLiteral(" ON CONFLICT DO NOTHING");
            if (auto inserted = shared.run(sql, all); !inserted)
                return failed(inserted.reason(), false);
        }
        if (Done committed = transaction.commit(); !committed)
            return failed(committed.reason(), false);
        // Marking before the commit could lose a search that the shared store never kept. If this
        // update fails, the search is only sent again.
        if (auto marked = m_c.run(QStringLiteral("UPDATE searches SET sent = 1 WHERE seq = ?"),
                                  {s.value(QStringLiteral("seq"))});
            !marked)
            return failed(marked.reason(), true);
        ++result.sent;
    }
    // The last turn of the loop left this at 1.
    result.left = 0;
    return result;
}

bool StoreSync::sendNotesTo(StoreConnection &shared, Sent &result) {
    const std::size_t columns = std::size(kNoteColumns);
    auto unsent = m_c.run(QStringLiteral("SELECT ") + joined(kNoteColumns, columns, QStringLiteral("%c")) +
                          QStringLiteral(" FROM notes WHERE sent = 0 ORDER BY seq"));
    if (!unsent) {
        result.problem = unsent.reason();
        result.localFailure = true;
        return false;
    }
    std::vector<QVariantList> notes;
    while (unsent->next()) {
        QVariantList note;
        // Values stay in the order of kNoteColumns, which is also the order of the placeholders,
        // so the list is bound as it stands.
        for (int i = 0; i < int(columns); ++i)
            note << unsent->value(i);
        notes.push_back(std::move(note));
    }
    // Sent before, or removed since: the shared copy follows, never doubled.
    const QString insert =
        QStringLiteral("INSERT INTO notes (") + joined(kNoteColumns, columns, QStringLiteral("%c")) +
        QStringLiteral(", sent) VALUES (") + joined(kNoteColumns, columns, QStringLiteral("?")) +
        QStringLiteral(", 1) ON CONFLICT (id) DO UPDATE SET removed = excluded.removed");
    // Relies on "removed" being the last column, index 9 of ten, as note[0] below relies on "id"
    // being the first.
    constexpr std::size_t kRemoved = std::size(kNoteColumns) - 1;
    // Each note is stored and marked on its own. A failure ends the loop, and the notes before it
    // stay sent.
    for (const QVariantList &note : notes) {
        if (auto stored = shared.run(insert, note); !stored) {
            result.problem = stored.reason();
            return false;
        }
        // A note removed while it was being sent stays unsent, so that its removal goes too.
        if (auto marked = m_c.run(QStringLiteral("UPDATE notes SET sent = 1 WHERE id = ? AND removed = ?"),
                                  {note[0], note[kRemoved]});
            !marked) {
            result.problem = marked.reason();
            result.localFailure = true;
            return false;
        }
        ++result.notesSent;
    }
    return true;
}

} // namespace shoprank
