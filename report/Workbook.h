// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rank database as an Excel workbook a seller can read, filter, restyle and pass on: an overview of
// every check, every search, the seller's notes, and a native line chart per check. Plain input types: the
// caller reads them from wherever it keeps them.

#include "base/Result.h"
#include "base/Vocabulary.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shoprank {

// One check: a keyword searched in one mode for one seller.
struct ReportCheck {
    QString keyword;
    QString seller;                    // a nick, or "item:NUMBER"
    QString title;                     // an item's latest title, shown beside its number
    bool popular = false;              // the popular-items search instead of the normal one
    bool phone = false;                // the phone's search (无线端) instead of the computer's
    QString group;                     // may be empty
    std::optional<CheckStatus> status; // of the latest search; none: never searched, the cell stays empty
    std::optional<int> latestBest;     // the best rank of the latest search
    int latestCurve = 1;               // the visibility curve its score is read with
    Change change; // of the latest search; nothing is written for one that could not tell or failed
    std::optional<int> bestEver;
    QDateTime bestEverAt;  // invalid: none
    QDateTime lastChecked; // invalid: never
    // Other shops drawn beside the seller on the check's chart.
    QStringList competitors;
};

// One search of a check.
struct ReportSearch {
    int check = 0; // index into Report::checks
    QDateTime at;
    std::optional<int> best; // none: the seller was not found (never 0)
    std::vector<int> ranks;  // every rank of the seller, in the order found
    int pagesRead = 0;
    QString ended; // how it ended, in words
    bool uncertain = false;
    QString machine;
    // Per entry of the check's competitors, that shop's best rank here; missing entries are "not found".
    std::vector<std::optional<int>> competitorBest;
};

// A seller's dated note ("changed the main picture"), for one check, a group of checks or all of them. On
// a check's chart it is a labelled mark at the first search on or after its day (none when no search is);
// the notes sheet gives its day and time.
struct ReportNote {
    enum Scope { Check, Group, All };
    QDateTime at; // on the seller's wall clock
    Scope scope = All;
    int check = -1; // Check: index into Report::checks
    QString group;  // Group: the group's name
    QString text;
};

// The shops of a check's first places over its last searches read whole: the competition sheet's block.
struct ReportRivals {
    int check = 0;                // index into Report::checks
    std::vector<QDateTime> times; // oldest first
    QStringList shops;
    // [shop][search]: its best place there, none when it was not among them; `entered`: it came in then.
    std::vector<std::vector<std::optional<int>>> places;
    std::vector<std::vector<bool>> entered;
    int top = 10;
};

// Which item held a check's best rank in one search, at what price, and how that price moved since the
// comparable search before when the same item held it there too: the items sheet's row.
struct ReportItem {
    int check = 0; // index into Report::checks
    QDateTime at;
    int rank = 0;
    QString item; // its number; empty when its link has none
    QString title;
    QString price; // as the page gave it
    QString move;  // "¥59 → ¥49（-16%）"; empty when it did not move or could not be compared
};

// The visibility score of the checks of the workbook on one day: the mean of each check's score in its
// last comparable search of that day.
struct ReportVisibility {
    QDate day;
    int score = 0;
    int checks = 0; // how many checks had a score that day
};

// The most checks whose charts keep a copy of the cells they draw (see WriteWorkbook).
inline constexpr std::size_t kChartCopiesUpTo = 100;

struct Report {
    std::vector<ReportCheck> checks;
    // The competition sheet, a block per check; no sheet without them.
    std::vector<ReportRivals> rivals;
    // The items sheet, by check then time; no sheet without them.
    std::vector<ReportItem> items;
    // The visibility sheet and its chart, oldest first; neither without them.
    std::vector<ReportVisibility> visibility;
    int visibilityCurve = 1;
    std::vector<ReportSearch> searches; // any order; written by time
    std::vector<ReportNote> notes;
    // A chart sheet per check; without them the workbook holds the tables only.
    bool charts = true;
};

// Writes `report` as an .xlsx workbook at `path`: the sheets Overview, Searches, Notes, Competition and Items
// (when the report has them), Visibility and its chart, Chart data, then one chart sheet for each check that
// has searches; the charts of a workbook of more than kChartCopiesUpTo checks hold no copy of their cells,
// which Excel, WPS and LibreOffice read when they draw them. The file appears whole or not at all: it is
// written beside `path` and renamed over it, replacing an older one (PartFile); a symbolic link is written
// through, and a path that is no plain file (a device, a pipe) is refused. Times are written as Excel
// date-times of the local wall clock; texts as texts (never formulas), without control characters. Searches
// and notes that name no check of the report, and notes without a date, are left out. The reason of a failure
// names the file and carries the system's or libxlsxwriter's own words.
Done WriteWorkbook(const QString &path, const Report &report);
// The same workbook written to an open file descriptor (standard output), made in the temporary folder
// first, so that a failure half-way writes nothing.
Done WriteWorkbookTo(int fd, const Report &report);

// The names the workbook gives its sheets, in the user's language.
QString OverviewSheetName();
QString SearchesSheetName();
QString NotesSheetName();
QString ChartDataSheetName();
QString RivalsSheetName();
QString ItemsSheetName();
QString VisibilitySheetName();

// Names for sheets that Excel accepts: at most 31 characters, none of []:*?/\, no apostrophe first or
// last, not the reserved "History", and unique (ignoring case) among those given before.
class SheetNames {
public:
    // `wanted` made safe and unique; `fallback` when nothing of it is left.
    QString add(const QString &wanted, const QString &fallback);

private:
    QSet<QString> m_taken; // case-folded
};

} // namespace shoprank
