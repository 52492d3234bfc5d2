// SPDX-License-Identifier: GPL-3.0-or-later
// The overview of the list as the window and any other front end read it: each check's row, the rows of
// the tracked shops under it, the sort keys, the filter and the counts, over a real rank database.

#include "core/OverviewModel.h"

#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "tests/support/QtPrinters.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace shoprank;

namespace {

const QString kSeller = u"小店A"_s;

Check check(const QString &keyword) {
    return Check(Keyword(keyword), Seller(kSeller), Mode::Normal);
}

class OverviewModelTest : public testing::Test {
protected:
    QTemporaryDir dir;
    RankStore store = std::move(*RankStore::openSqlite(dir.filePath(u"shoprank.sqlite"_s)));
    OverviewModel model;
    OverviewFilter rows;

    void SetUp() override { rows.setSourceModel(&model); }

    // A search of `c` on day `day`: the seller at `best` (none: not found), a rival at `rival`.
    void search(const Check &c, int day, std::optional<int> best, SearchEnd end = SearchEnd::LastPage,
                bool suspect = false, std::optional<int> rival = {}, const QString &problem = {}) {
        const QDateTime at(QDate(2026, 12, day), QTime(8, 0), Qt::UTC);
        const auto id = store.searchLog().beginSearch(c, at);
        ASSERT_TRUE(id.ok());
        RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = suspect;
        for (int rank = 1; rank <= 40; ++rank) {
            const QString nick = best == rank ? kSeller : rival == rank ? u"对手"_s : u"别家"_s;
            page.rows.push_back(
                {rank, best == rank, nick, QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("l")});
        }
        ASSERT_TRUE(store.searchLog().recordPage(*id, page));
        ASSERT_TRUE(store.searchLog().endSearch(*id, end, 1, at.addSecs(5), problem));
    }

    QString cell(const QString &keyword, int column, int role = Qt::DisplayRole) const {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, OverviewModel::Keyword).data().toString() == keyword)
                return model.index(row, column).data(role).toString();
        return u"(no row)"_s;
    }

    QStringList keywordsShown() const {
        QStringList keywords;
        for (const CheckOverview *o : rows.shown())
            keywords << o->listed.check.keyword();
        return keywords;
    }
};

TEST_F(OverviewModelTest, EachRowTellsTheLastSearchItsMoveItsBestAndItsShopsAndSortsRanksBeforeNotFound) {
    ASSERT_TRUE(store.checkList().track(u"对手"_s));
    for (const QString &k : {u"上升"_s, u"未找到"_s, u"失败"_s, u"不确定"_s, u"没查过"_s, u"首次"_s})
        ASSERT_TRUE(store.checkList().addCheck(check(k), k == u"失败"_s ? u"店铺二"_s : u"店铺一"_s));
    search(check(u"上升"_s), 1, 12, SearchEnd::LastPage, false, 20);
    search(check(u"上升"_s), 2, std::nullopt, SearchEnd::LastPage, true); // no verdict: no baseline
    search(check(u"上升"_s), 3, 7, SearchEnd::LastPage, false, 9);
    search(check(u"未找到"_s), 1, std::nullopt);
    search(check(u"失败"_s), 1, 5);
    search(check(u"失败"_s), 2, std::nullopt, SearchEnd::Failed, false, {}, u"not a search result page"_s);
    search(check(u"不确定"_s), 1, std::nullopt, SearchEnd::LastPage, true);
    search(check(u"首次"_s), 3, 30);
    Note note;
    note.atUtc = QDateTime(QDate(2026, 12, 2), QTime(9, 0), Qt::UTC);
    note.scope = Note::Scope::Group;
    note.group = u"店铺一"_s;
    note.text = u"换主图"_s;
    ASSERT_TRUE(store.noteBook().add(note));
    auto overviews = store.overviews().read(30);
    ASSERT_TRUE(overviews.ok()) << overviews.reason().toStdString();
    model.setOverviews(std::move(*overviews), *store.noteBook().all());

    EXPECT_EQ(cell(u"上升"_s, OverviewModel::Latest), u"7"_s);
    EXPECT_EQ(cell(u"上升"_s, OverviewModel::Change), u"↑5"_s);
    EXPECT_EQ(cell(u"上升"_s, OverviewModel::BestEver).left(2), u"7 "_s);
    EXPECT_EQ(cell(u"未找到"_s, OverviewModel::Latest), u"not found"_s);
    EXPECT_EQ(cell(u"失败"_s, OverviewModel::Latest), u"failed"_s);
    EXPECT_EQ(cell(u"失败"_s, OverviewModel::Latest, Qt::ToolTipRole), u"not a search result page"_s);
    EXPECT_EQ(cell(u"不确定"_s, OverviewModel::Latest), u"could not tell"_s);
    EXPECT_EQ(cell(u"不确定"_s, OverviewModel::Latest, Qt::ToolTipRole),
              u"1 pages could not be read completely"_s);
    EXPECT_EQ(cell(u"没查过"_s, OverviewModel::Latest), u"not checked yet"_s);
    EXPECT_EQ(cell(u"没查过"_s, OverviewModel::Change), QString());
    EXPECT_EQ(cell(u"首次"_s, OverviewModel::Change), u"first"_s);

    // The sparkline: a gap where not found, a hollow mark where uncertain; its tooltip holds the group's
    // note.
    const QModelIndex rising = model.indexOf(rows.shown().front()->listed.id);
    const auto marks = model.index(rising.row(), OverviewModel::Recent)
                           .data(OverviewModel::SparkRole)
                           .value<Sparkline>()
                           .marks;
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].rank, 12);
    EXPECT_EQ(marks[1].rank, std::nullopt);
    EXPECT_TRUE(marks[1].uncertain);
    EXPECT_EQ(marks[2].rank, 7);
    EXPECT_TRUE(cell(u"上升"_s, OverviewModel::Recent, Qt::ToolTipRole).contains(u"换主图"_s));
    EXPECT_FALSE(cell(u"失败"_s, OverviewModel::Recent, Qt::ToolTipRole).contains(u"换主图"_s))
        << "another group";

    // The tracked shop under the check, its rank in the last search and how it moved from the last
    // comparable.
    ASSERT_EQ(model.rowCount(rising), 1);
    EXPECT_EQ(model.index(0, OverviewModel::Seller, rising).data().toString(), u"对手"_s);
    EXPECT_EQ(model.index(0, OverviewModel::Latest, rising).data().toString(), u"9"_s);
    EXPECT_EQ(model.index(0, OverviewModel::Change, rising).data().toString(), u"↑11"_s);
    const auto shop =
        model.index(0, OverviewModel::Recent, rising).data(OverviewModel::SparkRole).value<Sparkline>();
    EXPECT_EQ(shop.marks.size(), 3u);

    // Ranks as numbers, then not found, no verdict, failed, never searched.
    rows.sort(OverviewModel::Latest, Qt::AscendingOrder);
    EXPECT_EQ(keywordsShown(),
              (QStringList{u"上升"_s, u"首次"_s, u"未找到"_s, u"不确定"_s, u"失败"_s, u"没查过"_s}));
    rows.sort(OverviewModel::Change, Qt::AscendingOrder);
    EXPECT_EQ(keywordsShown().front(), u"上升"_s);

    EXPECT_EQ(CountsLine(rows.counts()),
              u"6 keywords · up 1 · new 0 · down 0 · lost 0 · failed/could not tell 2"_s);
    rows.setGroup(u"店铺二"_s);
    EXPECT_EQ(keywordsShown(), QStringList{u"失败"_s});
    rows.setGroup(std::nullopt);
    rows.setText(u"确定"_s);
    EXPECT_EQ(keywordsShown(), QStringList{u"不确定"_s});
    EXPECT_EQ(rows.rowCount(rows.index(0, 0)), 0);

    // The row refreshed after a search of its own; the others stay.
    rows.setText({});
    search(check(u"未找到"_s), 4, 2);
    const qint64 id = model.overviews()[1].listed.id;
    model.update(store.overviews().read(30, std::vector<qint64>{id})->front());
    EXPECT_EQ(cell(u"未找到"_s, OverviewModel::Latest), u"2"_s);
    EXPECT_EQ(cell(u"未找到"_s, OverviewModel::Change), u"new"_s);
    // A newly found check is new, not up: the digest of the same run counts it so too.
    EXPECT_EQ(CountsLine(rows.counts()),
              u"6 keywords · up 1 · new 1 · down 0 · lost 0 · failed/could not tell 2"_s);

    const QString csv = OverviewCsv(rows.shown());
    EXPECT_TRUE(csv.startsWith(
        u"keyword,seller,mode,group,latest rank,change,best ever,best ever on,last checked,device\r\n"_s));
    EXPECT_TRUE(csv.contains(u"\r\n失败,小店A,normal,店铺二,failed,could not tell,5,2026-12-01,"_s))
        << csv.toStdString();
}

TEST_F(OverviewModelTest, APriceThatMovedSinceTheComparableSearchBeforeIsMarkedBesideTheChange) {
    ASSERT_TRUE(store.checkList().track(u"对手"_s));
    // Each search: the seller's item at 5 and the rival's at 9, at the prices given.
    const auto priced = [&](const Check &c, int day, const char *own, const char *rival, bool suspect) {
        const QDateTime at(QDate(2026, 12, day), QTime(8, 0), Qt::UTC);
        const auto id = store.searchLog().beginSearch(c, at);
        ASSERT_TRUE(id.ok());
        RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = suspect;
        for (int rank = 1; rank <= 40; ++rank) {
            const QString nick = rank == 5 ? kSeller : rank == 9 ? u"对手"_s : u"别家"_s;
            const char *price = rank == 5 ? own : rank == 9 ? rival : "1.00";
            page.rows.push_back(
                {rank, rank == 5, nick, QStringLiteral("t"), QString::fromLatin1(price),
                 QStringLiteral("https://item.taobao.com/item.htm?id=") + QString::number(7000 + rank)});
        }
        ASSERT_TRUE(store.searchLog().recordPage(*id, page));
        ASSERT_TRUE(store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, at.addSecs(5)));
    };
    for (const QString &k : {u"变价"_s, u"没变"_s})
        ASSERT_TRUE(store.checkList().addCheck(check(k)));
    priced(check(u"变价"_s), 1, "59.00", "59.00", false);
    priced(check(u"变价"_s), 2, "10.00", "10.00", true); // could not tell: compared with nothing
    priced(check(u"变价"_s), 3, "69.00", "¥49", false);
    priced(check(u"没变"_s), 1, "59.00", "59.00", false);
    priced(check(u"没变"_s), 3, "59.00", "59.00", false);
    model.setOverviews(std::move(*store.overviews().read(30)));

    // The seller's row carries the seller's own price move (a rise); the rival's cut is on the rival's row
    // and in the tooltip.
    EXPECT_EQ(cell(u"变价"_s, OverviewModel::Change), u"= ¥↑"_s) << "only the seller's own price";
    EXPECT_EQ(
        cell(u"变价"_s, OverviewModel::Change, Qt::ToolTipRole),
        u"rank 5 in the comparable search before\nprice ¥59 → ¥69 (+16%)\n对手's price ¥59 → ¥49 (-16%)"_s);
    EXPECT_EQ(cell(u"没变"_s, OverviewModel::Change), u"="_s);
    // The rival's row under the check has its own.
    const QModelIndex moved = model.indexOf(model.overviews().front().listed.id);
    EXPECT_EQ(model.index(0, OverviewModel::Change, moved).data().toString(), u"= ¥↓"_s);
}

TEST_F(OverviewModelTest, EachSearchIsScoredWithTheCurveKeptWithItAndComparedOnlyWithinOneCurve) {
    ASSERT_TRUE(store.checkList().addCheck(check(u"曲线"_s)));
    search(check(u"曲线"_s), 1, 12); // 57
    search(check(u"曲线"_s), 2, 5);  // 81
    const auto line = [&] {
        model.setOverviews(std::move(*store.overviews().read(30)));
        std::vector<const CheckOverview *> all;
        for (const CheckOverview &o : model.overviews())
            all.push_back(&o);
        return std::pair{VisibilityLine(all), VisibilityAlong(all)};
    };
    EXPECT_EQ(line(), std::pair(u"visibility 81 (↑24 since last time)"_s, std::vector<int>{57, 81}));

    // A newer ShopRank sharing the store scored a search with a curve this one does not know: that search
    // has no score here, and the other is not compared with it.
    const auto scoredWith = [&](int day, int curve) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"newer"_s);
        db.setDatabaseName(dir.filePath(u"shoprank.sqlite"_s));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(u"UPDATE searches SET visibility_curve = ? WHERE started_at = ?"_s);
        q.addBindValue(curve);
        q.addBindValue(QDateTime(QDate(2026, 12, day), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch());
        ASSERT_TRUE(q.exec());
        db.close();
    };
    scoredWith(1, 2);
    QSqlDatabase::removeDatabase(u"newer"_s);
    EXPECT_EQ(line(), std::pair(u"visibility 81"_s, std::vector<int>{81}));
    scoredWith(2, 2);
    QSqlDatabase::removeDatabase(u"newer"_s);
    EXPECT_EQ(line(), std::pair(QString(), std::vector<int>{}));
}

TEST(OverviewWordsTest, TheRunsProgressAndEndAndAFormulaThatStaysText) {
    EXPECT_EQ(ListProgressText(2, 20, u"丁字裤"_s, 2, 5), u"check 3/20: 丁字裤, page 2/5"_s);
    EXPECT_EQ(ListProgressText(2, 20, u"丁字裤"_s, 1, 0), u"check 3/20: 丁字裤, page 1"_s);
    EXPECT_EQ(ListProgressText(0, 1, u"丁字裤"_s, 0, 0), u"check 1/1: 丁字裤"_s);
    EXPECT_EQ(ListEndText(2, 3, true), u"stopped after 2 of 3 checks"_s);
    EXPECT_EQ(ListEndText(3, 3, false), u"all 3 checks done"_s);

    CheckOverview formula;
    formula.listed = {1, Check(Keyword(u"=1+1"_s), Seller(u"@店"_s), Mode::Popular), {}};
    EXPECT_TRUE(
        OverviewCsv({&formula}).contains(u"\r\n'=1+1,'@店,popular,,not checked yet,,,,,computer\r\n"_s))
        << OverviewCsv({&formula}).toStdString();
}

} // namespace
