// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Workbook.h"

#include "base/LocalClock.h"
#include "base/PartFile.h"
#include "base/Visibility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>

namespace shoprank {

namespace {

constexpr qsizetype kMaxSheetName = 31;
constexpr qsizetype kMaxCellText = 32767;

// Colours of Excel's own "good" and "bad" cell styles, so the overview reads as Excel users expect.
constexpr lxw_color_t kGoodFont = 0x006100;
constexpr lxw_color_t kGoodFill = 0xC6EFCE;
constexpr lxw_color_t kBadFont = 0x9C0006;
constexpr lxw_color_t kBadFill = 0xFFC7CE;
constexpr lxw_color_t kSellerLine = 0x1F4E79;

// The ordering, and 手机 for the phone's search.
QString ModeText(const ReportCheck &check) {
    return ModeText(ModeOf(check.popular), check.phone ? Device::Phone : Device::Computer);
}

QString MarkOf(Change::Kind kind) {
    Change change;
    change.kind = kind;
    return ChangeMark(change);
}

QString CheckTitle(const ReportCheck &check) {
    return QCoreApplication::translate("Workbook", "%1 — %2 (%3)")
        .arg(check.keyword, TargetText(check.seller, check.title), ModeText(check));
}

bool Unwanted(char16_t c) {
    // Control characters are not allowed in the workbook's XML (or show as boxes), nor are the two
    // non-characters.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xfffe || c == 0xffff;
}

// What a cell may hold: control characters removed (tabs and line breaks become blanks), no longer than
// Excel keeps.
QString CellText(const QString &text) {
    const bool clean =
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return Unwanted(c.unicode()); });
    QString out;
    if (clean) {
        out = text;
    } else {
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\t' || u == u'\n' || u == u'\r')
                out += u' ';
            else if (!Unwanted(u))
                out += c;
        }
    }
    if (out.size() > kMaxCellText)
        out.truncate(out.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
    return out;
}

// Excel's serial date: days since 1899-12-30, the time of day as the fraction, in local wall-clock time.
double ExcelDate(const QDate &date) {
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(date));
}
double ExcelTime(const QDate &day, const QTime &time) {
    return ExcelDate(day) + time.msecsSinceStartOfDay() / 86'400'000.0;
}
double ExcelTime(const QDateTime &at) {
    const QDateTime local = at.toLocalTime();
    return ExcelTime(local.date(), local.time());
}

// A search and its time, converted once: each conversion of a time looks up the local time zone.
struct Dated {
    const ReportSearch *search = nullptr;
    qint64 local = 0; // milliseconds of the local wall clock, for ordering
    QDate day;        // local
    QTime time;

    bool valid() const { return day.isValid(); }
    double serial() const { return ExcelTime(day, time); }
    QString label() const {
        return day.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm"));
    }
};

QString SystemReason(lxw_error error, int systemError) {
    QString reason = QString::fromUtf8(lxw_strerror(error));
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (systemError != 0)
            reason += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
        break;
    default:
        break;
    }
    return reason;
}

// One workbook being written. Every call's error is kept; the first one is the reason the workbook fails.
class Book {
public:
    explicit Book(lxw_workbook *workbook) : m_book(workbook) {
        m_header = workbook_add_format(m_book);
        format_set_bold(m_header);
        format_set_bottom(m_header, LXW_BORDER_THIN);
        m_title = workbook_add_format(m_book);
        format_set_bold(m_title);
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm");
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_money = workbook_add_format(m_book);
        format_set_num_format(m_money, "0.00");
        m_change = workbook_add_format(m_book);
        format_set_num_format(m_change, "+0;-0;0");
        m_good = workbook_add_format(m_book);
        format_set_font_color(m_good, kGoodFont);
        format_set_bg_color(m_good, kGoodFill);
        m_bad = workbook_add_format(m_book);
        format_set_font_color(m_bad, kBadFont);
        format_set_bg_color(m_bad, kBadFill);
    }

    lxw_workbook *book() const { return m_book; }
    lxw_format *dateTime() const { return m_dateTime; }
    lxw_format *date() const { return m_date; }
    lxw_format *change() const { return m_change; }
    lxw_format *money() const { return m_money; }
    lxw_format *title() const { return m_title; }
    lxw_format *good() const { return m_good; }
    lxw_format *bad() const { return m_bad; }

    lxw_error error() const { return m_error; }
    int systemError() const { return m_systemError; }
    void keep(lxw_error error) {
        if (error != LXW_NO_ERROR && m_error == LXW_NO_ERROR) {
            m_error = error;
            m_systemError = errno;
        }
    }

    // libxlsxwriter takes a sheet's mode from the workbook's option as the sheet is added, so a sheet of
    // 100,000 rows can stream to disk while the small sheets, whose cells the charts cache, stay in memory.
    lxw_worksheet *addSheet(const QString &name, bool constantMemory) {
        m_book->options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        errno = 0;
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        m_book->options.constant_memory = LXW_FALSE;
        if (!sheet)
            keep(constantMemory ? LXW_ERROR_CREATING_TMPFILE : LXW_ERROR_MEMORY_MALLOC_FAILED);
        return sheet;
    }

    void text(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QString &text,
              lxw_format *format = nullptr) {
        const QString cell = CellText(text);
        if (!cell.isEmpty())
            keep(worksheet_write_string(sheet, row, col, cell.toUtf8().constData(), format));
    }
    void number(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, double value,
                lxw_format *format = nullptr) {
        keep(worksheet_write_number(sheet, row, col, value, format));
    }
    void number(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const std::optional<int> &value) {
        if (value)
            number(sheet, row, col, *value);
    }
    void time(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QDateTime &at, lxw_format *format) {
        if (at.isValid())
            number(sheet, row, col, ExcelTime(at), format);
    }
    void time(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const Dated &at, lxw_format *format) {
        if (at.valid())
            number(sheet, row, col, at.serial(), format);
    }
    void headers(lxw_worksheet *sheet, lxw_row_t row, const QStringList &names) {
        for (qsizetype col = 0; col < names.size(); ++col)
            text(sheet, row, lxw_col_t(col), names.at(col), m_header);
    }
    void widths(lxw_worksheet *sheet, const std::vector<double> &widths) {
        for (size_t col = 0; col < widths.size(); ++col)
            keep(worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), widths[col], nullptr));
    }
    // A header row that stays in view and filters what is below it.
    void table(lxw_worksheet *sheet, lxw_row_t lastRow, lxw_col_t lastCol) {
        worksheet_freeze_panes(sheet, 1, 0);
        keep(worksheet_autofilter(sheet, 0, 0, lastRow, lastCol));
    }

    // A text handed to libxlsxwriter by pointer, kept until the workbook is closed.
    const char *keepText(const QString &text) { return m_texts.emplace_back(text.toUtf8()).constData(); }

private:
    lxw_workbook *m_book;
    lxw_format *m_header = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_change = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_good = nullptr;
    lxw_format *m_bad = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    int m_systemError = 0;
    std::deque<QByteArray> m_texts;
};

// Every search of a known check, oldest first.
std::vector<Dated> DatedSearches(const Report &report) {
    std::vector<Dated> all;
    all.reserve(report.searches.size());
    LocalClock clock;
    for (const ReportSearch &search : report.searches) {
        if (search.check < 0 || size_t(search.check) >= report.checks.size())
            continue;
        Dated dated;
        dated.search = &search;
        if (search.at.isValid()) {
            // A local time already holds its date and time; anything else is converted.
            const QDateTime local = clock.wall(search.at);
            dated.day = local.date();
            dated.time = local.time();
            dated.local = dated.day.toJulianDay() * 86'400'000 + dated.time.msecsSinceStartOfDay();
        }
        all.push_back(dated);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Dated &a, const Dated &b) { return a.local < b.local; });
    return all;
}

std::vector<std::vector<Dated>> ByCheck(const std::vector<Dated> &searches, size_t checks) {
    std::vector<std::vector<Dated>> byCheck(checks);
    for (const Dated &dated : searches)
        byCheck[size_t(dated.search->check)].push_back(dated);
    return byCheck;
}

bool NoteConcerns(const ReportNote &note, int checkIndex, const ReportCheck &check) {
    switch (note.scope) {
    case ReportNote::Check:
        return note.check == checkIndex;
    case ReportNote::Group:
        return !check.group.isEmpty() && note.group == check.group;
    case ReportNote::All:
        return true;
    }
    return false;
}

// The overview: one row per check, the change coloured by conditional formats so that a changed or
// copied value is coloured by the same rule.
void WriteOverview(Book &book, lxw_worksheet *sheet, const Report &report, const QStringList &chartNames) {
    QStringList headers{QCoreApplication::translate("Workbook", "Keyword"),
                        QCoreApplication::translate("Workbook", "Seller"),
                        QCoreApplication::translate("Workbook", "Mode"),
                        QCoreApplication::translate("Workbook", "Group"),
                        QCoreApplication::translate("Workbook", "Latest rank"),
                        QCoreApplication::translate("Workbook", "Change"),
                        QCoreApplication::translate("Workbook", "Best rank"),
                        QCoreApplication::translate("Workbook", "Best rank on"),
                        QCoreApplication::translate("Workbook", "Last checked"),
                        QCoreApplication::translate("Workbook", "Status"),
                        QCoreApplication::translate("Workbook", "Visibility")};
    std::vector<double> widths{22, 18, 11, 12, 10, 8, 10, 12, 17, 10, 9};
    if (report.charts) {
        headers << QCoreApplication::translate("Workbook", "Chart");
        widths.push_back(24);
    }
    book.widths(sheet, widths);
    book.headers(sheet, 0, headers);
    constexpr lxw_col_t kChange = 5;

    lxw_row_t row = 1;
    for (size_t i = 0; i < report.checks.size(); ++i, ++row) {
        const ReportCheck &check = report.checks[i];
        book.text(sheet, row, 0, check.keyword);
        book.text(sheet, row, 1, TargetText(check.seller, check.title));
        book.text(sheet, row, 2, ModeText(check));
        book.text(sheet, row, 3, check.group);
        book.number(sheet, row, 4, check.latestBest);
        switch (check.change.kind) {
        case Change::Up:
        case Change::Down:
        case Change::Same:
            // A number, so that the reader can sort and filter it: positive is better.
            book.number(sheet, row, kChange, ChangeField(check.change).toInt(), book.change());
            break;
        case Change::New:
        case Change::Lost:
        case Change::First:
            book.text(sheet, row, kChange, ChangeMark(check.change));
            break;
        case Change::Uncertain:
        case Change::Failed:
            break; // the status says why there is nothing to tell
        }
        book.number(sheet, row, 6, check.bestEver);
        book.time(sheet, row, 7, check.bestEverAt, book.date());
        book.time(sheet, row, 8, check.lastChecked, book.dateTime());
        if (check.status)
            book.text(sheet, row, 9, StatusText(*check.status));
        // The visibility score of the latest search with the curve kept with it (see base/Visibility.h);
        // none without a verdict.
        if (check.status == CheckStatus::Found || check.status == CheckStatus::NotFound)
            book.number(sheet, row, 10,
                        VisibilityOfRank(check.status == CheckStatus::Found ? check.latestBest : std::nullopt,
                                         check.latestCurve));
        if (report.charts && i < size_t(chartNames.size()))
            book.text(sheet, row, 11, chartNames.at(qsizetype(i)));
    }
    const lxw_row_t lastRow = row - 1;
    book.table(sheet, lastRow, lxw_col_t(headers.size() - 1));
    if (lastRow < 1)
        return;

    // A text cell compares greater than any number in Excel, so "up" must test for a number first.
    const QString cell = QStringLiteral("F2");
    const auto quoted = [](const QString &text) {
        return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    const QString up =
        QStringLiteral("=OR(AND(ISNUMBER(%1),%1>0),%1=%2)").arg(cell, quoted(CellText(MarkOf(Change::New))));
    const QString down =
        QStringLiteral("=OR(AND(ISNUMBER(%1),%1<0),%1=%2)").arg(cell, quoted(CellText(MarkOf(Change::Lost))));
    for (const auto &[formula, format] : {std::pair{up, book.good()}, std::pair{down, book.bad()}}) {
        const QByteArray utf8 = formula.toUtf8();
        lxw_conditional_format rule{};
        rule.type = LXW_CONDITIONAL_TYPE_FORMULA;
        rule.value_string = const_cast<char *>(utf8.constData());
        rule.format = format;
        book.keep(worksheet_conditional_format_range(sheet, 1, kChange, lastRow, kChange, &rule));
    }
}

// Every search, oldest first. The sheet streams to disk: rows are written in order.
void WriteSearches(Book &book, lxw_worksheet *sheet, const Report &report,
                   const std::vector<Dated> &searches) {
    book.widths(sheet, {17, 22, 18, 11, 10, 20, 9, 14, 8, 14});
    book.headers(
        sheet, 0,
        {QCoreApplication::translate("Workbook", "Time"), QCoreApplication::translate("Workbook", "Keyword"),
         QCoreApplication::translate("Workbook", "Seller"), QCoreApplication::translate("Workbook", "Mode"),
         QCoreApplication::translate("Workbook", "Best rank"),
         QCoreApplication::translate("Workbook", "All ranks"),
         QCoreApplication::translate("Workbook", "Pages read"),
         QCoreApplication::translate("Workbook", "Ended"),
         QCoreApplication::translate("Workbook", "Could not tell"),
         QCoreApplication::translate("Workbook", "Machine")});
    const QString yes = QCoreApplication::translate("Workbook", "yes");
    const QString no = QCoreApplication::translate("Workbook", "no");
    // Made once for the sheet's many rows: the ordering, and 手机 for the phone's search.
    const QString modes[] = {ModeText(Mode::Normal, Device::Computer),
                             ModeText(Mode::Popular, Device::Computer), ModeText(Mode::Normal, Device::Phone),
                             ModeText(Mode::Popular, Device::Phone)};
    lxw_row_t row = 1;
    for (const Dated &dated : searches) {
        const ReportSearch *search = dated.search;
        const ReportCheck &check = report.checks[size_t(search->check)];
        book.time(sheet, row, 0, dated, book.dateTime());
        book.text(sheet, row, 1, check.keyword);
        book.text(sheet, row, 2, TargetText(check.seller, check.title));
        book.text(sheet, row, 3, modes[(check.popular ? 1 : 0) + (check.phone ? 2 : 0)]);
        book.number(sheet, row, 4, search->best);
        QString ranks;
        for (const int rank : search->ranks) {
            if (!ranks.isEmpty())
                ranks += u' ';
            ranks += QString::number(rank);
        }
        book.text(sheet, row, 5, ranks);
        book.number(sheet, row, 6, search->pagesRead);
        book.text(sheet, row, 7, search->ended);
        book.text(sheet, row, 8, search->uncertain ? yes : no);
        book.text(sheet, row, 9, search->machine);
        ++row;
    }
    book.table(sheet, row - 1, 9);
}

QString NoteScope(const ReportNote &note, const Report &report) {
    switch (note.scope) {
    case ReportNote::Check:
        return CheckTitle(report.checks[size_t(note.check)]);
    case ReportNote::Group:
        return QCoreApplication::translate("Workbook", "group %1").arg(note.group);
    case ReportNote::All:
        return QCoreApplication::translate("Workbook", "all checks");
    }
    return {};
}

bool NoteValid(const ReportNote &note, const Report &report) {
    return note.at.isValid() && (note.scope != ReportNote::Check ||
                                 (note.check >= 0 && size_t(note.check) < report.checks.size()));
}

// The notes that can be placed, oldest first.
std::vector<const ReportNote *> SortedNotes(const Report &report) {
    std::vector<const ReportNote *> notes;
    for (const ReportNote &note : report.notes)
        if (NoteValid(note, report))
            notes.push_back(&note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ReportNote *a, const ReportNote *b) { return a->at < b->at; });
    return notes;
}

void WriteNotes(Book &book, lxw_worksheet *sheet, const Report &report,
                const std::vector<const ReportNote *> &notes) {
    book.widths(sheet, {17, 40, 50});
    book.headers(sheet, 0,
                 {QCoreApplication::translate("Workbook", "Time"),
                  QCoreApplication::translate("Workbook", "Scope"),
                  QCoreApplication::translate("Workbook", "Note")});
    lxw_row_t row = 1;
    for (const ReportNote *note : notes) {
        book.number(sheet, row, 0, ExcelTime(note->at.date(), note->at.time()), book.dateTime());
        book.text(sheet, row, 1, NoteScope(*note, report));
        book.text(sheet, row, 2, note->text);
        ++row;
    }
    book.table(sheet, row - 1, 2);
}

// Where a check's block of chart data lies on the chart data sheet.
struct Block {
    lxw_row_t title = 0;
    lxw_row_t header = 0;
    lxw_row_t first = 0; // first and last row of the searches
    lxw_row_t last = 0;
    lxw_col_t competitors = 0;
    // The searches carrying a note (index among the check's searches), and the note column, if any.
    std::vector<size_t> noted;
    QStringList noteTexts;
    lxw_col_t noteMark = 0;
    lxw_col_t noteText = 0;
};

constexpr lxw_col_t kTimeCol = 0;
constexpr lxw_col_t kLabelCol = 1;
constexpr lxw_col_t kSellerCol = 2;

// One block per check: a title, a header naming each series, and a row per search. The chart reads its
// time axis from a text column: Excel would turn date cells into a date axis, putting every search of a
// day on one spot.
Block WriteBlock(Book &book, lxw_worksheet *sheet, lxw_row_t top, int checkIndex, const Report &report,
                 const std::vector<Dated> &searches, const std::vector<const ReportNote *> &notes) {
    const ReportCheck &check = report.checks[size_t(checkIndex)];
    Block block;
    block.title = top;
    block.header = top + 1;
    block.first = top + 2;
    block.last = top + 1 + lxw_row_t(searches.size());
    block.competitors = lxw_col_t(check.competitors.size());

    // Each note is drawn at the first search on or after its day.
    std::vector<QStringList> notesAt(searches.size());
    for (const ReportNote *note : notes) {
        if (!NoteConcerns(*note, checkIndex, check))
            continue;
        const auto at = std::lower_bound(searches.begin(), searches.end(), note->at.date(),
                                         [](const Dated &s, const QDate &d) { return s.day < d; });
        if (at != searches.end())
            notesAt[size_t(at - searches.begin())] << note->text;
    }
    for (size_t i = 0; i < notesAt.size(); ++i)
        if (!notesAt[i].isEmpty()) {
            block.noted.push_back(i);
            block.noteTexts << CellText(notesAt[i].join(QStringLiteral("; ")));
        }
    block.noteMark = kSellerCol + 1 + block.competitors;
    block.noteText = block.noteMark + 1;

    book.text(sheet, block.title, 0, CheckTitle(check), book.title());
    QStringList headers{QCoreApplication::translate("Workbook", "Time"),
                        QCoreApplication::translate("Workbook", "Axis label"),
                        check.seller.isEmpty() ? QCoreApplication::translate("Workbook", "Seller")
                                               : TargetText(check.seller, check.title)};
    headers << check.competitors;
    if (!block.noted.empty())
        headers << QCoreApplication::translate("Workbook", "Notes")
                << QCoreApplication::translate("Workbook", "Note text");
    book.headers(sheet, block.header, headers);

    lxw_row_t row = block.first;
    for (size_t i = 0; i < searches.size(); ++i, ++row) {
        const ReportSearch &search = *searches[i].search;
        book.time(sheet, row, kTimeCol, searches[i], book.dateTime());
        if (searches[i].valid())
            book.text(sheet, row, kLabelCol, searches[i].label());
        book.number(sheet, row, kSellerCol, search.best);
        for (lxw_col_t c = 0; c < block.competitors && c < search.competitorBest.size(); ++c)
            book.number(sheet, row, kSellerCol + 1 + c, search.competitorBest[c]);
        if (!notesAt[i].isEmpty()) {
            // The mark sits on the seller's rank, or at the top when there is none.
            book.number(sheet, row, block.noteMark, search.best.value_or(1));
            book.text(sheet, row, block.noteText, notesAt[i].join(QStringLiteral("; ")));
        }
    }
    return block;
}

// `title`: the chart's title as text, for a chart without a copy of its cells (LibreOffice does not read a
// title from its cell); empty: read from its cell.
void AddChart(Book &book, const QString &sheetName, const QString &dataSheet, const Block &block,
              const QString &title) {
    lxw_workbook *workbook = book.book();
    lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_LINE);
    if (!chart) {
        book.keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // The title and the series names are read from their cells: libxlsxwriter would take a keyword or a nick
    // starting with = for a formula.
    const QByteArray data = dataSheet.toUtf8();
    if (title.isEmpty())
        chart_title_set_name_range(chart, data.constData(), block.title, 0);
    else // a blank before = keeps it a text
        chart_title_set_name(chart, book.keepText(title.startsWith(u'=') ? u' ' + title : title));

    const auto addSeries = [&](lxw_col_t col) {
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, data.constData(), block.first, kLabelCol, block.last, kLabelCol);
        chart_series_set_values(series, data.constData(), block.first, col, block.last, col);
        chart_series_set_name_range(series, data.constData(), block.header, col);
        return series;
    };

    lxw_chart_series *seller = addSeries(kSellerCol);
    lxw_chart_line sellerLine{};
    sellerLine.color = kSellerLine;
    sellerLine.width = 2.25F;
    chart_series_set_line(seller, &sellerLine);
    chart_series_set_marker_type(seller, LXW_CHART_MARKER_CIRCLE);
    chart_series_set_marker_size(seller, 5);
    lxw_chart_fill sellerFill{};
    sellerFill.color = kSellerLine;
    chart_series_set_marker_fill(seller, &sellerFill);
    chart_series_set_marker_line(seller, &sellerLine);

    // A rank between two gaps has no line to show it: every series keeps its markers.
    for (lxw_col_t c = 0; c < block.competitors; ++c) {
        lxw_chart_series *competitor = addSeries(kSellerCol + 1 + c);
        lxw_chart_line line{};
        line.width = 1.25F;
        line.dash_type = LXW_CHART_LINE_DASH_DASH;
        chart_series_set_line(competitor, &line);
        chart_series_set_marker_type(competitor, LXW_CHART_MARKER_SQUARE);
        chart_series_set_marker_size(competitor, 4);
    }

    if (!block.noted.empty()) {
        lxw_chart_series *notes = addSeries(block.noteMark);
        lxw_chart_line none{};
        none.none = LXW_TRUE;
        chart_series_set_line(notes, &none);
        chart_series_set_marker_type(notes, LXW_CHART_MARKER_DIAMOND);
        chart_series_set_marker_size(notes, 9);
        // Each mark is labelled with its notes; points without a note are empty cells and have no label.
        // The label holds the text itself, not a reference to its cell, which LibreOffice and WPS would
        // show as the mark's value. libxlsxwriter reads a label starting with = as a formula: a blank
        // before it keeps it a text.
        std::vector<lxw_chart_data_label> labels(block.noted.back() + 1);
        for (size_t n = 0; n < block.noted.size(); ++n) {
            const QString &text = block.noteTexts.at(qsizetype(n));
            labels[block.noted[n]].value =
                const_cast<char *>(book.keepText(text.startsWith(u'=') ? u' ' + text : text));
        }
        std::vector<lxw_chart_data_label *> pointers;
        pointers.reserve(labels.size() + 1);
        for (lxw_chart_data_label &label : labels)
            pointers.push_back(&label);
        pointers.push_back(nullptr);
        book.keep(chart_series_set_labels_custom(notes, pointers.data()));
        chart_series_set_labels_position(notes, LXW_CHART_LABEL_POSITION_ABOVE);
    }

    // Rank 1 at the top; the time axis crosses at the largest rank, which is now at the bottom.
    chart_axis_set_reverse(chart->y_axis);
    chart_axis_set_min(chart->y_axis, 1);
    chart_axis_set_crossing_max(chart->y_axis);
    const QByteArray rankName = QCoreApplication::translate("Workbook", "Rank").toUtf8();
    chart_axis_set_name(chart->y_axis, rankName.constData());
    chart_axis_set_num_format(chart->y_axis, "0");
    chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);

    lxw_chartsheet *chartSheet = workbook_add_chartsheet(workbook, sheetName.toUtf8().constData());
    if (!chartSheet) {
        book.keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    book.keep(chartsheet_set_chart(chartSheet, chart));
    // A chart printed is as wide as the page.
    chartsheet_set_landscape(chartSheet);
}

QString ChartSheetName(const ReportCheck &check, bool manySellers) {
    QString name = check.keyword;
    if (check.popular)
        name = QCoreApplication::translate("Workbook", "%1 (popular)").arg(name);
    if (manySellers)
        name += u' ' + TargetText(check.seller);
    return name;
}

// Fills the workbook; the first error of libxlsxwriter stays in `book`.
// A block per check: its title, a row of times, a row per shop with its places; a place where the shop
// came in is marked as a good change is.
void WriteRivals(Book &book, lxw_worksheet *sheet, const Report &report) {
    book.widths(sheet, {18});
    // Each time as wide as it is written, never "###".
    std::size_t times = 0;
    for (const ReportRivals &block : report.rivals)
        times = std::max(times, block.times.size());
    if (times > 0)
        worksheet_set_column(sheet, 1, lxw_col_t(times), 16, nullptr);
    lxw_row_t row = 0;
    for (const ReportRivals &block : report.rivals) {
        if (block.check < 0 || std::size_t(block.check) >= report.checks.size())
            continue;
        book.text(sheet, row++, 0,
                  QCoreApplication::translate("Workbook", "%1 — top %2")
                      .arg(CheckTitle(report.checks[std::size_t(block.check)]))
                      .arg(block.top),
                  book.title());
        book.text(sheet, row, 0, QCoreApplication::translate("Workbook", "Shop"));
        for (std::size_t t = 0; t < block.times.size(); ++t)
            book.time(sheet, row, lxw_col_t(t + 1), block.times[t].toLocalTime(), book.dateTime());
        ++row;
        for (qsizetype shop = 0; shop < block.shops.size(); ++shop, ++row) {
            book.text(sheet, row, 0, block.shops[shop]);
            for (std::size_t t = 0; t < block.times.size(); ++t) {
                const std::optional<int> &place = block.places[std::size_t(shop)][t];
                if (place)
                    book.number(sheet, row, lxw_col_t(t + 1), *place,
                                block.entered[std::size_t(shop)][t] ? book.good() : nullptr);
            }
        }
        ++row;
    }
}

// A row per search where a check's rank was found: which item held it, its title and price, and how that
// price moved.
void WriteItems(Book &book, lxw_worksheet *sheet, const Report &report) {
    book.widths(sheet, {16, 24, 17, 7, 14, 40, 10, 22});
    book.headers(
        sheet, 0,
        {QCoreApplication::translate("Workbook", "Keyword"),
         QCoreApplication::translate("Workbook", "Seller"), QCoreApplication::translate("Workbook", "Time"),
         QCoreApplication::translate("Workbook", "Rank"), QCoreApplication::translate("Workbook", "Item"),
         QCoreApplication::translate("Workbook", "Title"), QCoreApplication::translate("Workbook", "Price"),
         QCoreApplication::translate("Workbook", "Price change")});
    lxw_row_t row = 1;
    for (const ReportItem &item : report.items) {
        if (item.check < 0 || std::size_t(item.check) >= report.checks.size())
            continue;
        const ReportCheck &check = report.checks[std::size_t(item.check)];
        book.text(sheet, row, 0, check.keyword);
        book.text(sheet, row, 1, TargetText(check.seller, check.title));
        book.time(sheet, row, 2, item.at, book.dateTime());
        book.number(sheet, row, 3, item.rank);
        book.text(sheet, row, 4, item.item);
        book.text(sheet, row, 5, item.title);
        // A price is a number a spreadsheet can sum and chart; what is no amount stays as the page wrote it.
        if (const std::optional<qint64> fen = PriceFen(item.price))
            book.number(sheet, row, 6, double(*fen) / 100.0, book.money());
        else
            book.text(sheet, row, 6, item.price);
        book.text(sheet, row, 7, item.move, item.move.contains(u'-') ? book.good() : nullptr);
        ++row;
    }
    book.table(sheet, row - 1, 7);
}

// The checks' visibility by day, and its chart: 0 to 100, higher is better.
void WriteVisibility(Book &book, lxw_worksheet *sheet, const QString &sheetName, const QString &chartName,
                     const Report &report) {
    book.widths(sheet, {12, 22, 10});
    book.headers(
        sheet, 0,
        {QCoreApplication::translate("Workbook", "Date"),
         QCoreApplication::translate("Workbook", "Visibility (curve %1)").arg(report.visibilityCurve),
         QCoreApplication::translate("Workbook", "Checks")});
    lxw_row_t row = 1;
    // The chart's labels: each day as text in a hidden column, so that every spreadsheet labels a point with
    // its own day (LibreOffice reads a date category as a date axis, and labels one point with its year).
    lxw_row_col_options hidden{};
    hidden.hidden = LXW_TRUE;
    worksheet_set_column_opt(sheet, 3, 3, 12, nullptr, &hidden);
    for (const ReportVisibility &v : report.visibility) {
        book.number(sheet, row, 0, ExcelDate(v.day), book.date());
        book.number(sheet, row, 1, v.score);
        book.number(sheet, row, 2, v.checks);
        book.text(sheet, row, 3, v.day.toString(Qt::ISODate));
        ++row;
    }
    const lxw_row_t last = row - 1;
    book.table(sheet, last, 2);
    if (chartName.isEmpty())
        return;
    lxw_chart *chart = workbook_add_chart(book.book(), LXW_CHART_LINE);
    if (!chart) {
        book.keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    const QByteArray data = sheetName.toUtf8();
    chart_title_set_name_range(chart, data.constData(), 0, 1);
    lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, data.constData(), 1, 3, last, 3);
    chart_series_set_values(series, data.constData(), 1, 1, last, 1);
    chart_series_set_name_range(series, data.constData(), 0, 1);
    chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
    chart_axis_set_min(chart->y_axis, 0);
    chart_axis_set_max(chart->y_axis, 100);
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chartsheet *chartSheet = workbook_add_chartsheet(book.book(), chartName.toUtf8().constData());
    if (!chartSheet) {
        book.keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    book.keep(chartsheet_set_chart(chartSheet, chart));
    chartsheet_set_landscape(chartSheet);
}

void Fill(Book &book, const Report &report) {
    SheetNames names;
    const QString overviewName = names.add(OverviewSheetName(), QStringLiteral("Overview"));
    const QString searchesName = names.add(SearchesSheetName(), QStringLiteral("Searches"));
    const QString notesName = names.add(NotesSheetName(), QStringLiteral("Notes"));
    const QString dataName =
        report.charts ? names.add(ChartDataSheetName(), QStringLiteral("Chart data")) : QString();

    const std::vector<Dated> dated = DatedSearches(report);
    const auto byCheck = ByCheck(dated, report.checks.size());
    QStringList chartNames;
    if (report.charts) {
        const bool manySellers =
            std::any_of(report.checks.begin(), report.checks.end(),
                        [&](const ReportCheck &c) { return c.seller != report.checks.front().seller; });
        for (size_t i = 0; i < report.checks.size(); ++i)
            chartNames << (byCheck[i].empty()
                               ? QString()
                               : names.add(ChartSheetName(report.checks[i], manySellers),
                                           QCoreApplication::translate("Workbook", "Chart %1").arg(i + 1)));
    }

    lxw_worksheet *overview = book.addSheet(overviewName, false);
    // Printed on one page width, across, with its header row on every page: a list of many checks reads on
    // paper as on screen.
    if (overview) {
        worksheet_set_landscape(overview);
        worksheet_fit_to_pages(overview, 1, 0);
        worksheet_repeat_rows(overview, 0, 0);
    }
    lxw_worksheet *searches = book.addSheet(searchesName, true);
    lxw_worksheet *notes = book.addSheet(notesName, false);
    if (!overview || !searches || !notes)
        return;
    // The searches too: one page wide, its header on every page.
    worksheet_set_landscape(searches);
    worksheet_fit_to_pages(searches, 1, 0);
    worksheet_repeat_rows(searches, 0, 0);
    WriteOverview(book, overview, report, chartNames);
    WriteSearches(book, searches, report, dated);
    const std::vector<const ReportNote *> sortedNotes = SortedNotes(report);
    WriteNotes(book, notes, report, sortedNotes);
    if (!report.rivals.empty())
        if (lxw_worksheet *rivals =
                book.addSheet(names.add(RivalsSheetName(), QStringLiteral("Competition")), false))
            WriteRivals(book, rivals, report);
    if (!report.items.empty())
        if (lxw_worksheet *items = book.addSheet(names.add(ItemsSheetName(), QStringLiteral("Items")), true))
            WriteItems(book, items, report);
    if (!report.visibility.empty()) {
        const QString sheetName = names.add(VisibilitySheetName(), QStringLiteral("Visibility"));
        const QString chartName = report.charts
                                      ? names.add(QCoreApplication::translate("Workbook", "Visibility chart"),
                                                  QStringLiteral("Visibility chart"))
                                      : QString();
        if (lxw_worksheet *visibility = book.addSheet(sheetName, false))
            WriteVisibility(book, visibility, sheetName, chartName, report);
    }
    if (!report.charts)
        return;

    // A chart keeps a copy of the cells it draws, which viewers that do not compute charts show (a phone's
    // preview); Excel, WPS and LibreOffice draw from the cells. Above kChartCopiesUpTo checks the copies
    // are most of the file and of its writing (1,000 checks: 53 of 108 MB of XML, 1.5 of 3.9 s, 100 MB of
    // memory), so the chart data streams to disk and the charts read the cells alone.
    const bool copies = report.checks.size() <= kChartCopiesUpTo;
    lxw_worksheet *data = book.addSheet(dataName, !copies);
    if (!data)
        return;
    book.widths(data, {17, 17, 12});
    lxw_row_t top = 0;
    for (size_t i = 0; i < report.checks.size() && book.error() == LXW_NO_ERROR; ++i) {
        if (byCheck[i].empty())
            continue;
        const Block block = WriteBlock(book, data, top, int(i), report, byCheck[i], sortedNotes);
        AddChart(book, chartNames.at(qsizetype(i)), dataName, block,
                 copies ? QString() : CellText(CheckTitle(report.checks[i])));
        top = block.last + 2;
    }
}

// The workbook written by libxlsxwriter at `path`; why not, in our words.
Done WriteFile(const QString &path, const Report &report) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    // The file is made first: a place that cannot take it is said in our words, before libxlsxwriter would
    // print its own on standard error (it has no other way to tell; the error it returns is read below).
    if (QFile made(path); !made.open(QIODevice::WriteOnly))
        return Fail(made.errorString());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    if (!workbook)
        return Fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    Book book(workbook);
    Fill(book, report);
    errno = 0;
    const lxw_error closed = workbook_close(workbook); // frees the workbook, whatever happens
    const int closeErrno = errno;
    lxw_error error = book.error();
    int systemError = book.systemError();
    if (error == LXW_NO_ERROR) {
        error = closed;
        systemError = closeErrno;
    }
    if (error != LXW_NO_ERROR)
        return Fail(SystemReason(error, systemError));
    return {};
}

} // namespace

QString OverviewSheetName() {
    return QCoreApplication::translate("Workbook", "Overview");
}
QString ItemsSheetName() {
    return QCoreApplication::translate("Workbook", "Items");
}
QString VisibilitySheetName() {
    return QCoreApplication::translate("Workbook", "Visibility");
}
QString RivalsSheetName() {
    return QCoreApplication::translate("Workbook", "Competition");
}

QString SearchesSheetName() {
    // Not "History": Excel keeps that name for itself.
    return QCoreApplication::translate("Workbook", "Searches");
}
QString NotesSheetName() {
    return QCoreApplication::translate("Workbook", "Notes");
}
QString ChartDataSheetName() {
    return QCoreApplication::translate("Workbook", "Chart data");
}

QString SheetNames::add(const QString &wanted, const QString &fallback) {
    if (m_taken.isEmpty())
        m_taken.insert(QStringLiteral("history").toCaseFolded());
    const auto safe = [](const QString &text) {
        QString name = CellText(text);
        for (QChar &c : name)
            if (QStringLiteral("[]:*?/\\").contains(c))
                c = u'_';
        return name;
    };
    // Cut to `length` without splitting a character, and without a blank or apostrophe at either end.
    const auto cut = [](QString name, qsizetype length) {
        if (name.size() > length)
            name.truncate(name.at(length - 1).isHighSurrogate() ? length - 1 : length);
        while (!name.isEmpty() && (name.front().isSpace() || name.front() == u'\''))
            name.remove(0, 1);
        while (!name.isEmpty() && (name.back().isSpace() || name.back() == u'\''))
            name.chop(1);
        return name;
    };
    QString base = cut(safe(wanted), kMaxSheetName);
    if (base.isEmpty())
        base = cut(safe(fallback), kMaxSheetName);
    QString name = base;
    for (int n = 2; name.isEmpty() || m_taken.contains(name.toCaseFolded()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = cut(base, kMaxSheetName - suffix.size()) + suffix;
    }
    m_taken.insert(name.toCaseFolded());
    return name;
}

Done WriteWorkbook(const QString &path, const Report &report) {
    const auto failed = [&](const QString &reason) {
        return Fail(QCoreApplication::translate("Workbook", "Could not write %1: %2")
                        .arg(QDir::toNativeSeparators(path), reason));
    };
    if (path.isEmpty())
        return Fail(
            QCoreApplication::translate("Workbook", "Could not write the workbook: no file name was given"));
    const Result<QString> target = RegularFileTarget(path);
    if (!target)
        return Fail(target.reason());
    // Written beside the target and put in its place whole: a failure leaves the older workbook as it was.
    auto part = PartFile::Create(*target);
    if (!part)
        return failed(part.reason());
    if (Done written = WriteFile((*part)->path(), report); !written)
        return failed(written.reason());
    if (Done placed = (*part)->commit(); !placed)
        return failed(placed.reason());
    return {};
}

Done WriteWorkbookTo(int fd, const Report &report) {
    const auto failed = [](const QString &reason) {
        return Fail(QCoreApplication::translate("Workbook", "Could not write the workbook: %1").arg(reason));
    };
    auto part = PartFile::Create(QDir(QDir::tempPath()).filePath(QStringLiteral("shoprank-report.xlsx")));
    if (!part)
        return failed(part.reason());
    if (Done written = WriteFile((*part)->path(), report); !written)
        return failed(written.reason());
    QFile file((*part)->path());
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return failed(out.errorString());
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return failed(chunk.isEmpty() ? file.errorString() : out.errorString());
    }
    if (!out.flush())
        return failed(out.errorString());
    return {};
}

} // namespace shoprank
