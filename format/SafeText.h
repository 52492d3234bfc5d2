// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text the program writes for other programs to read: spreadsheets and terminals. What comes from a page
// is the marketplace's (or anyone's) text, and must not become a formula or a terminal command.

#include <QString>
#include <QStringList>

#include <vector>

namespace shoprank {

// How a result is written: aligned columns for a person at a terminal, CSV for a spreadsheet, JSON for a
// program.
enum class OutputFormat { Table, Csv, Json };

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break. A field starting with
// = + - @ TAB or CR gets a leading ' so that a spreadsheet shows it instead of running it as a formula;
// a plain number ("-6") stays as it is.
QString CsvField(const QString &field);

// One CSV record ended by CR LF, each field made terminal-safe (line breaks kept) and quoted as above.
QString CsvRecord(const QStringList &fields);

// The text with every control character (C0, DEL, C1; ESC sequences among them) shown as a visible
// U+FFFD, so nothing from a page can drive the terminal. TAB stays; CR and LF stay when asked for (a CSV
// field may hold a line break), else they become blanks.
QString TerminalSafe(const QString &text, bool keepLineBreaks = false);

// Columns a terminal gives the text: two for the wide East Asian characters.
int DisplayWidth(const QString &text);

// The widest a cell of an aligned table may be, in terminal columns, but the last one of a row.
inline constexpr int kWidestCell = 60;

// The text cut to `columns` terminal columns, its last one "…", when it is wider.
QString FitWidth(const QString &text, int columns);

// Rows as aligned columns for a terminal, two blanks between columns, each line ended by LF; every cell
// terminal-safe, and cut at kWidestCell columns but in the last column.
QString TextTable(const std::vector<QStringList> &rows);

} // namespace shoprank
