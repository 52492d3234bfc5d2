/*
 * Keeps searches and their ranked rows in SQLite or PostgreSQL through Qt's SQL module. Opening
 * registers a uniquely named connection, refuses a schema newer than this program, migrates an
 * older one, and only then sets m_usable, which the public reads and writes test first. A search
 * is then written as beginSearch, recordPage for its pages, and endSearch, tied together by the id
 * the first returns. The methods look the connection up by name, and a failure is reported by the
 * return value with its words left in m_problem. Dialect holds the SQL that depends on the engine.
 */
#include "store/RankStore.h"

#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>
#include <QVariant>

namespace shoprank {

namespace {

// Where SQLite and PostgreSQL differ, and nowhere else.
struct Dialect {
    Engine engine;

    // SQLite takes the write lock at once, so two writers queue on the busy timeout instead of failing
    // when one of them upgrades a read to a write.
    QString beginWrite() const {
        return engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    }

    // SQLite keeps the schema version in the file's header; PostgreSQL in a table of its own.
    std::optional<int> readVersion(QSqlDatabase &db) const {
        QSqlQuery q(db);
        // A new SQLite file reports 0, and the PostgreSQL branch maps an empty table to 0 too, so
        // version 0 means "no schema yet" on both engines.
        if (engine == Engine::SQLite) {
            if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
                return std::nullopt;
            return q.value(0).toInt();
        }
        // Made here rather than in a migration step, because the version is asked before any step
        // has run. It also guarantees that the table lockSchema() names exists by the time
        // migrate() takes the lock.
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
            return std::nullopt;
        if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next())
            return std::nullopt;
        // MAX over an empty table still returns one row, holding NULL, so next() succeeds and the
        // null has to be told apart from a number.
        return q.value(0).isNull() ? 0 : q.value(0).toInt();
    }
    QString writeVersion(int version) const {
        // SQLite overwrites its single number, while PostgreSQL gains a row per step. After steps
        // 1 and 2 the table holds both, which is why readVersion() takes the maximum.
        return engine == Engine::SQLite
                   ? QStringLiteral("PRAGMA user_version = %1").arg(version)
                   : QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version);
    }
    // PostgreSQL serialises concurrent first starts on this lock; SQLite's write lock already does.
    QString lockSchema() const {
        // An empty string means there is nothing to run; migrate() tests for that before executing
        // it.
        return engine == Engine::SQLite ? QString()
                                        : QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE");
    }
};

// The schema, one step per version. A step never changes once released: a later version adds a step.
const std::vector<std::vector<QString>> &migrations() {
    // The entry at index n takes a database from version n to n + 1, so the order of the entries
    // is part of the stored format. Within a step the order counts as well: ranks refers to
    // searches, and an index needs its table.
    static const std::vector<std::vector<QString>> steps = {
        // 1: searches, their rows, the tracked shops.
        {
            QStringLiteral("CREATE TABLE searches ("
                           " id TEXT PRIMARY KEY,"      // a UUID made when the search starts
                           " machine TEXT NOT NULL,"    // the host it ran on
                           " started_at TEXT NOT NULL," // UTC, ISO 8601 with milliseconds
                           " ended_at TEXT,"            // empty while running, or when it never ended
                           " keyword TEXT NOT NULL,"
                           " popular INTEGER NOT NULL," // 1: the popular-items ordering
                           " seller TEXT NOT NULL,"
                           " pages_announced INTEGER," // the page total the last page read gave
                           " pages_read INTEGER NOT NULL DEFAULT 0,"
                           " suspect_pages INTEGER NOT NULL DEFAULT 0,"
                           " outcome TEXT,"                      // how it ended; empty: interrupted
                           " best_rank INTEGER,"                 // the seller's best rank; empty: not found
                           " sent INTEGER NOT NULL DEFAULT 0)"), // copied to the shared store
            QStringLiteral(
                "CREATE INDEX searches_by_check ON searches (keyword, popular, seller, started_at)"),
            QStringLiteral("CREATE INDEX searches_unsent ON searches (sent, started_at)"),
            QStringLiteral("CREATE TABLE ranks ("
                           " search_id TEXT NOT NULL REFERENCES searches (id),"
                           " rank INTEGER NOT NULL,"
                           " page INTEGER NOT NULL,"
                           " nick TEXT NOT NULL,"
                           " title TEXT NOT NULL,"
                           " price TEXT NOT NULL,"
                           " link TEXT NOT NULL,"
                           " PRIMARY KEY (search_id, rank))"),
            QStringLiteral("CREATE INDEX ranks_by_nick ON ranks (nick, search_id)"),
            QStringLiteral("CREATE TABLE tracked_shops (nick TEXT PRIMARY KEY, since TEXT NOT NULL)"),
        },
    };
    return steps;
}

// Converting to UTC with a fixed layout makes the text sort in time order, so started_at can be
// indexed and ordered as plain text.
QString isoUtc(const QDateTime &time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Page rows carry GBK bytes, while the database and the tracked nicks are QStrings; a nick must
// pass through here before it is compared or stored.
QString text(const std::string &gbk) {
    return FromGbk(gbk);
}

} // namespace

// These words are stored in searches.outcome, so rewording one would leave older rows with a
// different name for the same ending. importSearches writes one more, 'imported', which no
// SearchEnd value gives.
QString OutcomeName(SearchEnd why) {
    switch (why) {
    case SearchEnd::LastPage:
        return QStringLiteral("complete");
    case SearchEnd::Stopped:
        return QStringLiteral("stopped");
    case SearchEnd::NoResults:
        return QStringLiteral("no_results");
    case SearchEnd::BadPageCount:
        return QStringLiteral("bad_page_count");
    case SearchEnd::Failed:
        return QStringLiteral("failed");
    case SearchEnd::OtherPage:
        return QStringLiteral("other_page");
    }
    // Reached only by a value that matches no case. Leaving out a default label lets the compiler
    // warn when a new enumerator is not handled above.
    return QStringLiteral("failed");
}

// Starts from the members' default values and swaps, so the source is left with an empty
// connection name and its destructor has nothing to close.
RankStore::RankStore(RankStore &&other) noexcept {
    *this = std::move(other);
}

// Swapping keeps each connection name with exactly one owner. A connection this object already
// held passes to `other` and is closed when that object is destroyed, not at the assignment.
RankStore &RankStore::operator=(RankStore &&other) noexcept {
    if (this != &other) {
        std::swap(m_connection, other.m_connection);
        std::swap(m_name, other.m_name);
        std::swap(m_problem, other.m_problem);
        std::swap(m_engine, other.m_engine);
        std::swap(m_usable, other.m_usable);
        std::swap(m_created, other.m_created);
        std::swap(m_tracked, other.m_tracked);
        std::swap(m_trackedFor, other.m_trackedFor);
    }
    return *this;
}

// An empty name marks a store that owns no connection, such as one moved from.
RankStore::~RankStore() {
    if (m_connection.isEmpty())
        return;
    {
        // The handle lives in its own block because Qt wants no QSqlDatabase copy alive when
        // removeDatabase runs. The `false` keeps the lookup from opening a connection that is
        // closed.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

RankStore RankStore::openSqlite(const QString &path) {
    RankStore store;
    store.m_engine = Engine::SQLite;
    store.m_name = QDir::toNativeSeparators(path);
    // Qt replaces a connection registered under the same name, so a fresh UUID lets several stores
    // be open at once without taking each other's connection.
    store.m_connection = QStringLiteral("shoprank-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), store.m_connection);
    if (!db.isValid()) {
        store.m_problem = QCoreApplication::translate(
            "RankStore", "the SQLite driver of Qt is missing (libqt6sql6-sqlite)");
        return store;
    }
    db.setDatabaseName(path);
    // A busy database is waited for, not failed: the window and a scheduled run write at the same time.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    // The database name and connect options are read when opening, so they have to be set before
    // this call.
    if (!db.open()) {
        store.m_problem = db.lastError().text();
        return store;
    }
    // A database of a newer program is not touched at all, not even its journal mode.
    if (!store.checkVersion())
        return store;
    // WAL lets readers and one writer work at once, and a commit survives the program being killed.
    // NORMAL syncs at checkpoints only: a power cut may lose the last page, never the file's consistency.
    if (!store.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !store.exec(QStringLiteral("PRAGMA synchronous = NORMAL")) ||
        !store.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return store;
    store.m_usable = store.migrate();
    return store;
}

RankStore RankStore::openPostgres(const QString &host, int port, const QString &database, const QString &user,
                                  const QString &options) {
    RankStore store;
    store.m_engine = Engine::PostgreSQL;
    store.m_name = QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    store.m_connection = QStringLiteral("shoprank-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), store.m_connection);
    if (!db.isValid()) {
        store.m_problem = QCoreApplication::translate(
            "RankStore", "the PostgreSQL driver of Qt is missing (libqt6sql6-psql)");
        return store;
    }
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    // No password here: libpq reads it from ~/.pgpass, PGPASSFILE or PGPASSWORD, as every client does.
    db.setConnectOptions(options);
    if (!db.open()) {
        // The server's own words are preferred; the fuller Qt text serves when the server gave
        // none.
        store.m_problem = db.lastError().databaseText().trimmed();
        if (store.m_problem.isEmpty())
            store.m_problem = db.lastError().text();
        return store;
    }
    // The order matters: a refused version stops the && before migrate() can change the schema.
    store.m_usable = store.checkVersion() && store.migrate();
    return store;
}

// Returns false so that a caller can record the reason and give up in one statement.
bool RankStore::fail(const QString &what) {
    m_problem = what;
    return false;
}

bool RankStore::exec(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(sql))
        return fail(q.lastError().text());
    return true;
}

bool RankStore::beginWrite() {
    return exec(Dialect{m_engine}.beginWrite());
}

bool RankStore::commit() {
    return exec(QStringLiteral("COMMIT"));
}

// The result is ignored and m_problem left alone, so the error that caused the rollback is still
// the one reported.
void RankStore::rollback() {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(QStringLiteral("ROLLBACK"));
}

// Gives true for an older schema as well, since migrate() will raise it; only a newer one, or a
// version that cannot be read, is refused.
bool RankStore::checkVersion() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const auto version = Dialect{m_engine}.readVersion(db);
    if (!version)
        return fail(db.lastError().text());
    if (*version > kSchemaVersion)
        return fail(QCoreApplication::translate(
                        "RankStore",
                        "it was made by a newer ShopRank (schema %1; this one knows %2) and is left "
                        "untouched")
                        .arg(*version)
                        .arg(kSchemaVersion));
    return true;
}

bool RankStore::migrate() {
    const Dialect dialect{m_engine};
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const auto before = dialect.readVersion(db);
    if (!before)
        return fail(db.lastError().text());
    // The usual opening ends here without taking a write lock, so it need not wait for another
    // writer.
    if (*before == kSchemaVersion)
        return true;

    // Another program may be bringing the same database up to date: one does it, the other then finds it
    // done.
    if (!beginWrite())
        return false;
    if (const QString lock = dialect.lockSchema(); !lock.isEmpty() && !exec(lock)) {
        rollback();
        return false;
    }
    // The version read before the lock may be out of date. If two programs both read 0, the second
    // waits for the first to commit, reads the new version here, and its loop has no step left to
    // run.
    const auto version = dialect.readVersion(db);
    if (!version) {
        rollback();
        return fail(db.lastError().text());
    }
    // A newer program may have migrated while this one waited. Once the lock is released,
    // checkVersion() reads the version again and words the refusal.
    if (*version > kSchemaVersion) {
        rollback();
        return checkVersion();
    }
    for (int step = *version; step < kSchemaVersion; ++step) {
        for (const QString &sql : migrations()[std::size_t(step)]) {
            if (!exec(sql)) {
                const QString problem = m_problem;
                rollback();
                return fail(problem);
            }
        }
        // Written in the same transaction as the step's tables, so a rollback undoes both and a
        // stored version never stands for a half-applied step.
        if (!exec(dialect.writeVersion(step + 1))) {
            rollback();
            return false;
        }
    }
    if (!commit())
        return false;
    // Uses the version read under the lock, so of two programs starting together on an empty
    // database only the one that built the schema counts as its creator.
    m_created = *version == 0;
    return true;
}

// Inserts the row that recordPage's ranks refer to, so it must come first. ended_at and outcome
// stay NULL until endSearch, which is how an interrupted search can be recognised.
std::optional<QString> RankStore::beginSearch(const SearchKey &key, const QDateTime &startedUtc) {
    if (!m_usable)
        return std::nullopt;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO searches (id, machine, started_at, keyword, popular, seller)"
                             " VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(QSysInfo::machineHostName());
    q.addBindValue(isoUtc(startedUtc));
    q.addBindValue(key.keyword);
    q.addBindValue(key.popular ? 1 : 0);
    q.addBindValue(key.seller);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    // Read once here and reused for the pages of this search; m_trackedFor records which search
    // the set belongs to.
    m_tracked = trackedShops();
    m_trackedFor = id;
    return id;
}

bool RankStore::recordPage(const QString &searchId, const RankedPage &page) {
    if (!m_usable)
        return false;
    // True when another search was begun in between, or when track() or untrack() cleared the id;
    // the set is then read again, before the transaction starts.
    if (m_trackedFor != searchId) {
        m_tracked = trackedShops();
        m_trackedFor = searchId;
    }
    if (!beginWrite())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery row(db);
    // The key is (search_id, rank), so a rank that turns up twice in one search keeps its first
    // row and the later one is dropped without an error.
    row.prepare(QStringLiteral("INSERT INTO ranks (search_id, rank, page, nick, title, price, link)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    std::optional<int> best;
    for (const RankedRow &r : page.rows) {
        const QString nick = text(r.nick);
        // With kKeptRanks at 100, rank 100 is kept for any shop, and rank 101 only for the seller
        // or a tracked shop. The skip must come before the first addBindValue, or values would be
        // left bound for the next row.
        if (r.rank > kKeptRanks && !r.sellers && !m_tracked.contains(nick))
            continue;
        if (r.sellers && (!best || r.rank < *best))
            best = r.rank;
        row.addBindValue(searchId);
        row.addBindValue(r.rank);
        row.addBindValue(page.page);
        row.addBindValue(nick);
        row.addBindValue(text(r.title));
        row.addBindValue(text(r.price));
        row.addBindValue(text(r.link));
        if (!row.exec()) {
            const QString problem = row.lastError().text();
            rollback();
            return fail(problem);
        }
    }
    QSqlQuery search(db);
    // Each page overwrites pages_announced but adds to the two counters. For best_rank, a stored
    // 40 and a page's 12 give 12, and a later page's 57 leaves the 12.
    search.prepare(QStringLiteral("UPDATE searches SET pages_read = pages_read + 1, pages_announced = ?,"
                                  " suspect_pages = suspect_pages + ?,"
                                  " best_rank = CASE WHEN best_rank IS NULL OR best_rank > ? THEN ?"
                                  " ELSE best_rank END WHERE id = ?"));
    search.addBindValue(page.pageCount);
    search.addBindValue(page.suspect ? 1 : 0);
    // A page without the seller binds NULL. The comparison with NULL is then not true, so CASE
    // falls to ELSE and keeps the stored rank; if none was stored, it stays NULL.
    const QVariant bestValue = best ? QVariant(*best) : QVariant(QMetaType::fromType<int>());
    search.addBindValue(bestValue);
    search.addBindValue(bestValue);
    search.addBindValue(searchId);
    if (!search.exec()) {
        const QString problem = search.lastError().text();
        rollback();
        return fail(problem);
    }
    // The rows and the counters become visible together, so pages_read does not count a page whose
    // rows were lost.
    return commit();
}

bool RankStore::endSearch(const QString &searchId, SearchEnd why, const QDateTime &endedUtc) {
    if (!m_usable)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A single UPDATE is atomic by itself and needs no explicit transaction. An id that matches no
    // search changes nothing and still gives true.
    q.prepare(QStringLiteral("UPDATE searches SET ended_at = ?, outcome = ? WHERE id = ?"));
    q.addBindValue(isoUtc(endedUtc));
    q.addBindValue(OutcomeName(why));
    q.addBindValue(searchId);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

QSet<QString> RankStore::trackedShops() {
    QSet<QString> nicks;
    if (!m_usable)
        return nicks;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT nick FROM tracked_shops")))
        return nicks;
    while (q.next())
        nicks.insert(q.value(0).toString());
    return nicks;
}

bool RankStore::track(const QString &nick) {
    if (!m_usable)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A shop already tracked keeps its first `since`, and the call still succeeds.
    q.prepare(QStringLiteral("INSERT INTO tracked_shops (nick, since) VALUES (?, ?) ON CONFLICT DO NOTHING"));
    q.addBindValue(nick);
    q.addBindValue(isoUtc(QDateTime::currentDateTimeUtc()));
    // Makes the next recordPage read the list again, so a shop added during a search is kept from
    // that page on; pages already recorded gain no rows.
    m_trackedFor.clear();
    return q.exec() || fail(q.lastError().text());
}

bool RankStore::untrack(const QString &nick) {
    if (!m_usable)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM tracked_shops WHERE nick = ?"));
    q.addBindValue(nick);
    // As in track(): a running search stops keeping this shop's lower rows from its next page,
    // while rows already stored stay.
    m_trackedFor.clear();
    return q.exec() || fail(q.lastError().text());
}

// The whole list is one transaction, so one failing row drops the entire import. Ids are made anew
// on each call, so importing the same list twice stores it twice.
bool RankStore::importSearches(const std::vector<ImportedSearch> &searches) {
    if (!m_usable)
        return false;
    if (!beginWrite())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery search(db);
    search.prepare(QStringLiteral("INSERT INTO searches (id, machine, started_at, ended_at, keyword, popular,"
                                  " seller, pages_announced, pages_read, outcome, best_rank)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, NULL, 0, 'imported', ?)"));
    QSqlQuery rank(db);
    rank.prepare(QStringLiteral("INSERT INTO ranks (search_id, rank, page, nick, title, price, link)"
                                " VALUES (?, ?, ?, ?, '', '', '') ON CONFLICT DO NOTHING"));
    for (const ImportedSearch &s : searches) {
        // A search without ranks is left out, which also makes front() below valid.
        if (s.ranks.empty())
            continue;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The ranks may come in any order: 34, 12, 57 gives 12.
        int best = s.ranks.front().rank;
        for (const auto &r : s.ranks)
            best = std::min(best, r.rank);
        search.addBindValue(id);
        search.addBindValue(QSysInfo::machineHostName());
        search.addBindValue(isoUtc(s.startedUtc));
        // An imported search carries a single time, so it is stored as both start and end; with
        // ended_at filled it does not look like a search still running.
        search.addBindValue(isoUtc(s.startedUtc));
        search.addBindValue(s.key.keyword);
        search.addBindValue(s.key.popular ? 1 : 0);
        search.addBindValue(s.key.seller);
        search.addBindValue(best);
        if (!search.exec()) {
            const QString problem = search.lastError().text();
            rollback();
            return fail(problem);
        }
        for (const auto &r : s.ranks) {
            rank.addBindValue(id);
            rank.addBindValue(r.rank);
            rank.addBindValue(r.page);
            // Imported ranks are all the seller's own, so the nick comes from the check; title,
            // price and link are stored as empty text because their columns are NOT NULL.
            rank.addBindValue(s.key.seller);
            if (!rank.exec()) {
                const QString problem = rank.lastError().text();
                rollback();
                return fail(problem);
            }
        }
    }
    return commit();
}

} // namespace shoprank
