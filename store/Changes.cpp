#include "store/Changes.h"

#include "store/Trend.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cstdlib>

namespace shoprank {

namespace {

// A search the next one is compared with: every page read, and read right. `as` names the table.
QString comparable(const QString &as = QString()) {
    const QString t = as.isEmpty() ? QString() : as + u'.';
    return QStringLiteral("%1outcome IN ('complete', 'imported') AND %1suspect_pages = 0").arg(t);
}

std::optional<int> intOrNone(const QVariant &value) {
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QString mode(bool popular) {
    return popular ? QStringLiteral("popular") : QStringLiteral("normal");
}

} // namespace

bool Change::moved(int threshold) const {
    switch (kind) {
    case Up:
    case Down:
        return places >= threshold;
    case New:
    case Lost:
    case Uncertain:
        return true;
    default:
        return false;
    }
}

Change ChangeBetween(const std::optional<std::optional<int>> &previousBest, const std::optional<int> &best,
                     bool certain) {
    Change change;
    change.best = best;
    if (!best && !certain) {
        change.kind = Change::Uncertain;
        if (previousBest)
            change.previousBest = *previousBest;
        return change;
    }
    if (!previousBest) {
        change.kind = Change::First;
        return change;
    }
    change.previousBest = *previousBest;
    if (!*previousBest && !best)
        change.kind = Change::Same;
    else if (!*previousBest)
        change.kind = Change::New;
    else if (!best)
        change.kind = Change::Lost;
    else if (*best == **previousBest)
        change.kind = Change::Same;
    else {
        change.kind = *best < **previousBest ? Change::Up : Change::Down;
        change.places = std::abs(**previousBest - *best);
    }
    return change;
}

std::optional<Change> QueryChange(RankStore &store, const QString &searchId) {
    if (!store.usable())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName(), false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT keyword, popular, seller, started_at, best_rank, outcome, suspect_pages"
                             " FROM searches WHERE id = ?"));
    q.addBindValue(searchId);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const bool certain = q.value(5).toString() == QStringLiteral("complete") && q.value(6).toInt() == 0;
    QSqlQuery before(db);
    before.prepare(
        QStringLiteral("SELECT best_rank FROM searches WHERE keyword = ? AND popular = ? AND seller = ?"
                       " AND started_at < ? AND ") +
        comparable() + QStringLiteral(" ORDER BY started_at DESC LIMIT 1"));
    for (int i = 0; i < 4; ++i)
        before.addBindValue(q.value(i));
    if (!before.exec())
        return std::nullopt;
    std::optional<std::optional<int>> previous;
    if (before.next())
        previous = intOrNone(before.value(0));
    return ChangeBetween(previous, intOrNone(q.value(4)), certain);
}

QString ChangeMark(const Change &change) {
    switch (change.kind) {
    case Change::Up:
        return QStringLiteral("↑%1").arg(change.places);
    case Change::Down:
        return QStringLiteral("↓%1").arg(change.places);
    case Change::Same:
        return QStringLiteral("=");
    case Change::New:
        return QCoreApplication::translate("Change", "new");
    case Change::Lost:
        return QCoreApplication::translate("Change", "lost");
    case Change::First:
        return QCoreApplication::translate("Change", "first");
    case Change::Uncertain:
        return QCoreApplication::translate("Change", "uncertain");
    }
    return {};
}

QString ChangeField(const Change &change) {
    switch (change.kind) {
    case Change::Up:
        return QString::number(change.places);
    case Change::Down:
        return QString::number(-change.places);
    case Change::Same:
        return QStringLiteral("0");
    case Change::New:
        return QStringLiteral("new");
    case Change::Lost:
        return QStringLiteral("lost");
    case Change::First:
        return QStringLiteral("first");
    case Change::Uncertain:
        return QStringLiteral("uncertain");
    }
    return {};
}

std::optional<std::vector<CheckChange>> QueryChanges(RankStore &store, std::optional<QDate> since,
                                                     const QString &seller) {
    if (!store.usable())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName(), false);
    const qint64 from = since ? since->startOfDay().toMSecsSinceEpoch() : 0;
    // The last search of every check, and the last comparable search before it (found through the index
    // on the check, walking back from the last one).
    const QString previous =
        QStringLiteral("(SELECT %1 FROM searches c WHERE c.keyword = l.keyword AND c.popular = l.popular AND "
                       "c.seller = l.seller"
                       " AND c.started_at < l.started_at AND %2 ORDER BY c.started_at DESC LIMIT 1)");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
                  "WITH latest AS ("
                  " SELECT keyword, popular, seller, started_at, best_rank, outcome, suspect_pages,"
                  "  ROW_NUMBER() OVER (PARTITION BY keyword, popular, seller ORDER BY started_at DESC) AS n"
                  " FROM searches WHERE started_at >= ? AND (? = '' OR seller = ?))"
                  " SELECT l.keyword, l.popular, l.seller, l.started_at, l.best_rank, l.outcome,"
                  " l.suspect_pages, ") +
              previous.arg(QStringLiteral("c.best_rank"), comparable(QStringLiteral("c"))) +
              QStringLiteral(", ") +
              previous.arg(QStringLiteral("c.started_at"), comparable(QStringLiteral("c"))) +
              QStringLiteral(" FROM latest l WHERE l.n = 1 ORDER BY l.keyword, l.popular, l.seller"));
    const QString sellerText = seller.isNull() ? QStringLiteral("") : seller;
    q.addBindValue(from);
    q.addBindValue(sellerText);
    q.addBindValue(sellerText);
    if (!q.exec())
        return std::nullopt;
    std::vector<CheckChange> changes;
    while (q.next()) {
        CheckChange c;
        c.key = {q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString()};
        c.lastUtc = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC);
        c.best = intOrNone(q.value(4));
        c.certain = q.value(5).toString() == QStringLiteral("complete") && q.value(6).toInt() == 0;
        std::optional<std::optional<int>> previous;
        if (!q.value(8).isNull())
            previous = intOrNone(q.value(7));
        c.change = ChangeBetween(previous, c.best, c.certain);
        changes.push_back(std::move(c));
    }
    return changes;
}

std::vector<Change> ChangesAlong(const std::vector<TrendSearch> &searches) {
    std::vector<Change> changes;
    changes.reserve(searches.size());
    std::optional<std::optional<int>> baseline;
    for (const TrendSearch &s : searches) {
        changes.push_back(ChangeBetween(baseline, s.bestRank(), s.complete()));
        if ((s.outcome == QStringLiteral("complete") || s.outcome == QStringLiteral("imported")) &&
            !s.uncertain())
            baseline = s.bestRank();
    }
    return changes;
}

QString ChangesText(const std::vector<CheckChange> &changes, OutputFormat format) {
    auto best = [](const std::optional<int> &rank) { return rank ? QString::number(*rank) : QString(); };
    if (format == OutputFormat::Json) {
        QString lines;
        for (const CheckChange &c : changes) {
            const QJsonObject line{
                {QStringLiteral("keyword"), c.key.keyword},
                {QStringLiteral("mode"), mode(c.key.popular)},
                {QStringLiteral("seller"), c.key.seller},
                {QStringLiteral("time"), c.lastUtc.toString(Qt::ISODateWithMs)},
                {QStringLiteral("best_rank"), c.best ? QJsonValue(*c.best) : QJsonValue()},
                {QStringLiteral("previous_best"),
                 c.change.previousBest ? QJsonValue(*c.change.previousBest) : QJsonValue()},
                {QStringLiteral("change"),
                 c.change.kind == Change::Up || c.change.kind == Change::Down || c.change.kind == Change::Same
                     ? QJsonValue(ChangeField(c.change).toInt())
                     : QJsonValue(ChangeField(c.change))}};
            lines += QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n';
        }
        return lines;
    }
    const bool csv = format == OutputFormat::Csv;
    std::vector<QStringList> rows;
    rows.push_back(csv ? QStringList{QStringLiteral("keyword"), QStringLiteral("mode"),
                                     QStringLiteral("seller"), QStringLiteral("time"),
                                     QStringLiteral("best_rank"), QStringLiteral("previous_best"),
                                     QStringLiteral("change")}
                       : QStringList{QCoreApplication::translate("Changes", "keyword"),
                                     QCoreApplication::translate("Changes", "mode"),
                                     QCoreApplication::translate("Changes", "seller"),
                                     QCoreApplication::translate("Changes", "last check"),
                                     QCoreApplication::translate("Changes", "best"),
                                     QCoreApplication::translate("Changes", "before"),
                                     QCoreApplication::translate("Changes", "change")});
    for (const CheckChange &c : changes) {
        const QString modeText = csv ? mode(c.key.popular)
                                     : (c.key.popular ? QCoreApplication::translate("Changes", "popular")
                                                      : QCoreApplication::translate("Changes", "normal"));
        rows.push_back({c.key.keyword, modeText, c.key.seller,
                        c.lastUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), best(c.best),
                        best(c.change.previousBest), csv ? ChangeField(c.change) : ChangeMark(c.change)});
    }
    if (csv) {
        QString text;
        for (const QStringList &row : rows)
            text += CsvRecord(row);
        return text;
    }
    return TextTable(rows);
}

} // namespace shoprank
