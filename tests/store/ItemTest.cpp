// SPDX-License-Identifier: GPL-3.0-or-later
// Tracking one item (宝贝) by its number: the rows the result table marks as it, and what the store makes of
// them, its own searches and the searches of other checks from before it was tracked.

#include "base/Check.h"
#include "gbk/Gbk.h"
#include "results/ResultTable.h"
#include "store/RankStore.h"

#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace shoprank;

namespace {

TEST(ItemId, IsTheLinksOwnIdParameter) {
    const std::pair<const char *, std::optional<std::string_view>> cases[] = {
        {"https://item.taobao.com/item.htm?id=777", "777"},
        {"//detail.tmall.com/item.htm?spm=a1z10&id=777&skuId=5", "777"},
        {"https://item.taobao.com/item.htm?spm_id=5&id=9#reviews", "9"},
        {"https://item.taobao.com/item.htm?item_id=777", std::nullopt},
        {"https://item.taobao.com/item.htm?id=777abc", std::nullopt},
        {"https://item.taobao.com/item.htm?id=", std::nullopt},
        {"https://item.taobao.com/item.htm?id=12345678901234567890", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[link, id] : cases)
        EXPECT_EQ(ItemIdInLink(link), id) << link;
    EXPECT_EQ(ItemIdFromInput(u" 1234567 "_s), u"1234567"_s);
    EXPECT_EQ(ItemIdFromInput(u"https://item.taobao.com/item.htm?id=42&ns=1"_s), u"42"_s);
    EXPECT_EQ(ItemIdFromInput(u"小店A"_s), std::nullopt);
    const Check item(Keyword(u"连衣裙"_s), Check::ItemSeller(u"42"_s), Mode::Normal);
    EXPECT_EQ(item.item(), u"42"_s);
    EXPECT_FALSE(Check(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal).isItem());
}

// Where the item 777 stands in a search, and under which shop and title; none: not among the 40 rows.
struct ItemAt {
    std::optional<int> rank;
    QString nick;
    QString title;
};

class ItemTest : public testing::Test {
protected:
    QTemporaryDir dir;
    RankStore store = std::move(*RankStore::openSqlite(dir.filePath(u"ranks.sqlite"_s)));
    const QDateTime start{QDate(2026, 12, 1), QTime(8, 0), Qt::UTC};

    // One search of `check` on day `day`, one page of 40 rows read through the result table as a run reads
    // it: the table marks the rows that are the check's own.
    void search(const Check &check, int day, const ItemAt &item) {
        PageReading reading;
        reading.kind = PageKind::Results;
        reading.pageCount = 1;
        for (int rank = 1; rank <= 40; ++rank) {
            const bool its = item.rank == rank;
            const std::string id = its ? "777" : std::to_string(1000 + rank);
            reading.items.push_back({"https://item.taobao.com/item.htm?id=" + id,
                                     {},
                                     ToGbk(its ? item.title : u"别的宝贝"_s).toStdString(),
                                     "59.00",
                                     ToGbk(its ? item.nick : u"别家"_s).toStdString(),
                                     {},
                                     {},
                                     false});
        }
        ResultTable table;
        table.setSeller(check.seller());
        const RankedPage page = table.show(reading, 1);
        const auto id = store.searchLog().beginSearch(check, start.addDays(day));
        ASSERT_TRUE(id);
        ASSERT_TRUE(store.searchLog().recordPage(*id, page));
        ASSERT_TRUE(store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, start.addDays(day).addSecs(5)));
    }
};

TEST_F(ItemTest, ItsRankFollowsItsNumberThroughShopsTitlesAndAbsenceAndItsPastComesFromOtherChecks) {
    const Check shop(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal);
    const Check item(Keyword(u"连衣裙"_s), Check::ItemSeller(u"777"_s), Mode::Normal);
    // Before it was tracked, the shop's check saw it; a second check of the same run adds no point.
    search(shop, 0, {3, u"小店A"_s, u"旧标题"_s});
    search(Check(Keyword(u"连衣裙"_s), Seller(u"小店C"_s), Mode::Normal), 0, {3, u"小店A"_s, u"旧标题"_s});
    search(shop, 1, {12, u"小店B"_s, u"新标题"_s});
    search(shop, 2, {std::nullopt, {}, {}});
    // Tracked from day 3 on: moved to another shop, gone, back.
    search(item, 3, {7, u"小店B"_s, u"新标题 二"_s});
    search(item, 4, {std::nullopt, {}, {}});
    search(item, 5, {2, u"小店B"_s, u"新标题 三"_s});

    const auto trend = store.series().trend(item);
    ASSERT_TRUE(trend);
    struct Expected {
        std::optional<int> best;
        bool before;
        CheckStatus status;
    };
    const Expected expected[] = {
        {3, true, CheckStatus::Found},
        {12, true, CheckStatus::Found},
        // Not in the first 100 rows kept of another check's search: no verdict.
        {std::nullopt, true, CheckStatus::Uncertain},
        {7, false, CheckStatus::Found},
        {std::nullopt, false, CheckStatus::NotFound},
        {2, false, CheckStatus::Found},
    };
    ASSERT_EQ(trend->searches.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TrendSearch &s = trend->searches[i];
        EXPECT_EQ(s.bestRank(), expected[i].best) << i;
        EXPECT_EQ(s.beforeTracking, expected[i].before) << i;
        EXPECT_EQ(s.status(), expected[i].status) << i;
    }
    // The shop's own check still sees only its own rows.
    const auto shopTrend = store.series().trend(shop);
    ASSERT_TRUE(shopTrend);
    ASSERT_EQ(shopTrend->searches.size(), 3u);
    EXPECT_EQ(shopTrend->searches[0].bestRank(), 3);
    EXPECT_FALSE(shopTrend->searches[1].found()) << "listed by another shop that day";

    // The list shows the item with its latest title.
    ASSERT_TRUE(store.checkList().addCheck(item));
    const auto overview = store.overviews().read();
    ASSERT_TRUE(overview);
    ASSERT_EQ(overview->size(), 1u);
    EXPECT_EQ(overview->front().latestTitle, u"新标题 三"_s);
    EXPECT_EQ(TargetText(item.seller(), overview->front().latestTitle), u"item 777 「新标题 三」"_s);
}

} // namespace

namespace {

// An item added by its link has its past at once, from every search of the keyword kept before: each
// search of one check is a point, also when they came minutes apart, and the workbook's reading gives the
// same as the trend's.
TEST_F(ItemTest, ItsPastComesAtOnceEverySearchAPointForTheWorkbookToo) {
    const Check shop(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Normal);
    for (int minute = 0; minute < 7; ++minute) {
        PageReading reading;
        reading.kind = PageKind::Results;
        reading.pageCount = 1;
        for (int rank = 1; rank <= 20; ++rank)
            reading.items.push_back({"https://item.taobao.com/item.htm?spm=a1z10.3&id=" +
                                         std::to_string(rank == 11 ? 777 : 1000 + rank) + "&ns=1",
                                     {},
                                     "t",
                                     "59.00",
                                     "x",
                                     {},
                                     {},
                                     false});
        ResultTable table;
        table.setSeller(shop.seller());
        const auto id = store.searchLog().beginSearch(shop, start.addSecs(minute * 60));
        ASSERT_TRUE(id);
        ASSERT_TRUE(store.searchLog().recordPage(*id, table.show(reading, 1)));
        ASSERT_TRUE(store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, start.addSecs(minute * 60 + 5)));
    }
    const Check item(
        Keyword(u"连衣裙"_s),
        Check::ItemSeller(*ItemIdFromInput(u"https://item.taobao.com/item.htm?spm=a1z10&id=777&ns=1"_s)),
        Mode::Normal);
    const auto trend = store.series().trend(item);
    ASSERT_TRUE(trend);
    ASSERT_EQ(trend->searches.size(), 7u);
    for (const TrendSearch &s : trend->searches)
        EXPECT_EQ(s.bestRank(), 11);
    const auto read = store.series().trends({item});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->front().searches.size(), 7u) << "the workbook reads the same past";
    EXPECT_TRUE(read->front().searches.front().beforeTracking);
}

} // namespace
