// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SharedStore.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace shoprank {

// Turns a typed address into checked fields and back into text, and hands those fields on to open
// the store. ParseSharedAddress refuses a password before it lets QUrl split the text, then takes
// the parts and the optional sslmode; OpenSharedStore copies them into a PostgresPlace without
// checking them again. text() is the reverse of the parsing and adds sslmode only when one is set.
QString SharedAddress::text() const {
    QString url = QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    if (!sslmode.isEmpty())
        url += QStringLiteral("?sslmode=") + sslmode;
    return url;
}

Result<SharedAddress> ParseSharedAddress(const QString &text) {
    const Failure notAnAddress(QCoreApplication::translate(
        "SharedStore", "the shared store's address is not of the form postgresql://user@host:port/dbname"));
    // A password is looked for before anything else, in the address as typed: a malformed address may
    // still carry one, and no message may show it.
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    const QString authority = text.mid(scheme < 0 ? 0 : scheme + 3).section(u'/', 0, 0);
    // The last "@" is what ends the user part: "ann:x@y@db" gives "ann:x@y", whose colon is
    // refused. A port's colon stands after it and does not count.
    if (authority.contains(u'@') && authority.section(u'@', 0, -2).contains(u':'))
        return Fail(QCoreApplication::translate("SharedStore",
                                                "the shared store's address holds a password; put it in "
                                                "~/.pgpass (or PGPASSFILE, PGPASSWORD) instead"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QStringLiteral("postgresql") && url.scheme() != QStringLiteral("postgres")))
        return notAnAddress;
    if (!url.password().isEmpty())
        return Fail(QCoreApplication::translate("SharedStore",
                                                "the shared store's address holds a password; put it in "
                                                "~/.pgpass (or PGPASSFILE, PGPASSWORD) instead"));
    SharedAddress address;
    address.user = url.userName();
    address.host = url.host();
    // An address without a port gets 5432.
    address.port = url.port(5432);
    // The path "/shop" becomes "shop"; a second slash, as in "/shop/x", stays in the name and is
    // refused below.
    address.database = url.path().mid(1);
    if (address.user.isEmpty() || address.host.isEmpty() || address.database.isEmpty() ||
        address.database.contains(u'/'))
        return notAnAddress;
    const QUrlQuery query(url);
    // Any key but sslmode ends the parsing; if sslmode is repeated, the last value stays.
    for (const auto &[key, value] : query.queryItems()) {
        if (key != QStringLiteral("sslmode"))
            return Fail(QCoreApplication::translate(
                            "SharedStore", "the shared store's address takes no \"%1\"; only sslmode")
                            .arg(key));
        static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                       QStringLiteral("prefer"),    QStringLiteral("require"),
                                       QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modes.contains(value))
            return Fail(QCoreApplication::translate("SharedStore", "sslmode is one of %1; not \"%2\"")
                            .arg(modes.join(QStringLiteral(", ")), value));
        address.sslmode = value;
    }
    return address;
}

// Adds no attempt or retry of its own: what openPostgres returns, store or failure, goes to the
// caller as it is.
Result<RankStore> OpenSharedStore(const SharedAddress &address, std::chrono::seconds timeout) {
    PostgresPlace place;
    place.host = address.host;
    place.port = address.port;
    place.database = address.database;
    place.user = address.user;
    place.sslmode = address.sslmode;
    place.timeout = timeout;
    return RankStore::openPostgres(place);
}

} // namespace shoprank
