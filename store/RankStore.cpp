// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RankStore.h"

#include "base/Visibility.h"
#include "gbk/Gbk.h"
#include "store/PostgresWaits.h"
#include "store/StoreSql_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <libpq-fe.h>

namespace shoprank {

namespace {

// The schema, one step per version. A step never changes once released: a later version adds a step.
// Times are milliseconds since 1970 UTC.
std::vector<std::vector<QString>> migrations(const Dialect &dialect) {
    return {
        // 1: searches, their rows, the tracked shops.
        {
            QStringLiteral("CREATE TABLE searches (") + dialect.serialKey() +
                QStringLiteral(","
                               " id TEXT NOT NULL UNIQUE," // a UUID made when the search starts
                               " machine TEXT NOT NULL,"   // the host it ran on
                               " started_at BIGINT NOT NULL,"
                               " ended_at BIGINT," // empty while running, or when it never ended
                               " keyword TEXT NOT NULL,"
                               " popular INTEGER NOT NULL," // 1: the popular-items ordering
                               " seller TEXT NOT NULL,"
                               " pages_announced INTEGER," // the page total the last page read gave
                               " pages_read INTEGER NOT NULL DEFAULT 0,"
                               " suspect_pages INTEGER NOT NULL DEFAULT 0,"
                               " outcome TEXT,"      // how it ended; empty: interrupted
                               " best_rank INTEGER," // the seller's best rank; empty: not found
                               " best_page INTEGER," // and its page
                               " seller_ranks TEXT NOT NULL DEFAULT ''," // every rank of the seller, "5 47"
                               " sent INTEGER NOT NULL DEFAULT 0)"),     // copied to the shared store
            dialect.checkIndex(),
            QStringLiteral("CREATE INDEX searches_unsent ON searches (sent, started_at)"),
            QStringLiteral("CREATE TABLE ranks ("
                           " search_seq BIGINT NOT NULL REFERENCES searches (seq),"
                           " rank INTEGER NOT NULL,"
                           " page INTEGER NOT NULL,"
                           " nick TEXT NOT NULL,"
                           " title TEXT NOT NULL,"
                           " price TEXT NOT NULL,"
                           " link TEXT NOT NULL,"
                           " PRIMARY KEY (search_seq, rank))"),
            // Holds what a shop's line in the trend needs, so drawing it reads no row of the table.
            QStringLiteral("CREATE INDEX ranks_by_nick ON ranks (nick, search_seq, rank, page)"),
            QStringLiteral("CREATE TABLE tracked_shops (nick TEXT PRIMARY KEY, since BIGINT NOT NULL)"),
        },
        // 2: the list of checks, the shared settings, the seller's notes, and why a search failed.
        {
            QStringLiteral("CREATE TABLE checks (") + dialect.serialKey(QStringLiteral("id")) +
                QStringLiteral(","
                               " keyword TEXT NOT NULL,"
                               " popular INTEGER NOT NULL,"
                               " seller TEXT NOT NULL,"
                               " group_name TEXT NOT NULL DEFAULT '',"
                               " added_at BIGINT NOT NULL,"
                               " UNIQUE (keyword, popular, seller))"),
            QStringLiteral("CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE notes (") + dialect.serialKey() +
                QStringLiteral(","
                               " id TEXT NOT NULL UNIQUE," // a UUID, the same in every database
                               " machine TEXT NOT NULL,"
                               " noted_at BIGINT NOT NULL," // the time the note is about
                               " scope TEXT NOT NULL,"      // check, group or all
                               " keyword TEXT NOT NULL DEFAULT '',"
                               " popular INTEGER NOT NULL DEFAULT 0,"
                               " seller TEXT NOT NULL DEFAULT '',"
                               " group_name TEXT NOT NULL DEFAULT '',"
                               " text TEXT NOT NULL,"
                               " removed INTEGER NOT NULL DEFAULT 0," // kept, so that the shared copy follows
                               " sent INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("ALTER TABLE searches ADD COLUMN problem TEXT NOT NULL DEFAULT ''"),
        },
        // 3: each check's best rank and when it was first reached, found without reading all its searches:
        // the overview of a long list reads it for every check at once.
        {
            QStringLiteral("CREATE INDEX searches_by_best ON searches (keyword, popular, seller, best_rank, "
                           "started_at)"),
        },
        // 4: who held the first ranks of a search and at what price, read from the index alone: the market
        // around a keyword reads them for years of searches at once.
        {
            QStringLiteral("CREATE INDEX ranks_top ON ranks (search_seq, rank, nick, price)"),
        },
        // 5: the shops of each search's first ranks kept on the search (see Dialect::topShopsOf), filled in
        // for the searches already ended; and the visibility curve a search's score is read with, so a
        // later curve never changes a past figure. Every search before this one was scored with curve 1.
        [&] {
            std::vector<QString> step{
                QStringLiteral("ALTER TABLE searches ADD COLUMN top_shops TEXT"),
                QStringLiteral("ALTER TABLE searches ADD COLUMN visibility_curve INTEGER"),
                QStringLiteral("UPDATE searches SET top_shops = ") +
                    dialect.topShopsOf(QStringLiteral("searches.seq")) +
                    QStringLiteral(", visibility_curve = 1 WHERE ended_at IS NOT NULL"),
            };
            for (const QString &sql : dialect.checkIndexWithCurve())
                step.push_back(sql);
            return step;
        }(),
        // 6: the device a check searches on, computer or phone (every search and check before it was a
        // computer's); a keyword may be listed once for each. The indexes on the check take it in.
        [&] {
            std::vector<QString> step{
                QStringLiteral("ALTER TABLE searches ADD COLUMN device TEXT NOT NULL DEFAULT 'computer'")};
            for (const QString &sql : dialect.checksWithDevice())
                step.push_back(sql);
            return step;
        }(),
    };
}

QString newConnectionName() {
    return QStringLiteral("shoprank-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The connection Qt's PostgreSQL driver holds.
PGconn *connectionOf(const QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

Result<RankStore> RankStore::openSqlite(const QString &path, Opening opening) {
    if (opening == Opening::ReadOnly && !QFileInfo::exists(path))
        return Fail(QCoreApplication::translate("RankStore", "there is no rank database \"%1\" yet")
                        .arg(QDir::toNativeSeparators(path)));
    const QString connection = newConnectionName();
    RankStore store(std::make_unique<StoreConnection>(connection, QDir::toNativeSeparators(path),
                                                      Engine::SQLite, std::chrono::seconds(30)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    if (!db.isValid())
        return Fail(QCoreApplication::translate("RankStore",
                                                "the SQLite driver of Qt is missing (libqt6sql6-sqlite)"));
    db.setDatabaseName(path);
    // A busy database is waited for, not failed: the window and a scheduled run write at the same time.
    // A reader never makes the file.
    db.setConnectOptions(opening == Opening::ReadOnly
                             ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                             : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return Fail(oneLine(db.lastError(), QStringLiteral("opening")));
    // A database of a newer program is not touched at all, not even its journal mode.
    if (Done version = store.checkVersion(); !version)
        return version.failure();
    if (opening == Opening::ReadOnly)
        return store;
    // WAL lets readers and one writer work at once, and a commit survives the program being killed.
    // NORMAL syncs at checkpoints only: a power cut may lose the last page, never the file's consistency.
    // Years of searches make a file of some hundred megabytes: a larger page cache and reading it
    // through memory keep the trend of a keyword quick.
    for (const char *pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON",
          "PRAGMA cache_size = -32768", "PRAGMA mmap_size = 268435456"})
        if (auto done = store.m_c->run(QString::fromLatin1(pragma)); !done)
            return done.failure();
    if (Done migrated = store.migrate(); !migrated)
        return migrated.failure();
    return store;
}

Result<RankStore> RankStore::openPostgres(const PostgresPlace &place) {
    const QString connection = newConnectionName();
    RankStore store(std::make_unique<StoreConnection>(
        connection,
        QStringLiteral("%1@%2:%3/%4").arg(place.user, place.host).arg(place.port).arg(place.database),
        Engine::PostgreSQL, place.timeout));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!db.isValid())
        return Fail(QCoreApplication::translate("RankStore",
                                                "the PostgreSQL driver of Qt is missing (libqt6sql6-psql)"));
    db.setHostName(place.host);
    db.setPort(place.port);
    db.setDatabaseName(place.database);
    db.setUserName(place.user);
    // No password here: libpq reads it from ~/.pgpass, PGPASSFILE or PGPASSWORD, as every client does.
    // Every wait is bounded: the connection and log-in by connect_timeout; a peer that vanishes by the
    // keepalives and tcp_user_timeout; a statement or a lock held elsewhere by the server's own limits;
    // and a peer that stays connected but silent by the probe before the driver connects and a deadline on
    // each statement (PostgresWaits.h).
    const qint64 seconds = place.timeout.count();
    QString options =
        QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                       "keepalives_count=3;tcp_user_timeout=%4;"
                       "options='-c statement_timeout=%5 -c lock_timeout=%6'")
            .arg(std::min<qint64>(seconds, 10))
            .arg(std::min<qint64>(seconds, 10))
            .arg(std::max<qint64>(1, std::min<qint64>(seconds, 10) / 3))
            .arg(seconds * 1000)
            .arg(seconds * 1000)
            // A lock held elsewhere is said to be that, before the statement's own limit.
            .arg(std::max<qint64>(1, seconds - 1) * 1000);
    if (!place.sslmode.isEmpty())
        options += QStringLiteral(";sslmode=") + place.sslmode;
    db.setConnectOptions(options);
    // The driver asks the server a few things before it hands the connection out, without a deadline: a
    // server that logs in and then says nothing is found out first.
    if (Done answers = ProbePostgres(place); !answers)
        return answers.failure();
    if (!db.open())
        return Fail(oneLine(db.lastError(), QStringLiteral("connecting")));
    if (PGconn *pg = connectionOf(db))
        store.m_c->setDeadline(std::make_unique<StatementDeadline>(pg));
    if (Done version = store.checkVersion(); !version)
        return version.failure();
    if (Done migrated = store.migrate(); !migrated)
        return migrated.failure();
    return store;
}

Result<int> RankStore::schemaVersion() {
    auto version = m_c->run(Dialect{m_c->engine()}.readVersion());
    if (!version)
        return version.failure();
    const int v = version->next() ? version->value(0).toInt() : 0;
    if (v >= 0)
        return v;
    auto stored = m_c->run(QStringLiteral("SELECT MAX(version) FROM schema_version"));
    if (!stored)
        return stored.failure();
    return stored->next() ? stored->value(0).toInt() : 0;
}

std::optional<qint64> RankStore::outsideChanges() {
    if (m_c->engine() != Engine::SQLite)
        return std::nullopt;
    auto q = m_c->run(QStringLiteral("PRAGMA data_version"));
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toLongLong();
}

Done RankStore::checkVersion() {
    const Result<int> version = schemaVersion();
    if (!version)
        return version.failure();
    if (*version > kSchemaVersion)
        return Fail(QCoreApplication::translate(
                        "RankStore", "it was made by a newer ShopRank (schema %1; this one knows %2) "
                                     "and is left untouched")
                        .arg(*version)
                        .arg(kSchemaVersion));
    return {};
}

Done RankStore::migrate() {
    const Dialect dialect{m_c->engine()};
    const Result<int> before = schemaVersion();
    if (!before)
        return before.failure();
    if (*before == kSchemaVersion)
        return {};

    // Another program may be bringing the same database up to date: one does it, the other then finds it
    // done.
    StoreConnection::Transaction transaction(*m_c);
    if (!transaction.begun())
        return transaction.begun();
    for (const QString &lock : dialect.lockSchema())
        if (auto done = m_c->run(lock); !done)
            return done.failure();
    const Result<int> version = schemaVersion();
    if (!version)
        return version.failure();
    if (*version > kSchemaVersion)
        return checkVersion();
    const std::vector<std::vector<QString>> steps = migrations(dialect);
    for (int step = *version; step < kSchemaVersion; ++step) {
        for (const QString &sql : steps[std::size_t(step)])
            if (auto done = m_c->run(sql); !done)
                return done.failure();
        if (auto done = m_c->run(dialect.writeVersion(step + 1)); !done)
            return done.failure();
    }
    return transaction.commit();
}

Result<bool> RankStore::empty() {
    auto q = m_c->run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM searches)"));
    if (!q)
        return q.failure();
    return !(q->next() && q->value(0).toBool());
}

} // namespace shoprank
