#include "store/SharedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace shoprank {

namespace {

constexpr qint64 kRunningFor = 6LL * 3600 * 1000; // a search unended for longer was interrupted

} // namespace

QString SharedAddress::text() const {
    QString url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    if (!sslmode.isEmpty())
        url += QStringLiteral("?sslmode=") + sslmode;
    return url;
}

std::variant<SharedAddress, QString> ParseSharedAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QStringLiteral("postgresql") && url.scheme() != QStringLiteral("postgres")))
        return QCoreApplication::translate(
                   "SharedStore", "\"%1\" is no address of the form postgresql://user@host:port/dbname")
            .arg(text);
    if (!url.password().isEmpty())
        return QCoreApplication::translate("SharedStore",
                                           "the address holds a password; put it in ~/.pgpass (or "
                                           "PGPASSFILE, PGPASSWORD) instead");
    SharedAddress address;
    address.user = url.userName();
    address.host = url.host();
    address.port = url.port(5432);
    address.database = url.path().mid(1);
    if (address.user.isEmpty() || address.host.isEmpty() || address.database.isEmpty() ||
        address.database.contains(u'/'))
        return QCoreApplication::translate(
                   "SharedStore", "\"%1\" is no address of the form postgresql://user@host:port/dbname")
            .arg(text);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems()) {
        if (key != QStringLiteral("sslmode"))
            return QCoreApplication::translate("SharedStore", "the address takes no \"%1\"; only sslmode")
                .arg(key);
        static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                       QStringLiteral("prefer"),    QStringLiteral("require"),
                                       QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modes.contains(value))
            return QCoreApplication::translate("SharedStore", "sslmode is one of %1; not \"%2\"")
                .arg(modes.join(QStringLiteral(", ")), value);
        address.sslmode = value;
    }
    return address;
}

std::optional<QString> ConfiguredSharedAddress(const QString &dataFolder) {
    QFile file(QDir(dataFolder).filePath(QStringLiteral("shoprank.conf")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'#') || !line.contains(u'='))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (key == QStringLiteral("central")) {
            const QString value = line.section(u'=', 1).trimmed();
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        }
    }
    return std::nullopt;
}

RankStore OpenSharedStore(const SharedAddress &address, std::chrono::seconds connectTimeout) {
    QString options = QStringLiteral("connect_timeout=%1").arg(connectTimeout.count());
    if (!address.sslmode.isEmpty())
        options += QStringLiteral(";sslmode=") + address.sslmode;
    return RankStore::openPostgres(address.host, address.port, address.database, address.user, options);
}

SyncResult SendUnsent(RankStore &local, RankStore &shared) {
    SyncResult result;
    if (!local.usable()) {
        result.problem = local.problem();
        return result;
    }
    if (!shared.usable()) {
        result.problem = shared.problem();
    }
    QSqlDatabase from = QSqlDatabase::database(local.connectionName(), false);
    QSqlQuery unsent(from);
    unsent.prepare(QStringLiteral(
        "SELECT seq, id, machine, started_at, ended_at, keyword, popular, seller, pages_announced, "
        "pages_read,"
        " suspect_pages, outcome, best_rank, best_page, seller_ranks FROM searches"
        " WHERE sent = 0 AND (ended_at IS NOT NULL OR started_at < ?) ORDER BY started_at, seq"));
    unsent.addBindValue(QDateTime::currentMSecsSinceEpoch() - kRunningFor);
    if (!unsent.exec()) {
        result.problem = unsent.lastError().text();
        return result;
    }
    std::vector<std::vector<QVariant>> searches;
    while (unsent.next()) {
        std::vector<QVariant> values;
        values.reserve(15);
        for (int i = 0; i < 15; ++i)
            values.push_back(unsent.value(i));
        searches.push_back(std::move(values));
    }
    if (result.problem) {
        result.left = int(searches.size());
        return result;
    }

    QSqlDatabase to = QSqlDatabase::database(shared.connectionName(), false);
    QSqlQuery rows(from);
    rows.prepare(
        QStringLiteral("SELECT rank, page, nick, title, price, link FROM ranks WHERE search_seq = ?"));
    QSqlQuery mark(from);
    mark.prepare(QStringLiteral("UPDATE searches SET sent = 1 WHERE seq = ?"));
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const std::vector<QVariant> &s = searches[i];
        auto failed = [&](const QString &problem) {
            QSqlQuery(to).exec(QStringLiteral("ROLLBACK"));
            result.problem = problem;
            result.left = int(searches.size() - i);
            return result;
        };
        rows.addBindValue(s[0]);
        if (!rows.exec())
            return failed(rows.lastError().text());
        std::vector<std::vector<QVariant>> ranks;
        while (rows.next())
            ranks.push_back(
                {rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5)});

        if (!QSqlQuery(to).exec(QStringLiteral("BEGIN")))
            return failed(to.lastError().text());
        // Sent before (the mark was lost to a crash), or sent while it was still running: the shared copy
        // is brought up to date, never doubled.
        QSqlQuery search(to);
        search.prepare(
            QStringLiteral("INSERT INTO searches (id, machine, started_at, ended_at, keyword, popular, "
                           "seller, pages_announced,"
                           " pages_read, suspect_pages, outcome, best_rank, best_page, seller_ranks, sent)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"
                           " ON CONFLICT (id) DO UPDATE SET ended_at = excluded.ended_at, pages_announced = "
                           "excluded.pages_announced,"
                           " pages_read = excluded.pages_read, suspect_pages = excluded.suspect_pages, "
                           "outcome = excluded.outcome,"
                           " best_rank = excluded.best_rank, best_page = excluded.best_page, seller_ranks = "
                           "excluded.seller_ranks"
                           " RETURNING seq"));
        for (std::size_t v = 1; v < s.size(); ++v)
            search.addBindValue(s[v]);
        if (!search.exec() || !search.next())
            return failed(search.lastError().text());
        const QVariant sharedSeq = search.value(0);
        // All rows of the search in one statement: one round trip to the server, not one per row.
        if (!ranks.empty()) {
            QString sql = QStringLiteral(
                "INSERT INTO ranks (search_seq, rank, page, nick, title, price, link) VALUES ");
            for (std::size_t r = 0; r < ranks.size(); ++r)
                sql += r == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?)")
                              : QStringLiteral(", (?, ?, ?, ?, ?, ?, ?)");
            sql += QStringLiteral(" ON CONFLICT DO NOTHING");
            QSqlQuery insert(to);
            insert.prepare(sql);
            for (const auto &r : ranks) {
                insert.addBindValue(sharedSeq);
                for (const QVariant &value : r)
                    insert.addBindValue(value);
            }
            if (!insert.exec())
                return failed(insert.lastError().text());
        }
        if (!QSqlQuery(to).exec(QStringLiteral("COMMIT")))
            return failed(to.lastError().text());
        mark.addBindValue(s[0]);
        if (!mark.exec())
            return failed(mark.lastError().text());
        ++result.sent;
    }
    return result;
}

} // namespace shoprank
