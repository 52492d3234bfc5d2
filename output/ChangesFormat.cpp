// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/ChangesFormat.h"

#include "core/ChangeWords.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

// Turns the changes it is given into one text, in the order given and in one of three shapes. JSON
// gets one object a line and returns early; CSV and the table share one list of rows, headings
// first, and part only in their words and in the last step. A missing rank is null in JSON and an
// empty cell in the other two.
QString ChangesText(const std::vector<CheckChange> &changes, OutputFormat format) {
    auto best = [](const std::optional<int> &rank) { return rank ? QString::number(*rank) : QString(); };
    if (format == OutputFormat::Json) {
        QString lines;
        // No changes give an empty text here, while CSV and the table still get their headings.
        for (const CheckChange &c : changes) {
            const QJsonObject line{
                {QStringLiteral("keyword"), c.check.keyword()},
                {QStringLiteral("mode"), ModeWord(c.check.mode())},
                {QStringLiteral("device"), DeviceWord(c.check.device())},
                {QStringLiteral("seller"), c.check.seller()},
                {QStringLiteral("time"), c.lastUtc.toString(Qt::ISODateWithMs)},
                {QStringLiteral("best_rank"), c.best ? QJsonValue(*c.best) : QJsonValue()},
                {QStringLiteral("previous_best"),
                 c.change.previousBest ? QJsonValue(*c.change.previousBest) : QJsonValue()},
                {QStringLiteral("change"),
                 c.change.kind == Change::Up || c.change.kind == Change::Down || c.change.kind == Change::Same
                     ? QJsonValue(ChangeField(c.change).toInt())
                     : QJsonValue(ChangeField(c.change))}};
            // QJsonObject keeps its keys sorted, so a line starts with best_rank, not with keyword
            // as written above. Compact puts no line break inside an object, which keeps it to one
            // line.
            lines += QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n';
        }
        return lines;
    }
    const bool csv = format == OutputFormat::Csv;
    std::vector<QStringList> rows;
    // Seven headings, in the order of the seven cells pushed below: a column added to one list has
    // to be added to all three. The CSV's headings are fixed words, the table's are translated.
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
        // Local time to the minute, unlike the JSON: 01:30 UTC reads 09:30 in a zone eight hours
        // ahead.
        rows.push_back({c.check.keyword(), csv ? ModeWord(c.check.mode()) : CheckModeText(c.check),
                        c.check.seller(),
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
