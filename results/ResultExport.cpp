#include "results/ResultExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace shoprank {

namespace {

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

QString csvField(const QString &field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Columns a terminal gives a character: two for the wide East Asian ones.
int displayWidth(const QString &text) {
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.isLowSurrogate())
            continue;
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

} // namespace

QByteArray TableCsv(const ResultTable &table) {
    QString csv;
    auto record = [&csv](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << csvField(cell);
        csv += fields.join(u',') + QStringLiteral("\r\n");
    };
    record(captions(table));
    for (int row = 0; row < table.rowCount(); ++row)
        record(cellsOf(table, row));
    return csv.toUtf8();
}

QByteArray TableJson(const ResultTable &table) {
    QJsonArray rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList cells = cellsOf(table, row);
        rows.append(QJsonObject{{QStringLiteral("rank"), row + 1},
                                {QStringLiteral("nick"), cells[ResultTable::Nick]},
                                {QStringLiteral("title"), cells[ResultTable::Title]},
                                {QStringLiteral("price"), cells[ResultTable::Price]},
                                {QStringLiteral("link"), cells[ResultTable::Link]}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

QByteArray TableText(const ResultTable &table) {
    std::vector<QStringList> lines{captions(table)};
    for (int row = 0; row < table.rowCount(); ++row)
        lines.push_back(cellsOf(table, row));
    std::vector<int> widths(ResultTable::ColumnCount, 0);
    for (const QStringList &cells : lines)
        for (int c = 0; c < ResultTable::ColumnCount; ++c)
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], displayWidth(cells[c]));
    QString text;
    for (const QStringList &cells : lines) {
        for (int c = 0; c < ResultTable::ColumnCount; ++c) {
            text += cells[c];
            if (c + 1 < ResultTable::ColumnCount)
                text += QString(widths[std::size_t(c)] - displayWidth(cells[c]) + 2, u' ');
        }
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace shoprank
