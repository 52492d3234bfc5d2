// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/SafeText.h"

#include <QRegularExpression>

#include <algorithm>

namespace shoprank {

// Turns cells into CSV records and aligned terminal tables. Both paths replace control characters
// first: CsvRecord() does so before CsvField() adds an apostrophe or quotes, and TextTable()
// before it cuts and measures, so widths are those of the text printed. No result depends on an
// earlier call.
QString CsvField(const QString &field) {
    QString safe = field;
    // A plain number ("-6", a change of rank) is no formula and stays a number.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // "-6" matches the number pattern and stays; "+5" and "-6%" do not, so they become "'+5" and
    // "'-6%".
    if (!safe.isEmpty() && !number.match(safe).hasMatch()) {
        const QChar first = safe.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r')
            safe.prepend(u'\'');
    }
    if (!safe.contains(u',') && !safe.contains(u'"') && !safe.contains(u'\r') && !safe.contains(u'\n'))
        return safe;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a,"b" becomes "a,""b""".
    safe.replace(u'"', QStringLiteral("\"\""));
    return u'"' + safe + u'"';
}

QString CsvRecord(const QStringList &fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << CsvField(TerminalSafe(field, true));
    return quoted.join(u',') + QStringLiteral("\r\n");
}

QString TerminalSafe(const QString &text, bool keepLineBreaks) {
    QString safe = text;
    for (QChar &c : safe) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            // Replacement is one for one, so CR LF gives two blanks and the length never changes.
            if (!keepLineBreaks)
                c = u' ';
        } else if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) {
            c = QChar(0xFFFD);
        }
    }
    return safe;
}

int DisplayWidth(const QString &text) {
    int width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair is counted once, at its high half, as two columns.
        if (c.isLowSurrogate())
            continue;
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6) || c.isHighSurrogate(); // emoji are wide
        width += wide ? 2 : 1;
    }
    return width;
}

QString FitWidth(const QString &text, int columns) {
    if (DisplayWidth(text) <= columns)
        return text;
    QString cut;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole, so the cut never leaves half a character.
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, step);
        const int width = DisplayWidth(character);
        // One column is held back for the ellipsis. Cutting "排名走势" (8 columns) to 5 keeps "排名" (4)
        // and adds it; cutting to 4 keeps only "排", giving 3 columns.
        if (used + width > columns - 1)
            break;
        cut += character;
        used += width;
        i += step;
    }
    return cut + QChar(0x2026);
}

QString TextTable(const std::vector<QStringList> &rows) {
    std::vector<QStringList> safe;
    safe.reserve(rows.size());
    std::vector<int> widths;
    for (const QStringList &row : rows) {
        QStringList cells;
        // Every column but the last is padded to its widest cell: one overlong cell is cut rather than
        // widen every line of the table.
        for (qsizetype c = 0; c < row.size(); ++c)
            cells << (c + 1 < row.size() ? FitWidth(TerminalSafe(row[c]), kWidestCell)
                                         : TerminalSafe(row[c]));
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Rows may differ in length, so the widths grow as longer rows turn up.
            if (widths.size() <= std::size_t(c))
                widths.push_back(0);
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], DisplayWidth(cells[c]));
        }
        safe.push_back(std::move(cells));
    }
    QString text;
    for (const QStringList &cells : safe) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            line += cells[c];
            // Padding counts display columns, not characters: a cell 4 wide in a column 6 wide
            // gets 6 - 4 + 2 = 4 blanks.
            if (c + 1 < cells.size())
                line += QString(widths[std::size_t(c)] - DisplayWidth(cells[c]) + 2, u' ');
        }
        // No blanks after the last cell.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

} // namespace shoprank
