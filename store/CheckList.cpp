// SPDX-License-Identifier: GPL-3.0-or-later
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

// Without a value for `group` the whole list is read; a group that is given, even an empty one, is
// a filter on `group_name`. Ordering by id is what gives the order of adding, since a check that
// is added again keeps its row.
Result<std::vector<ListedCheck>> CheckList::listedChecks(const std::optional<QString> &group) {
    auto q =
        group ? m_c.run(QStringLiteral("SELECT id, keyword, popular, seller, device, group_name FROM checks"
                                       " WHERE group_name = ? ORDER BY id"),
                        {text(*group)})
              : m_c.run(QStringLiteral(
                    "SELECT id, keyword, popular, seller, device, group_name FROM checks ORDER BY id"));
    if (!q)
        return q.failure();
    // The places in `c` follow the order of the names given here, not the order of the SELECT, so
    // a column added to this list must go last or the indexes below must move with it.
    const Columns c(*q, {"id", "keyword", "popular", "seller", "device", "group_name"});
    std::vector<ListedCheck> checks;
    while (q->next())
        checks.push_back(
            {q->value(c[0]).toLongLong(), CheckAt(*q, c[1], c[2], c[3], c[4]), q->value(c[5]).toString()});
    return checks;
}

Result<qint64> CheckList::addCheck(const Check &check, const QString &group) {
    // The insert and the reading back of the number belong together. Each return before the commit
    // at the end leaves the transaction uncommitted.
    StoreConnection::Transaction transaction(m_c);
    if (!transaction.begun())
        return transaction.begun().failure();
    // On a conflict only the group is overwritten, so a listed check keeps its id and its first
    // `added_at`.
    auto added =
        m_c.run(QStringLiteral("INSERT INTO checks (keyword, popular, seller, device, group_name, added_at)"
                               " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (keyword, popular, seller, device)"
                               " DO UPDATE SET group_name = excluded.group_name"),
                CheckKeyValues(check) << text(group) << QDateTime::currentMSecsSinceEpoch());
    if (!added)
        return added.failure();
    // The number is looked up by the check's own key, because the statement above may have updated
    // an old row, and then there is no newly inserted id to ask for.
    auto id = m_c.run(QStringLiteral("SELECT id FROM checks WHERE ") + CheckKeySql(), CheckKeyValues(check));
    if (!id)
        return id.failure();
    if (!id->next())
        return Fail(QCoreApplication::translate("RankStore", "the check was not kept"));
    const qint64 number = id->value(0).toLongLong();
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return number;
}

// Unlike addCheck, a check that is already listed is left wholly alone, its group included. The
// checks go in together: a failure at any of them returns before the commit.
Result<int> CheckList::addChecks(const std::vector<Check> &checks, const QString &group) {
    StoreConnection::Transaction transaction(m_c);
    if (!transaction.begun())
        return transaction.begun().failure();
    int added = 0;
    for (const Check &check : checks) {
        auto done = m_c.run(
            QStringLiteral("INSERT INTO checks (keyword, popular, seller, device, group_name, added_at)"
                           " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
            CheckKeyValues(check) << text(group) << QDateTime::currentMSecsSinceEpoch());
        if (!done)
            return done.failure();
        // A row skipped by DO NOTHING affects no rows, so it is not counted: three checks of which
        // one is listed give 2. A check that stands twice in `checks` counts once for the same
        // reason.
        added += done->numRowsAffected() > 0 ? 1 : 0;
    }
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return added;
}

Result<int> CheckList::putChecks(const std::vector<ListedCheck> &checks) {
    StoreConnection::Transaction transaction(m_c);
    if (!transaction.begun())
        return transaction.begun().failure();
    int added = 0;
    // Prepared once and executed for each check, which spares parsing the same statement again in
    // a long list.
    QSqlQuery put(m_c.db());
    if (!put.prepare(
            QStringLiteral("INSERT INTO checks (keyword, popular, seller, device, group_name, added_at)"
                           " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (keyword, popular, seller, device)"
                           " DO UPDATE SET group_name = excluded.group_name")))
        return Fail(put.lastError().text());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The table is counted before and after, because an updated row counts as affected just like
    // an inserted one. With 10 checks listed and 4 put, one of them known, the counts are 10 and
    // 13 and the answer is 3. Both counts must stay inside the transaction.
    auto before = m_c.run(QStringLiteral("SELECT COUNT(*) FROM checks"));
    if (!before || !before->next())
        return before ? Fail(QStringLiteral("COUNT")) : before.failure();
    const qint64 had = before->value(0).toLongLong();
    for (const ListedCheck &l : checks) {
        // The values are bound by position: the four parts of the key first, then the group and
        // the time, as the column list has them. After each exec the positions begin at the first
        // placeholder again.
        const QVariantList values = CheckKeyValues(l.check) << text(l.group) << now;
        for (const QVariant &value : values)
            put.addBindValue(value);
        if (!put.exec())
            return Fail(put.lastError().text());
    }
    auto after = m_c.run(QStringLiteral("SELECT COUNT(*) FROM checks"));
    if (!after || !after->next())
        return after ? Fail(QStringLiteral("COUNT")) : after.failure();
    added = int(after->value(0).toLongLong() - had);
    if (Done committed = transaction.commit(); !committed)
        return committed.failure();
    return added;
}

// The key columns are unique together, so changing a check into one that another row already holds
// fails in the database and comes back as the failure.
Done CheckList::updateCheck(qint64 id, const Check &check, const QString &group) {
    auto done = m_c.run(QStringLiteral("UPDATE checks SET keyword = ?, popular = ?, seller = ?, device = ?, "
                                       "group_name = ? WHERE id = ?"),
                        CheckKeyValues(check) << text(group) << id);
    if (!done)
        return done.failure();
    // The databases count a row that matched even if its values stay the same, so zero means that
    // the id does not exist.
    if (done->numRowsAffected() == 0)
        return Fail(QCoreApplication::translate("RankStore", "there is no such check in the list"));
    return {};
}

// An id that is not in the list is no failure here, unlike in updateCheck: the check is gone
// either way.
Done CheckList::removeCheck(qint64 id) {
    auto done = m_c.run(QStringLiteral("DELETE FROM checks WHERE id = ?"), {id});
    if (!done)
        return done.failure();
    return {};
}

// An empty group name stands for a check in no group, so it is not offered as a group.
Result<QStringList> CheckList::groups() {
    auto q = m_c.run(
        QStringLiteral("SELECT DISTINCT group_name FROM checks WHERE group_name <> '' ORDER BY group_name"));
    if (!q)
        return q.failure();
    QStringList names;
    while (q->next())
        names << q->value(0).toString();
    return names;
}

Result<QSet<QString>> CheckList::trackedShops() {
    auto q = m_c.run(QStringLiteral("SELECT nick FROM tracked_shops"));
    if (!q)
        return q.failure();
    QSet<QString> nicks;
    while (q->next())
        nicks.insert(q->value(0).toString());
    return nicks;
}

// A shop that is tracked already keeps its first `since`; tracking it again does not restart the
// date.
Done CheckList::track(const QString &nick) {
    // `recording` is reset before the statement runs, so it is reset even if the statement then
    // fails. untrack does the same, and a new method that changes `tracked_shops` should keep to
    // it.
    m_c.recording = {};
    auto done = m_c.run(
        QStringLiteral("INSERT INTO tracked_shops (nick, since) VALUES (?, ?) ON CONFLICT DO NOTHING"),
        {text(nick), msUtc(QDateTime::currentDateTimeUtc())});
    if (!done)
        return done.failure();
    return {};
}

// Untracking a shop that is not tracked succeeds and changes nothing.
Done CheckList::untrack(const QString &nick) {
    m_c.recording = {};
    auto done = m_c.run(QStringLiteral("DELETE FROM tracked_shops WHERE nick = ?"), {text(nick)});
    if (!done)
        return done.failure();
    return {};
}

// Sorted by nick, which is also the order in which CheckSeries lays out the shops' lines when it
// takes them from here.
Result<std::vector<std::pair<QString, QDateTime>>> CheckList::trackedSince() {
    auto q = m_c.run(QStringLiteral("SELECT nick, since FROM tracked_shops ORDER BY nick"));
    if (!q)
        return q.failure();
    std::vector<std::pair<QString, QDateTime>> shops;
    while (q->next())
        shops.emplace_back(q->value(0).toString(), fromMs(q->value(1)));
    return shops;
}

} // namespace shoprank
