// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/StoreSql_p.h"

#include "base/SearchEnd.h"

#include <QCoreApplication>
#include <QSqlError>

namespace shoprank {

// Builds SQL fragments and error texts for the store's statements. The comparable condition takes
// its outcome names from IsComparable and StoredName, so the query follows the same rule as the
// C++ code, and it also demands zero suspect pages.
QString ComparableSql(const QString &table) {
    QStringList names;
    for (const SearchEnd end :
         {SearchEnd::LastPage, SearchEnd::Stopped, SearchEnd::NoResults, SearchEnd::BadPageCount,
          SearchEnd::Failed, SearchEnd::LayoutChanged, SearchEnd::Imported, SearchEnd::Interrupted})
        if (IsComparable(end, 0))
            names << u'\'' + StoredName(end) + u'\'';
    return QStringLiteral("%1.outcome IN (%2) AND %1.suspect_pages = 0").arg(table, names.join(u','));
}

Columns::Columns(const QSqlQuery &query, std::initializer_list<const char *> names) {
    const QSqlRecord record = query.record();
    // Positions are kept in the order of `names`, whatever the order in the query; a column the
    // result lacks gets -1.
    for (const char *name : names)
        m_index.push_back(record.indexOf(QLatin1String(name)));
}

// libpq says an error in several lines, and says nothing at all of a statement that never ran.
QString oneLine(const QSqlError &error, const QString &what) {
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QStringLiteral(": ") + text;
    // Line breaks become "; " before simplified() folds the remaining white space, so the parts
    // stay apart.
    text = text.replace(u'\n', QStringLiteral("; ")).simplified();
    if (text.isEmpty())
        text = QCoreApplication::translate("RankStore", "%1 failed, and the database said no more").arg(what);
    return text;
}

QString statementName(const QString &sql) {
    // The first three words: "INSERT INTO searches (id, ..." gives "INSERT INTO searches".
    return sql.simplified().section(u' ', 0, 2);
}

} // namespace shoprank
