// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreConnection.h"

#include "store/PostgresWaits.h"
#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace shoprank {

// Runs statements on one named Qt SQL connection and turns driver errors and missed deadlines into
// one-line failures. Statements run between arming and disarming the deadline, when one is set.
// Transactions nest through a depth counter on the connection: only the outermost sends the begin,
// COMMIT or ROLLBACK, and an inner one that ends uncommitted leaves a flag that turns the outer
// commit into a rollback.
StoreConnection::StoreConnection(QString connection, QString name, Engine engine,
                                 std::chrono::seconds timeout)
    : m_connection(std::move(connection)), m_name(std::move(name)), m_engine(engine), m_timeout(timeout) {}

StoreConnection::~StoreConnection() {
    // Its thread watches the connection: it goes before the connection does.
    m_deadline.reset();
    if (m_connection.isEmpty())
        return;
    {
        // The handle sits in a block of its own because removeDatabase() needs every QSqlDatabase
        // copy and query of the connection gone first. The false stops the lookup from opening a
        // closed connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase StoreConnection::db() const {
    return QSqlDatabase::database(m_connection, false);
}

void StoreConnection::setDeadline(std::unique_ptr<StatementDeadline> deadline) {
    m_deadline = std::move(deadline);
}

QString StoreConnection::bytesOf(const QString &column) const {
    return Dialect{m_engine}.bytesOf(column);
}

Result<QSqlQuery> StoreConnection::run(const QString &sql, const QVariantList &values) {
    QSqlQuery q(db());
    // Has to be set before the statement is prepared or run. Callers can then only step forward
    // through the result.
    q.setForwardOnly(true);
    // A statement on a PostgreSQL server may take a little longer than the server's own limit on it.
    if (m_deadline)
        m_deadline->arm(m_timeout + std::chrono::seconds(2));
    // A statement without values runs as it stands: PostgreSQL prepares no BEGIN, COMMIT or CREATE.
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant &value : values)
            q.addBindValue(value);
        ok = q.exec();
    }
    // Asked before `ok` is looked at, so a statement cut off by the deadline is reported as
    // unanswered and not in the driver's words. With a timeout of 30 the deadline is armed for 32
    // seconds, and the message says 30.
    if (m_deadline && m_deadline->disarm())
        return Fail(QCoreApplication::translate("RankStore", "no answer within %1 s").arg(m_timeout.count()));
    if (!ok)
        return Fail(oneLine(q.lastError(), statementName(sql)));
    return q;
}

Done StoreConnection::exec(QSqlQuery &query, const QString &what) {
    // A statement on a PostgreSQL server may take a little longer than the server's own limit on it.
    if (m_deadline)
        m_deadline->arm(m_timeout + std::chrono::seconds(2));
    const bool ok = query.exec();
    if (m_deadline && m_deadline->disarm())
        return Fail(QCoreApplication::translate("RankStore", "no answer within %1 s").arg(m_timeout.count()));
    if (!ok)
        return Fail(oneLine(query.lastError(), what));
    return {};
}

StoreConnection::Transaction::Transaction(StoreConnection &connection) : m_connection(connection) {
    if (m_connection.m_transactionDepth == 0) {
        const auto begun = m_connection.run(Dialect{m_connection.m_engine}.beginWrite());
        if (!begun) {
            // The depth stays at 0 and m_open stays false, so the destructor has nothing to undo.
            m_begun = begun.failure();
            return;
        }
        // A flag left by an earlier transaction must not fail this one.
        m_connection.m_innerFailed = false;
    }
    ++m_connection.m_transactionDepth;
    m_open = true;
}

StoreConnection::Transaction::~Transaction() {
    if (!m_open)
        return;
    // An inner transaction, taking the depth from 2 to 1, sends nothing: a ROLLBACK here would
    // also end the outer one.
    if (--m_connection.m_transactionDepth == 0)
        (void)m_connection.run(QStringLiteral("ROLLBACK"));
    else
        m_connection.m_innerFailed = true;
}

Done StoreConnection::Transaction::commit() {
    if (!m_begun)
        return m_begun;
    // Cleared first, so the destructor does not lower the depth a second time.
    m_open = false;
    if (--m_connection.m_transactionDepth > 0)
        return {};
    // Catches an inner failure even when the code around it ignored the result.
    if (m_connection.m_innerFailed) {
        (void)m_connection.run(QStringLiteral("ROLLBACK"));
        return Fail(
            QCoreApplication::translate("RankStore", "a part of the change failed: nothing was kept"));
    }
    const auto done = m_connection.run(QStringLiteral("COMMIT"));
    if (!done)
        return done.failure();
    return {};
}

Done StoreConnection::inOneTransaction(const std::function<Done()> &work) {
    Transaction transaction(*this);
    if (!transaction.begun())
        return transaction.begun();
    // Returning here leaves the undoing to the destructor.
    if (Done done = work(); !done)
        return done;
    return transaction.commit();
}

} // namespace shoprank
