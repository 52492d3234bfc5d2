// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultExport.h"

#include "format/SafeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <vector>

namespace shoprank {

namespace {

// Turns a ResultTable into CSV, JSON or aligned text, reading every cell through the table's model
// interface, so an export carries the decoded display strings and not the scraped bytes. The
// captions and each row become a QStringList in column order; the CSV and text forms hand these
// lists on whole, while the JSON form picks values out by Column. The table is only read, and
// nothing is kept between calls.
QStringList cellsOf(const ResultTable &table, int row) {
    QStringList cells;
    for (int c = 0; c < ResultTable::ColumnCount; ++c)
        cells << table.data(table.index(row, c), Qt::DisplayRole).toString();
    return cells;
}

QStringList captions(const ResultTable &table) {
    QStringList cells;
    for (int c = 0; c < ResultTable::ColumnCount; ++c)
        cells << table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return cells;
}

} // namespace

QString TableCsv(const ResultTable &table) {
    QString csv = CsvRecord(captions(table));
    for (int row = 0; row < table.rowCount(); ++row)
        csv += CsvRecord(cellsOf(table, row));
    return csv;
}

QString TableJson(const ResultTable &table) {
    QJsonArray rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList cells = cellsOf(table, row);
        // The rank is a JSON number, row + 1, equal to what the Rank column shows. The other
        // values stay strings, so an advertisement's title keeps its "[Ad] " prefix here.
        rows.append(QJsonObject{{QStringLiteral("rank"), row + 1},
                                {QStringLiteral("nick"), cells[ResultTable::Nick]},
                                {QStringLiteral("title"), cells[ResultTable::Title]},
                                {QStringLiteral("price"), cells[ResultTable::Price]},
                                {QStringLiteral("link"), cells[ResultTable::Link]}});
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
}

QString TableText(const ResultTable &table) {
    std::vector<QStringList> lines{captions(table)};
    for (int row = 0; row < table.rowCount(); ++row)
        lines.push_back(cellsOf(table, row));
    return TextTable(lines);
}

} // namespace shoprank
