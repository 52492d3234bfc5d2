// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One connection to the rank database, SQLite or PostgreSQL: its statements and transactions. What the
// callers do with it sits in classes of its own over it (SearchLog, CheckList, NoteBook, ...), each reading
// its own typed columns; RankStore opens a connection and hands them out.

#include "base/Result.h"
#include "store/StoreLimits.h"

#include <QSet>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace shoprank {

class StatementDeadline;

// One object is one connection, used from the thread that made it; it never moves (the classes over it
// hold it by reference).
class StoreConnection {
public:
    static constexpr int kKeptRanks = StoreLimits::kKeptRanks;
    static constexpr int kHighestRank = StoreLimits::kHighestRank;
    static constexpr int kTopShopsKept = StoreLimits::kTopShopsKept;

    // `connection`: the name Qt SQL knows the opened database by, removed with this object.
    StoreConnection(QString connection, QString name, Engine engine, std::chrono::seconds timeout);
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;
    ~StoreConnection();

    Engine engine() const { return m_engine; }
    const QString &name() const { return m_name; } // the file, or user@host:port/database
    QSqlDatabase db() const;
    // Bounds every statement of a PostgreSQL connection (PostgresWaits.h).
    void setDeadline(std::unique_ptr<StatementDeadline> deadline);

    // Runs `sql` with `values` bound in order; the query, or its own error in one line.
    Result<QSqlQuery> run(const QString &sql, const QVariantList &values = {});
    // Runs a prepared statement with its values bound, within the same bounds; `what` names it.
    Done exec(QSqlQuery &query, const QString &what);
    // `column`, a text, as an expression giving its UTF-8 bytes.
    QString bytesOf(const QString &column) const;

    // A write transaction that rolls back unless committed: a failure on any path leaves nothing half-done.
    // Inside another one it is part of it: the outer one commits or rolls back the whole.
    class Transaction {
    public:
        explicit Transaction(StoreConnection &connection);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        // Whether it began; why not.
        const Done &begun() const { return m_begun; }
        Done commit();

    private:
        StoreConnection &m_connection;
        Done m_begun;
        bool m_open = false;
    };
    // Runs `work` as one transaction: all that it changes is kept, or none of it when it fails.
    Done inOneTransaction(const std::function<Done()> &work);

    // The search being recorded on this connection, and the tracked shops as it started, so a page does
    // not read them again; forgotten when the tracked shops change.
    struct Recording {
        QString id;
        qint64 seq = 0;
        QSet<QString> tracked;
    };
    Recording recording;

private:
    QString m_connection;
    QString m_name;
    Engine m_engine = Engine::SQLite;
    std::chrono::seconds m_timeout{30};
    std::unique_ptr<StatementDeadline> m_deadline; // of a PostgreSQL connection's statements
    int m_transactionDepth = 0;                    // transactions open, the outermost one real
    bool m_innerFailed = false; // a transaction inside the real one ended without committing
};

} // namespace shoprank
