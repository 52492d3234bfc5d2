// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a real rank database, read back by openpyxl as another program would read it: the whole
// list, a group over a period, a check of no list; what cannot be written is said.

#include "core/StoreWorkbook.h"

#include "gbk/Gbk.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;
using namespace shoprank;

namespace {

const QString kHostile = uR"(=HYPERLINK("x"))"_s;
const Check kDress(Keyword(u"连衣裙"_s), Seller(kHostile), Mode::Normal);
const Check kShirt(Keyword(u"T恤"_s), Seller(kHostile), Mode::Popular);
const Check kSale(Keyword(u"清仓"_s), Seller(kHostile), Mode::Normal);
const Check kUnlisted(Keyword(u"凉鞋"_s), Seller(kHostile), Mode::Normal);
const QJsonValue kEmpty(QJsonValue::Undefined); // a cell that holds nothing

QDateTime At(int day, int hour) {
    return {QDate(2026, 12, day), QTime(hour, 0)};
}

// A search of one page of 40 rows: the named shops at their ranks, the seller's rows among them.
void Search(RankStore &store, const Check &check, const QDateTime &at, const std::map<int, QString> &shops,
            SearchEnd end = SearchEnd::LastPage, bool suspect = false) {
    const auto id = store.searchLog().beginSearch(check, at);
    ASSERT_TRUE(id.ok()) << id.reason().toStdString();
    RankedPage page;
    page.page = 1;
    page.pageCount = 1;
    page.suspect = suspect;
    for (int rank = 1; rank <= 40; ++rank) {
        const auto shop = shops.find(rank);
        const QString nick = shop == shops.end() ? u"别家"_s : shop->second;
        page.rows.push_back({rank, nick == check.seller(), nick, QStringLiteral("t"), QStringLiteral("1"),
                             QStringLiteral("l")});
    }
    ASSERT_TRUE(store.searchLog().recordPage(*id, page));
    ASSERT_TRUE(store.searchLog().endSearch(*id, end, 1, at.addSecs(5)));
}

void AddNote(RankStore &store, const QDateTime &at, Note::Scope scope, const QString &text,
             const std::optional<Check> &check = {}, const QString &group = {}) {
    Note note;
    note.atUtc = at.toUTC();
    note.scope = scope;
    note.check = check;
    note.group = group;
    note.text = text;
    ASSERT_TRUE(store.noteBook().add(note).ok());
}

// The workbook as tests/report/read_workbook.py reads it.
QJsonObject Read(const QString &path, QString *problem) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {QStringLiteral(READ_WORKBOOK), path});
    if (!python.waitForFinished(60'000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        *problem = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonValue Cell(const QJsonObject &book, const QString &sheet, const QString &cell) {
    return book[u"worksheets"_s][sheet][u"cells"_s][cell];
}
QJsonArray Cell(const QString &type, const QJsonValue &value, const QString &format = u"General"_s) {
    return {type, value, format};
}

// Three listed checks (two in a group, one never searched) and one searched outside the list; a shop
// tracked only now, after all of them; notes for a check, the group, another group and all checks.
class StoreWorkbookTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_chinese = new QTranslator;
        if (s_chinese->load(u":/i18n/shoprank_zh_CN.qm"_s))
            QCoreApplication::installTranslator(s_chinese);
        s_dir = new QTemporaryDir;
        auto store = RankStore::openSqlite(s_dir->filePath(u"shoprank.sqlite"_s));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store->checkList().addCheck(kDress, u"女装"_s));
        ASSERT_TRUE(store->checkList().addCheck(kShirt, u"女装"_s));
        ASSERT_TRUE(store->checkList().addCheck(kSale));
        const QString rival = u"对手"_s;
        Search(*store, kDress, At(1, 8), {{12, kHostile}, {20, rival}, {30, kHostile}});
        Search(*store, kShirt, At(1, 9), {{40, kHostile}});
        Search(*store, kDress, At(2, 8), {{25, rival}});
        Search(*store, kShirt, At(2, 9), {}, SearchEnd::Failed);
        Search(*store, kDress, At(3, 8), {{3, kHostile}}, SearchEnd::LastPage, true);
        Search(*store, kDress, At(4, 8), {{5, kHostile}, {9, rival}});
        Search(*store, kUnlisted, At(4, 9), {{7, kHostile}});
        // Tracked now: its ranks in the searches before are those kept of every search.
        ASSERT_TRUE(store->checkList().track(rival));
        AddNote(*store, At(2, 10), Note::Scope::Check, u"换主图"_s, kDress);
        AddNote(*store, At(3, 10), Note::Scope::Group, u"开直通车"_s, {}, u"女装"_s);
        AddNote(*store, At(4, 10), Note::Scope::All, u"=降价 10 元"_s);
        AddNote(*store, At(4, 11), Note::Scope::Group, u"男装上新"_s, {}, u"男装"_s);
        AddNote(*store, At(1, 7), Note::Scope::Check, u"凉鞋的备注"_s, kUnlisted);
    }
    static void TearDownTestSuite() {
        QCoreApplication::removeTranslator(s_chinese);
        delete s_chinese;
        delete s_dir;
    }

    // The workbook of `request`, written and read back.
    static QJsonObject Workbook(const WorkbookRequest &request, const QString &name) {
        auto store =
            RankStore::openSqlite(s_dir->filePath(u"shoprank.sqlite"_s), RankStore::Opening::ReadOnly);
        EXPECT_TRUE(store.ok());
        if (!store)
            return {};
        const QString path = s_dir->filePath(name);
        const Done written = WriteReport(path, *store, request);
        EXPECT_TRUE(written.ok()) << written.reason().toStdString();
        QString problem;
        QJsonObject book = Read(path, &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return book;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QTranslator *s_chinese = nullptr;
};

struct Expected {
    const char16_t *sheet;
    const char16_t *cell;
    QJsonValue value;
};

void ExpectCells(const QJsonObject &book, std::initializer_list<Expected> cells) {
    for (const Expected &e : cells)
        EXPECT_EQ(Cell(book, QString::fromUtf16(e.sheet), QString::fromUtf16(e.cell)), e.value)
            << QString::fromUtf16(e.sheet).toStdString() << "!" << QString::fromUtf16(e.cell).toStdString();
}

TEST_F(StoreWorkbookTest, TheWholeListHoldsItsOverviewEverySearchTheNotesAndAChartPerSearchedCheck) {
    const QJsonObject book = Workbook({}, u"全部.xlsx"_s);
    EXPECT_EQ(book[u"sheets"_s].toArray(),
              (QJsonArray{u"总览"_s, u"历史"_s, u"备注"_s, u"竞争格局"_s, u"宝贝"_s, u"可见度"_s,
                          u"可见度走势"_s, u"图表数据"_s, u"连衣裙"_s, u"T恤（人气）"_s}));
    // The list's visibility by day (curve 1): the dress at 12 (57) and the shirt at 40 (14) on the first,
    // the dress not found (0) on the second while the shirt failed, nothing comparable on the third, the
    // dress at 5 (81) on the fourth.
    ExpectCells(book, {
                          {u"可见度", u"B1", Cell(u"s"_s, u"可见度（曲线 1）"_s)},
                          {u"可见度", u"A2", Cell(u"d"_s, u"2026-12-01T00:00"_s, u"yyyy-mm-dd"_s)},
                          {u"可见度", u"B2", Cell(u"n"_s, 36)},
                          {u"可见度", u"C2", Cell(u"n"_s, 2)},
                          {u"可见度", u"B3", Cell(u"n"_s, 0)},
                          {u"可见度", u"C3", Cell(u"n"_s, 1)},
                          {u"可见度", u"A4", Cell(u"d"_s, u"2026-12-04T00:00"_s, u"yyyy-mm-dd"_s)},
                          {u"可见度", u"B4", Cell(u"n"_s, 81)},
                          {u"可见度", u"A5", kEmpty},
                          // Which item held the dress's rank: the first found, at 12.
                          {u"宝贝", u"C2", Cell(u"d"_s, u"2026-12-01T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
                          {u"宝贝", u"D2", Cell(u"n"_s, 12)},
                          // A price is a number a spreadsheet can sum.
                          {u"宝贝", u"G2", Cell(u"n"_s, 1, u"0.00"_s)},
                      });
    // Who held the first ten places, per search read whole (the third day's was not): the seller and the
    // rival came in on the fourth day.
    ExpectCells(book, {
                          {u"竞争格局", u"A1",
                           Cell(u"s"_s, u"连衣裙 — "_s + kHostile + u"（普通搜索） — 前 10 名"_s)},
                          {u"竞争格局", u"D2", Cell(u"d"_s, u"2026-12-04T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
                          {u"竞争格局", u"A4", Cell(u"s"_s, kHostile)},
                          {u"竞争格局", u"D4", Cell(u"n"_s, 5)},
                          {u"竞争格局", u"C4", QJsonValue(QJsonValue::Undefined)},
                          {u"竞争格局", u"A5", Cell(u"s"_s, u"对手"_s)},
                          {u"竞争格局", u"D5", Cell(u"n"_s, 9)},
                      });
    const QString machine = QSysInfo::machineHostName();
    ExpectCells(
        book,
        {
            // The overview as the list shows it: the dress found again, its best ever on a page read badly.
            {u"总览", u"A2", Cell(u"s"_s, u"连衣裙"_s)},
            {u"总览", u"B2", Cell(u"s"_s, kHostile)}, // a text, never a formula
            {u"总览", u"D2", Cell(u"s"_s, u"女装"_s)},
            {u"总览", u"E2", Cell(u"n"_s, 5)},
            {u"总览", u"F2", Cell(u"s"_s, u"新进"_s)},
            {u"总览", u"G2", Cell(u"n"_s, 3)},
            {u"总览", u"H2", Cell(u"d"_s, u"2026-12-03T08:00"_s, u"yyyy-mm-dd"_s)},
            {u"总览", u"I2", Cell(u"d"_s, u"2026-12-04T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
            {u"总览", u"J2", Cell(u"s"_s, u"已找到"_s)},
            {u"总览", u"K2", Cell(u"n"_s, 81)}, // visibility of rank 5
            {u"总览", u"L2", Cell(u"s"_s, u"连衣裙"_s)},
            // The shirt's last search was no result page: failed, no rank, no move.
            {u"总览", u"C3", Cell(u"s"_s, u"人气宝贝"_s)},
            {u"总览", u"E3", kEmpty},
            {u"总览", u"F3", kEmpty},
            {u"总览", u"G3", Cell(u"n"_s, 40)},
            {u"总览", u"J3", Cell(u"s"_s, u"失败"_s)},
            {u"总览", u"K3", kEmpty}, // failed: no score
                                      // Never searched: no status, no chart.
            {u"总览", u"A4", Cell(u"s"_s, u"清仓"_s)},
            {u"总览", u"J4", kEmpty},
            {u"总览", u"K4", kEmpty},
            {u"总览", u"L4", kEmpty},
            {u"总览", u"A5", kEmpty},
            // Every search of the list, oldest first.
            {u"历史", u"A2", Cell(u"d"_s, u"2026-12-01T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
            {u"历史", u"C2", Cell(u"s"_s, kHostile)},
            {u"历史", u"E2", Cell(u"n"_s, 12)},
            {u"历史", u"F2", Cell(u"s"_s, u"12 30"_s)},
            {u"历史", u"G2", Cell(u"n"_s, 1)},
            {u"历史", u"H2", Cell(u"s"_s, u"完成"_s)},
            {u"历史", u"I2", Cell(u"s"_s, u"否"_s)},
            {u"历史", u"J2", Cell(u"s"_s, machine)},
            {u"历史", u"H5", Cell(u"s"_s, u"失败"_s)},
            {u"历史", u"E6", Cell(u"n"_s, 3)},
            {u"历史", u"I6", Cell(u"s"_s, u"是"_s)},
            {u"历史", u"A7", Cell(u"d"_s, u"2026-12-04T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
            {u"历史", u"A8", kEmpty},
            // The notes of the list's checks, its group and all checks; not another group's or check's.
            {u"备注", u"A2", Cell(u"d"_s, u"2026-12-02T10:00"_s, u"yyyy-mm-dd hh:mm"_s)},
            {u"备注", u"C2", Cell(u"s"_s, u"换主图"_s)},
            {u"备注", u"B3", Cell(u"s"_s, u"分组 女装"_s)},
            {u"备注", u"C4", Cell(u"s"_s, u"=降价 10 元"_s)},
            {u"备注", u"A5", kEmpty},
        });

    // The dress's chart: the seller, the shop tracked after these searches with its ranks in them, the notes.
    const QJsonArray charts = book[u"charts"_s][u"连衣裙"_s].toArray();
    ASSERT_EQ(charts.size(), 1);
    const QJsonObject chart = charts[0].toObject();
    EXPECT_EQ(chart[u"orientation_xml"_s], u"maxMin"_s) << "rank 1 at the top";
    EXPECT_EQ(chart[u"blanks"_s], u"gap"_s);
    const QJsonArray series = chart[u"series"_s].toArray();
    ASSERT_EQ(series.size(), 3);
    EXPECT_EQ(series[0][u"name_text"_s], kHostile);
    EXPECT_EQ(series[0][u"value_cells"_s], (QJsonArray{12, QJsonValue(), 3, 5}));
    EXPECT_EQ(series[1][u"name_text"_s], u"对手"_s);
    EXPECT_EQ(series[1][u"value_cells"_s], (QJsonArray{20, 25, QJsonValue(), 9}));
    EXPECT_EQ(series[2][u"name_text"_s], u"备注"_s);
    // The shirt's chart has no shop beside it: the shop never showed in its searches.
    EXPECT_EQ(book[u"charts"_s][u"T恤（人气）"_s][0][u"series"_s].toArray().size(), 1);
    // The visibility's chart draws the score by day.
    const QJsonObject visibility = book[u"charts"_s][u"可见度走势"_s][0].toObject();
    EXPECT_EQ(visibility[u"min"_s], 0);
    EXPECT_EQ(visibility[u"series"_s][0][u"name_text"_s], u"可见度（曲线 1）"_s);
    EXPECT_EQ(visibility[u"series"_s][0][u"value_cells"_s], (QJsonArray{36, 0, 81}));
}

TEST_F(StoreWorkbookTest, AGroupOverAPeriodKeepsItsOverviewWholeAndItsSearchesAndNotesInThePeriod) {
    WorkbookRequest request;
    request.group = u"女装"_s;
    request.since = QDate(2026, 12, 2);
    const QJsonObject book = Workbook(request, u"女装.xlsx"_s);
    ExpectCells(book, {
                          {u"总览", u"A2", Cell(u"s"_s, u"连衣裙"_s)},
                          {u"总览", u"G2", Cell(u"n"_s, 3)},
                          {u"总览", u"A3", Cell(u"s"_s, u"T恤"_s)},
                          {u"总览", u"G3", Cell(u"n"_s, 40)}, // the best ever, before the period
                          {u"总览", u"A4", kEmpty},
                          {u"历史", u"A2", Cell(u"d"_s, u"2026-12-02T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
                          {u"历史", u"A5", Cell(u"d"_s, u"2026-12-04T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
                          {u"历史", u"A6", kEmpty},
                          {u"备注", u"C2", Cell(u"s"_s, u"换主图"_s)},
                          {u"备注", u"A5", kEmpty},
                      });
    const QJsonArray rival = book[u"charts"_s][u"连衣裙"_s][0][u"series"_s][1][u"value_cells"_s].toArray();
    EXPECT_EQ(rival, (QJsonArray{25, QJsonValue(), 9}));
}

TEST_F(StoreWorkbookTest, AGivenCheckNeedNotBeListed) {
    WorkbookRequest request;
    request.checks = {kUnlisted, kUnlisted};
    const QJsonObject book = Workbook(request, u"凉鞋.xlsx"_s);
    ExpectCells(book, {
                          {u"总览", u"A2", Cell(u"s"_s, u"凉鞋"_s)},
                          {u"总览", u"D2", kEmpty},
                          {u"总览", u"F2", Cell(u"s"_s, u"首次"_s)},
                          {u"总览", u"A3", kEmpty},
                          {u"历史", u"E2", Cell(u"n"_s, 7)},
                          {u"备注", u"C2", Cell(u"s"_s, u"凉鞋的备注"_s)},
                          {u"备注", u"C3", Cell(u"s"_s, u"=降价 10 元"_s)},
                      });
}

TEST_F(StoreWorkbookTest, NothingToPutInAWorkbookIsSaid) {
    auto store = RankStore::openSqlite(s_dir->filePath(u"shoprank.sqlite"_s), RankStore::Opening::ReadOnly);
    ASSERT_TRUE(store.ok());
    WorkbookRequest request;
    request.group = u"童装"_s;
    const auto none = ReadReport(*store, request);
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.reason().contains(u"童装"_s)) << none.reason().toStdString();

    QTemporaryDir other;
    auto empty = RankStore::openSqlite(other.filePath(u"empty.sqlite"_s));
    ASSERT_TRUE(empty.ok());
    EXPECT_FALSE(ReadReport(*empty, {}).ok());
    // A database without a list gives every check it holds.
    Search(*empty, kUnlisted, At(1, 8), {{2, kHostile}});
    const auto held = ReadReport(*empty, {});
    ASSERT_TRUE(held.ok()) << held.reason().toStdString();
    ASSERT_EQ(held->checks.size(), 1u);
    EXPECT_EQ(held->checks[0].latestBest, 2);
}

} // namespace

namespace {

// An item is named by its number and latest title wherever the workbook names a check.
TEST(StoreWorkbookItems, AnItemIsNamedByItsNumberAndLatestTitleAndItsPricesAreOnTheItemsSheet) {
    QTemporaryDir dir;
    const Check item(Keyword(u"连衣裙"_s), Check::ItemSeller(u"9001"_s), Mode::Normal);
    {
        auto store = RankStore::openSqlite(dir.filePath(u"shoprank.sqlite"_s));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store->checkList().addCheck(item));
        // The item at `at` rank, at `price`; a page read badly makes the search not comparable.
        const auto search = [&](int day, int at, const char *price, bool suspect) {
            const auto id = store->searchLog().beginSearch(item, At(day, 8));
            ASSERT_TRUE(id.ok());
            RankedPage page;
            page.page = 1;
            page.pageCount = 1;
            page.suspect = suspect;
            for (int rank = 1; rank <= 3; ++rank)
                page.rows.push_back({rank, rank == at, QStringLiteral("nick"),
                                     rank == at ? u"法式连衣裙"_s : u"别的"_s,
                                     rank == at ? QString::fromLatin1(price) : QStringLiteral("1"),
                                     rank == at ? QStringLiteral("https://item.taobao.com/item.htm?id=9001")
                                                : QStringLiteral("l")});
            ASSERT_TRUE(store->searchLog().recordPage(*id, page));
            ASSERT_TRUE(store->searchLog().endSearch(*id, SearchEnd::LastPage, 1, At(day, 8).addSecs(5)));
        };
        search(1, 2, "59.00", false);
        search(2, 2, "10.00", true); // compared with nothing, and nothing with it
        search(3, 3, "¥49", false);
    }
    auto store = RankStore::openSqlite(dir.filePath(u"shoprank.sqlite"_s), RankStore::Opening::ReadOnly);
    ASSERT_TRUE(store.ok());
    const QString path = dir.filePath(u"item.xlsx"_s);
    ASSERT_TRUE(WriteReport(path, *store, {}).ok());
    QString problem;
    const QJsonObject book = Read(path, &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(Cell(book, u"Overview"_s, u"B2"_s), Cell(u"s"_s, u"item 9001 「法式连衣裙」"_s));
    EXPECT_EQ(Cell(book, u"Overview"_s, u"E2"_s), Cell(u"n"_s, 3));
    ExpectCells(book, {
                          {u"Items", u"B2", Cell(u"s"_s, u"item 9001 「法式连衣裙」"_s)},
                          {u"Items", u"C2", Cell(u"d"_s, u"2026-12-01T08:00"_s, u"yyyy-mm-dd hh:mm"_s)},
                          {u"Items", u"D2", Cell(u"n"_s, 2)},
                          {u"Items", u"E2", Cell(u"s"_s, u"9001"_s)},
                          {u"Items", u"F2", Cell(u"s"_s, u"法式连衣裙"_s)},
                          {u"Items", u"G2", Cell(u"n"_s, 59, u"0.00"_s)},
                          {u"Items", u"H2", kEmpty},
                          {u"Items", u"G3", Cell(u"n"_s, 10, u"0.00"_s)},
                          {u"Items", u"H3", kEmpty},
                          {u"Items", u"D4", Cell(u"n"_s, 3)},
                          {u"Items", u"H4", Cell(u"s"_s, u"¥59 → ¥49 (-16%)"_s)},
                      });
}

} // namespace
