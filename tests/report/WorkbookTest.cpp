// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Workbook.h"

#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;
using namespace shoprank;

// What the reader found, as JSON, when a comparison fails.
inline void PrintTo(const QJsonValue &value, std::ostream *out) {
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
// googletest finds PrintTo through argument-dependent lookup, so it has to stay in the global
// namespace beside QJsonArray and not move into the unnamed one below. The exact parameter type
// also keeps arrays from going through a conversion to QJsonValue.
inline void PrintTo(const QJsonArray &value, std::ostream *out) {
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Reads as a formula if a cell is written carelessly. Every check of the sample has it as seller,
// so it passes through the tables, the titles and the names of the chart lines.
const QString kHostileNick = uR"(=HYPERLINK("http://x","y"))"_s;
const QJsonValue kEmpty(QJsonValue::Undefined); // a cell that holds nothing

// The workbook in the program's Chinese, from the catalogue compiled into this test.
class ChineseTexts : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(m_translator.load(u":/i18n/shoprank_zh_CN.qm"_s));
        QCoreApplication::installTranslator(&m_translator);
    }

private:
    // installTranslator does not take ownership, so the translator must live as long as the tests.
    // As a member it lives as long as the environment object.
    QTranslator m_translator;
};
// Registered during static initialisation, before any test runs, so the texts are Chinese by the
// time a suite writes its workbook. googletest owns the object and deletes it; the variable exists
// only to have something to initialise.
const auto *const kChinese = testing::AddGlobalTestEnvironment(new ChineseTexts);

QDateTime At(int day, int hour, int minute = 0) {
    return {QDate(2026, 3, day), QTime(hour, minute)};
}

// check is an index into Report::checks, and competitors follows the order of that check's
// competitor names. An empty best means the shop was not found in this search. Pages, ending and
// machine are the same for every sample search.
ReportSearch Search(int check, const QDateTime &at, std::optional<int> best, std::vector<int> ranks = {},
                    std::vector<std::optional<int>> competitors = {}) {
    ReportSearch search;
    search.check = check;
    search.at = at;
    search.best = best;
    search.ranks = std::move(ranks);
    search.pagesRead = 3;
    search.ended = u"读完全部页"_s;
    search.machine = u"办公室电脑"_s;
    search.competitorBest = std::move(competitors);
    return search;
}

// Three checks of one seller with a hostile nick, searches out of order, and notes for a check, a group and
// all of them.
Report Sample() {
    Report report;
    ReportCheck dress;
    dress.keyword = u"连衣裙 夏季"_s;
    dress.seller = kHostileNick;
    dress.group = u"女装"_s;
    dress.status = CheckStatus::Found;
    dress.latestBest = 5;
    // Three places up, which the overview must show as the number 3 under a format that adds the
    // sign.
    dress.change = {Change::Up, 3, {}, {}};
    dress.bestEver = 2;
    dress.bestEverAt = At(2, 9, 30);
    dress.lastChecked = At(5, 21);
    dress.competitors = {u"对手店B"_s, u"@对手C"_s};

    ReportCheck shirt;
    // Holds a control character and a tab. The tests expect the first to vanish and the second to
    // become a blank, both in the cell and in the sheet name.
    shirt.keyword = u"T恤\u0001男\t短袖"_s;
    shirt.seller = kHostileNick;
    shirt.popular = true;
    shirt.group = u"女装"_s;
    shirt.status = CheckStatus::NotFound;
    shirt.change = {Change::Lost, 0, {}, {}};
    shirt.lastChecked = At(5, 22);

    ReportCheck sale;
    // Combines characters that Excel forbids in sheet names with a length above its limit of 31;
    // kSaleSheet is the expected result.
    sale.keyword = u"[清仓]/包邮?连衣裙:夏季*新款 宽松 显瘦 大码 女装 2026"_s;
    sale.seller = kHostileNick;
    sale.status = CheckStatus::Found;
    sale.latestBest = 40;
    sale.change = {Change::New, 0, {}, {}};
    sale.lastChecked = At(4, 8);

    // No search below refers to this check, index 3. It must get a row in the overview, but
    // neither a chart sheet nor a link to one.
    ReportCheck unsure;
    unsure.keyword = u"+凉鞋"_s;
    unsure.seller = kHostileNick;
    unsure.status = CheckStatus::Uncertain;
    unsure.change.kind = Change::Uncertain;
    report.checks = {dress, shirt, sale, unsure};

    // Out of order on purpose: the third entry, 1 March 09:00, has to come first in the history
    // sheet.
    report.searches = {
        Search(0, At(5, 21), 5, {5, 47, 118}, {std::optional<int>(7)}),
        Search(1, At(1, 10), 80, {80}),
        Search(0, At(1, 9), 12, {12, 50}, {8, std::nullopt}),
        Search(0, At(2, 9, 30), 2, {2}, {9, 30}),
        Search(0, At(3, 9), std::nullopt, {}, {std::nullopt, 31}),
        Search(2, At(4, 8), 40, {40}),
        Search(1, At(5, 22), std::nullopt),
    };
    // Index 4 is the dress search of 3 March that found nothing. The number must follow if entries
    // are inserted before it; sorted by time this search lands in row 5 of the history sheet.
    report.searches[4].uncertain = true;
    report.notes = {
        {QDateTime(QDate(2026, 3, 4), QTime(9, 30)), ReportNote::Group, -1, u"女装"_s, u"开直通车"_s},
        {QDateTime(QDate(2026, 3, 2), QTime(15, 10)), ReportNote::Check, 0, {}, u"换主图"_s},
        {QDateTime(QDate(2026, 3, 3), QTime(0, 5)), ReportNote::All, -1, {}, u"=降价 10 元"_s},
    };
    return report;
}

// An empty problem means that the workbook was read and its JSON parsed; otherwise it holds the
// reason and the book is of no use.
struct ReadBack {
    QJsonObject book;
    QString problem;
};

// The workbook as openpyxl and Python's zipfile see it (tests/report/read_workbook.py).
ReadBack Read(const QString &path) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(READ_WORKBOOK), path});
    // A timeout, a crash and a non-zero exit all end here. The script's standard error carries the
    // Python message, and errorString covers the case where Python did not start.
    if (!python.waitForFinished(60'000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        return {{}, QString::fromUtf8(python.readAllStandardError()) + python.errorString()};
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput(), &error);
    return {json.object(), error.error == QJsonParseError::NoError ? QString() : error.errorString()};
}

// A cell as read: [type, value, number format], or null when empty.
QJsonValue Cell(const QJsonObject &book, const QString &sheet, const QString &cell) {
    // Looking up a missing key gives Undefined at each step, which is what kEmpty compares equal
    // to. A misspelt sheet or cell name therefore also looks empty, so expectations of kEmpty rely
    // on their neighbours to prove that the sheet is there.
    return book[u"worksheets"_s][sheet][u"cells"_s][cell];
}
// Builds the expected triple, while the overload above reads the actual one. "General" is the
// number format Excel gives a cell without one of its own.
QJsonArray Cell(const QString &type, const QJsonValue &value, const QString &format = u"General"_s) {
    return {type, value, format};
}

// The sample written once, over an older file of that name, and read back once for all the tests.
class WorkbookTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so that the workbook is written and Python
    // started only once. Failures are kept in s_problem for SetUp to report in each test.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        const QString path = s_dir->filePath(u"排名报告.xlsx"_s);
        QFile old(path);
        if (old.open(QIODevice::WriteOnly))
            old.write("an older report");
        old.close();
        const Done written = WriteWorkbook(path, Sample());
        if (!written) {
            // s_book stays null on this path. SetUp checks s_problem before it dereferences the
            // pointer, so that order has to stay.
            s_problem = written.reason();
            return;
        }
        const ReadBack read = Read(path);
        s_problem = read.problem;
        s_book = new QJsonObject(read.book);
    }
    static void TearDownTestSuite() {
        delete s_book;
        delete s_dir;
    }
    void SetUp() override {
        ASSERT_TRUE(s_problem.isEmpty()) << s_problem.toStdString();
        // Each test gets its own copy and cannot disturb what the others read.
        m_book = *s_book;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QJsonObject *s_book = nullptr;
    static inline QString s_problem;
    QJsonObject m_book;
};

// The sale check's keyword with each forbidden character turned into an underscore, cut to 31
// characters. The cut falls after the first digit of 2026.
const QString kSaleSheet = u"_清仓__包邮_连衣裙_夏季_新款 宽松 显瘦 大码 女装 2"_s;

TEST_F(WorkbookTest, HoldsTheTablesThenAChartSheetPerCheckWithSearches) {
    // Four fixed sheets come first, then one per check that has searches, in the order of the
    // checks. The fourth check has none and so no sheet. The popular check carries a suffix in its
    // sheet name.
    EXPECT_EQ(m_book[u"sheets"_s].toArray(),
              (QJsonArray{u"总览"_s, u"历史"_s, u"备注"_s, u"图表数据"_s, u"连衣裙 夏季"_s,
                          u"T恤男 短袖（人气）"_s, kSaleSheet}));
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(s_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"排名报告.xlsx"_s});
}

TEST_F(WorkbookTest, OverviewHoldsNumbersTextsAndDateTimesUnderAFrozenFilteredHeader) {
    const QString sheet = u"总览"_s;
    const QJsonObject overview = m_book[u"worksheets"_s][sheet].toObject();
    EXPECT_EQ(overview[u"freeze"_s], u"A2"_s);
    // Printed across one page width, its header on every page.
    EXPECT_EQ(overview[u"orientation"_s], u"landscape"_s);
    EXPECT_EQ(overview[u"fit_width"_s].toInt(), 1);
    EXPECT_EQ(overview[u"title_rows"_s], u"$1:$1"_s);
    // Twelve columns, and five rows: the header and the four checks.
    EXPECT_EQ(overview[u"filter"_s], u"A1:L5"_s);
    const struct {
        const char16_t *cell;
        QJsonValue expected;
    } cells[] = {
        {u"A1", Cell(u"s"_s, u"关键词"_s)},
        {u"J1", Cell(u"s"_s, u"状态"_s)},
        {u"A2", Cell(u"s"_s, u"连衣裙 夏季"_s)},
        {u"B2", Cell(u"s"_s, kHostileNick)}, // a text, not a formula
        {u"C2", Cell(u"s"_s, u"普通搜索"_s)},
        {u"D2", Cell(u"s"_s, u"女装"_s)},
        {u"E2", Cell(u"n"_s, 5)},
        {u"F2", Cell(u"n"_s, 3, u"+0;-0;0"_s)},
        {u"G2", Cell(u"n"_s, 2)},
        {u"H2", Cell(u"d"_s, u"2026-03-02T09:30"_s, u"yyyy-mm-dd"_s)},
        {u"I2", Cell(u"d"_s, u"2026-03-05T21:00"_s, u"yyyy-mm-dd hh:mm"_s)},
        {u"J2", Cell(u"s"_s, u"已找到"_s)},
        {u"K1", Cell(u"s"_s, u"可见度"_s)},
        {u"K2", Cell(u"n"_s, 81)}, // rank 5: 100 × 0.95^4
        {u"K3", Cell(u"n"_s, 0)},  // not found
        {u"L2", Cell(u"s"_s, u"连衣裙 夏季"_s)},
        {u"A3", Cell(u"s"_s, u"T恤男 短袖"_s)}, // control characters removed, the tab a blank
        {u"C3", Cell(u"s"_s, u"人气宝贝"_s)},
        {u"E3", kEmpty}, // not found: no rank at all
        {u"F3", Cell(u"s"_s, u"掉出"_s)},
        {u"J3", Cell(u"s"_s, u"未找到"_s)},
        {u"F4", Cell(u"s"_s, u"新进"_s)},
        {u"A5", Cell(u"s"_s, u"+凉鞋"_s)},
        {u"F5", kEmpty},
        {u"J5", Cell(u"s"_s, u"无法确定"_s)},
        {u"K5", kEmpty}, // could not tell: no score
        {u"L5", kEmpty}, // no searches, no chart
    };
    for (const auto &[cell, expected] : cells)
        EXPECT_EQ(Cell(m_book, sheet, QString::fromUtf16(cell)), expected)
            << QString::fromUtf16(cell).toStdString();
}

TEST_F(WorkbookTest, ChangesAreColouredByConditionalFormats) {
    const QJsonArray rules = m_book[u"worksheets"_s][u"总览"_s][u"conditional"_s].toArray();
    ASSERT_EQ(rules.size(), 2);
    const QJsonObject up = rules[0].toObject();
    const QJsonObject down = rules[1].toObject();
    EXPECT_EQ(up[u"range"_s], u"F2:F5"_s);
    EXPECT_EQ(up[u"type"_s], u"expression"_s);
    // Excel ranks any text above any number, so without ISNUMBER the word for a lost rank would
    // satisfy F2>0 and be coloured as a rise. The reference is relative: written for F2, it moves
    // along with each row of F2:F5.
    EXPECT_EQ(up[u"formula"_s], QJsonArray{uR"(OR(AND(ISNUMBER(F2),F2>0),F2="新进"))"_s});
    EXPECT_EQ(up[u"fill"_s], u"FFC6EFCE"_s);
    EXPECT_EQ(down[u"range"_s], u"F2:F5"_s);
    EXPECT_EQ(down[u"formula"_s], QJsonArray{uR"(OR(AND(ISNUMBER(F2),F2<0),F2="掉出"))"_s});
    EXPECT_EQ(down[u"fill"_s], u"FFFFC7CE"_s);
}

TEST_F(WorkbookTest, SearchesAreListedOldestFirst) {
    const QString sheet = u"历史"_s;
    EXPECT_EQ(m_book[u"worksheets"_s][sheet][u"freeze"_s], u"A2"_s);
    // One header row and the seven searches of the sample.
    EXPECT_EQ(m_book[u"worksheets"_s][sheet][u"filter"_s], u"A1:J8"_s);
    // Rows 2 to 8 are the searches by time. Row 5 is the uncertain one of 3 March: no best rank,
    // and yes in column I. Row 7 lists all three ranks of 5 March, separated by blanks.
    const struct {
        const char16_t *cell;
        QJsonValue expected;
    } cells[] = {
        {u"F1", Cell(u"s"_s, u"全部排名"_s)},
        {u"A2", Cell(u"d"_s, u"2026-03-01T09:00"_s, u"yyyy-mm-dd hh:mm"_s)},
        {u"B2", Cell(u"s"_s, u"连衣裙 夏季"_s)},
        {u"C2", Cell(u"s"_s, kHostileNick)},
        {u"E2", Cell(u"n"_s, 12)},
        {u"F2", Cell(u"s"_s, u"12 50"_s)},
        {u"G2", Cell(u"n"_s, 3)},
        {u"H2", Cell(u"s"_s, u"读完全部页"_s)},
        {u"I2", Cell(u"s"_s, u"否"_s)},
        {u"J2", Cell(u"s"_s, u"办公室电脑"_s)},
        {u"A3", Cell(u"d"_s, u"2026-03-01T10:00"_s, u"yyyy-mm-dd hh:mm"_s)},
        {u"E5", kEmpty},
        {u"I5", Cell(u"s"_s, u"是"_s)},
        {u"F7", Cell(u"s"_s, u"5 47 118"_s)},
        {u"A8", Cell(u"d"_s, u"2026-03-05T22:00"_s, u"yyyy-mm-dd hh:mm"_s)},
    };
    for (const auto &[cell, expected] : cells)
        EXPECT_EQ(Cell(m_book, sheet, QString::fromUtf16(cell)), expected)
            << QString::fromUtf16(cell).toStdString();
}

TEST_F(WorkbookTest, NotesAreListedByDate) {
    const QString sheet = u"备注"_s;
    // The time of day as the note was kept, to the minute.
    EXPECT_EQ(Cell(m_book, sheet, u"A2"_s), Cell(u"d"_s, u"2026-03-02T15:10"_s, u"yyyy-mm-dd hh:mm"_s));
    EXPECT_EQ(Cell(m_book, sheet, u"A3"_s), Cell(u"d"_s, u"2026-03-03T00:05"_s, u"yyyy-mm-dd hh:mm"_s));
    // A check's note is labelled with keyword, seller and kind of search, because the keyword
    // alone could belong to several checks.
    EXPECT_EQ(Cell(m_book, sheet, u"B2"_s),
              Cell(u"s"_s, u"连衣裙 夏季 — %1（普通搜索）"_s.arg(kHostileNick)));
    EXPECT_EQ(Cell(m_book, sheet, u"C2"_s), Cell(u"s"_s, u"换主图"_s));
    EXPECT_EQ(Cell(m_book, sheet, u"B3"_s), Cell(u"s"_s, u"全部关键词"_s));
    // Starts with an equals sign like the nick, and must also stay a text.
    EXPECT_EQ(Cell(m_book, sheet, u"C3"_s), Cell(u"s"_s, u"=降价 10 元"_s));
    EXPECT_EQ(Cell(m_book, sheet, u"B4"_s), Cell(u"s"_s, u"分组 女装"_s));
}

TEST_F(WorkbookTest, ChartDrawsRanksUpsideDownWithGapsCompetitorsAndNotes) {
    const QJsonArray charts = m_book[u"charts"_s][u"连衣裙 夏季"_s].toArray();
    ASSERT_EQ(charts.size(), 1);
    const QJsonObject chart = charts[0].toObject();
    EXPECT_EQ(chart[u"type"_s], u"LineChart"_s);
    EXPECT_EQ(chart[u"orientation"_s], u"maxMin"_s);
    EXPECT_EQ(chart[u"orientation_xml"_s], u"maxMin"_s);
    EXPECT_EQ(chart[u"min"_s], 1);
    EXPECT_EQ(chart[u"x_axis_crosses"_s], u"max"_s); // the time axis at the bottom
    EXPECT_EQ(chart[u"blanks"_s], u"gap"_s);
    EXPECT_EQ(chart[u"title"_s], u"'图表数据'!$A$1"_s);

    // The seller, two tracked shops, the notes: every text and number read from the data sheet.
    const QJsonArray series = chart[u"series"_s].toArray();
    // One line for the seller, two for the competitors of the dress check and one that carries the
    // notes.
    ASSERT_EQ(series.size(), 4);
    // Columns A and B hold the time as a date and as a text, so the lines start at C. The text in
    // B serves as the category.
    const char *columns = "CDEF";
    for (int i = 0; i < 4; ++i) {
        const QJsonObject s = series[i].toObject();
        EXPECT_EQ(s[u"name"_s], u"'图表数据'!$%1$2"_s.arg(QLatin1Char(columns[i])));
        // Rows 1 and 2 are title and header, so the four dress searches fill rows 3 to 6.
        EXPECT_EQ(s[u"categories"_s], u"'图表数据'!$B$3:$B$6"_s);
        EXPECT_EQ(s[u"values"_s], u"'图表数据'!$%1$3:$%1$6"_s.arg(QLatin1Char(columns[i])));
    }
    const QString data = u"图表数据"_s;
    EXPECT_EQ(Cell(m_book, data, u"A1"_s), Cell(u"s"_s, u"连衣裙 夏季 — %1（普通搜索）"_s.arg(kHostileNick)));
    EXPECT_EQ(Cell(m_book, data, u"C2"_s), Cell(u"s"_s, kHostileNick));
    EXPECT_EQ(Cell(m_book, data, u"E2"_s), Cell(u"s"_s, u"@对手C"_s));
    EXPECT_EQ(Cell(m_book, data, u"A3"_s), Cell(u"d"_s, u"2026-03-01T09:00"_s, u"yyyy-mm-dd hh:mm"_s));
    EXPECT_EQ(Cell(m_book, data, u"B3"_s), Cell(u"s"_s, u"2026-03-01 09:00"_s));
    // Column C is the seller, D and E the competitors. C5 is empty because the search of 3 March
    // did not find the seller, D5 and E3 because a competitor was missing from that search. An
    // empty cell leaves a gap in the line, where a 0 would draw a rank that does not exist.
    const struct {
        const char16_t *cell;
        QJsonValue expected;
    } ranks[] = {
        {u"C3", Cell(u"n"_s, 12)}, {u"C4", Cell(u"n"_s, 2)}, {u"C5", kEmpty}, {u"C6", Cell(u"n"_s, 5)},
        {u"D3", Cell(u"n"_s, 8)},  {u"D5", kEmpty},          {u"E3", kEmpty}, {u"E5", Cell(u"n"_s, 31)},
    };
    for (const auto &[cell, expected] : ranks)
        EXPECT_EQ(Cell(m_book, data, QString::fromUtf16(cell)), expected)
            << QString::fromUtf16(cell).toStdString();

    // Each note at the first search on or after its day: on the seller's rank, or at the top without one.
    EXPECT_EQ(Cell(m_book, data, u"F4"_s), Cell(u"n"_s, 2));
    // The note of 3 March belongs to that day's search, which found no rank, so its point sits at
    // 1, the top of the axis.
    EXPECT_EQ(Cell(m_book, data, u"F5"_s), Cell(u"n"_s, 1));
    // The note is from 4 March and the next dress search from 5 March, which is row 6.
    EXPECT_EQ(Cell(m_book, data, u"G6"_s), Cell(u"s"_s, u"开直通车"_s));
    // Each label is series index, point index and text, both counted from 0. "3 1" is the notes
    // line, the fourth, at its second point, which is row 4.
    QStringList labels;
    for (const auto &label : chart[u"labels"_s].toArray())
        labels
            << u"%1 %2 %3"_s.arg(label[0].toInt()).arg(label[1].toInt()).arg(label[2].toString().trimmed());
    EXPECT_EQ(labels, (QStringList{u"3 1 换主图"_s, u"3 2 =降价 10 元"_s, u"3 3 开直通车"_s}));
}

TEST_F(WorkbookTest, ChartOfACheckWithoutCompetitorsStartsBelowTheBlockBefore) {
    const QJsonArray charts = m_book[u"charts"_s][u"T恤男 短袖（人气）"_s].toArray();
    ASSERT_EQ(charts.size(), 1);
    const QJsonArray series = charts[0][u"series"_s].toArray();
    ASSERT_EQ(series.size(), 2); // the seller and the notes
    // The dress block ends in row 6. This block's data starts in row 10, after a free row, its
    // title and its header, and its two searches fill rows 10 and 11.
    EXPECT_EQ(series[0][u"values"_s], u"'图表数据'!$C$10:$C$11"_s);
    EXPECT_EQ(Cell(m_book, u"图表数据"_s, u"C11"_s), kEmpty); // not found: a gap, never rank 0
    const QJsonArray labels = charts[0][u"labels"_s].toArray();
    ASSERT_EQ(labels.size(), 1);
    // The notes of 3 and 4 March both fall on the search of 5 March, the first on or after their
    // days. They share that point and are joined in order of date. The note for the dress check
    // does not appear here.
    EXPECT_EQ(labels[0][2].toString().trimmed(), u"=降价 10 元; 开直通车"_s);
}

// A long list's charts keep no copy of their cells (most of the file and of its writing); they still draw
// the cells, which is what Excel, WPS and LibreOffice read. A short list's keep theirs.
TEST(WorkbookCopiesTest, ChartsOfALongListReadTheirCellsAlone) {
    QTemporaryDir dir;
    struct Written {
        int copies = 0;     // cached values in the charts
        QStringList titles; // the charts' titles written as text
        QJsonValue last;    // what the last chart's line reads
    };
    // Writes a workbook with the given number of checks, one search each, and looks at it twice: a
    // short Python script reads the chart XML as it is stored, then Read resolves what the last
    // chart refers to.
    const auto copiesIn = [&](std::size_t checks) -> Written {
        Report report;
        for (std::size_t i = 0; i < checks; ++i) {
            ReportCheck check;
            check.keyword = u"关键字 %1"_s.arg(i);
            check.seller = u"小店A"_s;
            report.checks.push_back(check);
            ReportSearch search;
            search.check = int(i);
            search.at = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
            // The ranks count up from 1, so the last chart's only value equals the number of
            // checks. That is what the test compares to show that the line still reads the right
            // cell.
            search.best = int(i) + 1;
            report.searches.push_back(search);
        }
        // Named after the number of checks, so the two calls do not write over each other in the
        // shared folder.
        const QString path = dir.filePath(u"%1.xlsx"_s.arg(checks));
        EXPECT_TRUE(WriteWorkbook(path, report).ok());
        QProcess python;
        python.start(
            u"/usr/bin/python3"_s,
            {u"-c"_s,
             u"import re, sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); c = [z.read(n).decode()"
             " for n in z.namelist() if '/charts/' in n]; print(sum(x.count('numCache') for x in c));"
             " [print(t) for x in c for t in re.findall('<c:chart><c:title><c:tx><c:rich>.*?<a:t>(.*?)</a:t>', x)]"_s,
             path});
        EXPECT_TRUE(python.waitForFinished(60'000));
        const ReadBack read = Read(path);
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
        // One search: the reference names one cell, read as its value.
        const QJsonValue last =
            read.book[u"charts"_s][u"关键字 %1"_s.arg(checks - 1)][0][u"series"_s][0][u"value_cells"_s];
        QStringList lines =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The script prints the count first and then one title per line, so taking the first line
        // leaves the titles. -1 stands for no output and fails both comparisons. Opening and
        // closing tags are both counted, which is why the count is tested only against a minimum
        // or for zero.
        const int copies = lines.isEmpty() ? -1 : lines.takeFirst().toInt();
        return {copies, lines, last};
    };
    const Written shortList = copiesIn(kChartCopiesUpTo);
    EXPECT_GE(shortList.copies, int(kChartCopiesUpTo));
    EXPECT_TRUE(shortList.titles.isEmpty()) << "read from their cells";
    EXPECT_EQ(shortList.last.toDouble(), double(kChartCopiesUpTo));
    const Written longList = copiesIn(kChartCopiesUpTo + 1);
    EXPECT_EQ(longList.copies, 0);
    // LibreOffice reads no title from its cell without a copy: the title is written as text.
    ASSERT_EQ(longList.titles.size(), qsizetype(kChartCopiesUpTo) + 1);
    // Checks are numbered from 0, so the last of the longer list carries the number
    // kChartCopiesUpTo. The literal 100 has to follow if that limit changes.
    EXPECT_TRUE(longList.titles.last().startsWith(u"关键字 100"_s)) << longList.titles.last().toStdString();
    EXPECT_EQ(longList.last.toDouble(), double(kChartCopiesUpTo) + 1);
}

// Root writes through permission bits; without these capabilities it obeys them, as any user does.
class ObeyPermissions {
public:
    ObeyPermissions() {
        if (::geteuid() != 0)
            return;
        // Version 3 of the interface describes the capabilities in two 32-bit halves, hence the
        // arrays of two. The pid in the header stays 0, which means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is reduced. The permitted set keeps the three capabilities, and
        // that is what lets the destructor raise them again. All three have numbers below 32 and
        // so lie in the first half.
        reduced[0].effective &=
            ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Restores only what the constructor really dropped. For an ordinary user, or after a failed
    // call, m_saved may hold nothing worth writing back.
    ~ObeyPermissions() {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the capabilities a second time, and too early if it ended first.
    ObeyPermissions(const ObeyPermissions &) = delete;
    ObeyPermissions &operator=(const ObeyPermissions &) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// No file may grow beyond a few kilobytes, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with EFBIG instead, the error this case expects to find in the reason.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. A process without privileges could not raise a lowered hard
        // limit again, and every later test would keep the small one.
        rlimit small = m_saved;
        small.rlim_cur = 8192;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back first, so the signal is still ignored for as long as the small limit
    // holds.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// The error chooses both the obstacle the test sets up and the words it expects in the reason.
struct FailureCase {
    const char *name;
    int error; // the system's error, whose words the reason carries
};

class WorkbookFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(WorkbookFailureTest, GivesTheReasonAndLeavesTheOlderWorkbookWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.xlsx"_s);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older report");
    old.close();

    // What reaches standard error meanwhile: the reason is ours to give, not the library's to print.
    std::fflush(stderr);
    // Standard error is turned into this pipe by descriptor, because the library prints from C and
    // would pass by any C++ stream. The original is kept in savedError and put back before the
    // first check that prints.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    // Optional because the result is made inside a scope that undoes the obstacle at its end, and
    // is examined only afterwards.
    std::optional<Done> written;
    if (GetParam().error == EACCES) {
        // Without write permission on the folder no new file can be created in it, while the older
        // workbook stays readable.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const ObeyPermissions asAUser;
        written.emplace(WriteWorkbook(path, Sample()));
        // Needs no dropped capability, since the folder belongs to this user. The older file can
        // then be checked and the folder removed at the end.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        const FullDisk full;
        written.emplace(WriteWorkbook(path, Sample()));
    }
    // Text still in the buffer has to go into the pipe; flushed after the switch back it would
    // reach the real standard error unseen.
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    char said[4096] = {};
    // Reading one byte less than the buffer keeps the final zero, so it can be printed as a
    // string. An empty pipe gives 0 or, being non-blocking, -1 rather than a wait; the check
    // accepts both.
    const ssize_t n = ::read(pipeEnds[0], said, sizeof said - 1);
    ::close(pipeEnds[0]);
    // A place that cannot take the file is found before libxlsxwriter is asked, which would print its own
    // words; a disk that fills up on the way it may tell on standard error (it has no other way), and the
    // reason below is ours either way.
    if (GetParam().error == EACCES) {
        EXPECT_LE(n, 0) << said;
    }

    ASSERT_FALSE(written->ok());
    EXPECT_TRUE(written->reason().contains(path)) << written->reason().toStdString();
    EXPECT_TRUE(written->reason().contains(qt_error_string(GetParam().error)))
        << written->reason().toStdString();
    // No temporary file may be left behind either, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"report.xlsx"_s});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older report");
}

INSTANTIATE_TEST_SUITE_P(Failures, WorkbookFailureTest,
                         testing::Values(FailureCase{"UnwritableFolder", EACCES},
                                         FailureCase{"FullDisk", EFBIG}),
                         [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

struct NameCase {
    const char *name;
    QString wanted;
    QString expected;
};

class SheetNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SheetNameTest, IsOneExcelAccepts) {
    // The second argument of add() is the name to fall back on when nothing usable is left of the
    // first, as in the NothingLeft case.
    SheetNames names;
    EXPECT_EQ(names.add(GetParam().wanted, u"图表 1"_s), GetParam().expected);
}

// Lengths count UTF-16 units. Thirty letters and an emoji make 32 of them, and a cut at 31 would
// split the emoji's pair, so the whole character goes and 30 remain. A reserved name gets the same
// numbered suffix as a name already taken.
INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    testing::Values(NameCase{"Plain", u"连衣裙"_s, u"连衣裙"_s},
                    NameCase{"ForbiddenCharacters", u"a[b]c:d*e?f/g\\h"_s, u"a_b_c_d_e_f_g_h"_s},
                    NameCase{"TooLong", QString(40, u'款'), QString(31, u'款')},
                    NameCase{"NoHalfCharacterAtTheCut", QString(30, u'a') + u"😀"_s, QString(30, u'a')},
                    NameCase{"ApostrophesAndBlanksAtTheEnds", u" '店' "_s, u"店"_s},
                    NameCase{"ControlCharacters", u"女\u0007装\u001b"_s, u"女装"_s},
                    NameCase{"NothingLeft", u"\u0001 ' "_s, u"图表 1"_s},
                    NameCase{"ReservedByExcel", u"history"_s, u"history (2)"_s}),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

// One SheetNames object remembers what it has given out, so the order of these calls is part of
// the test.
TEST(SheetNamesTest, AreUniqueIgnoringCaseAndStayWithinTheLimit) {
    SheetNames names;
    EXPECT_EQ(names.add(u"Shop"_s, {}), u"Shop"_s);
    EXPECT_EQ(names.add(u"SHOP"_s, {}), u"SHOP (2)"_s);
    EXPECT_EQ(names.add(u"shop"_s, {}), u"shop (3)"_s);
    EXPECT_EQ(names.add(QString(31, u'款'), {}), QString(31, u'款'));
    // Cut to 31 the name equals the one before it. The suffix " (2)" takes 4 characters, so the
    // text shrinks to 27 and the whole stays at 31.
    EXPECT_EQ(names.add(QString(35, u'款'), {}), QString(27, u'款') + u" (2)"_s);
}

} // namespace
