// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the store's own files share: the scoped transaction and the SQL every query agrees on. Not for
// use outside store/.

#include "store/RankStore.h"
#include "store/Trend.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace shoprank {

// A write transaction that rolls back unless committed: a failure on any path leaves nothing half-done.
class RankStore::Transaction {
public:
    explicit Transaction(RankStore &store);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether it began; why not.
    const Done &begun() const { return m_begun; }
    Done commit();

private:
    RankStore &m_store;
    Done m_begun;
    bool m_open = false;
};

// The searches one can be compared with (IsComparable), in SQL; `table` names the searches table or an
// alias of it.
QString ComparableSql(const QString &table);

// A kept row read from five columns of `q` in this order — rank, nick, title, price, link — the first of
// them at `first`.
inline KeptRow KeptRowAt(const QSqlQuery &q, int first) {
    return {q.value(first).toInt(), q.value(first + 1).toString(), q.value(first + 2).toString(),
            q.value(first + 3).toString(), q.value(first + 4).toString()};
}

// "?, ?, ?" for `count` values.
inline QString placeholders(std::size_t count) {
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// A result's columns by their names, looked up once for the whole result.
class Columns {
public:
    Columns(const QSqlQuery &query, std::initializer_list<const char *> names);
    int operator[](std::size_t i) const { return m_index[i]; }

private:
    std::vector<int> m_index;
};

} // namespace shoprank
