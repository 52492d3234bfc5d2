#include "store/Changes.h"

#include "gbk/Gbk.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::Change;
using shoprank::RankStore;
using shoprank::SearchEnd;
using shoprank::SearchKey;

namespace {

struct Past {
    std::optional<int> best; // the seller's best rank, none: not found
    SearchEnd end = SearchEnd::LastPage;
    bool suspect = false;
};

// The searches of one check, an hour apart; the id of the last.
QString addSearches(RankStore &store, const SearchKey &key, const std::vector<Past> &searches,
                    int firstHour = 0) {
    QString id;
    int hour = firstHour;
    for (const Past &past : searches) {
        const QDateTime at(QDate(2026, 12, 1), QTime(hour++, 0), Qt::UTC);
        id = *store.beginSearch(key, at);
        shoprank::RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = past.suspect;
        for (int rank = 1; rank <= 40; ++rank) {
            const bool sellers = past.best && rank == *past.best;
            page.rows.push_back({rank, sellers,
                                 shoprank::ToGbk(sellers ? key.seller : u"别家"_s).toStdString(), "t", "1",
                                 "l"});
        }
        store.recordPage(id, page);
        store.endSearch(id, past.end, at.addSecs(5));
    }
    return id;
}

struct ChangeCase {
    const char *name;
    std::vector<Past> searches;
    Change::Kind kind;
    int places;
    std::optional<int> previous;
};

class ChangeRuleTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeRuleTest, ComparesWithTheLastComparableSearch) {
    QTemporaryDir dir;
    RankStore store = RankStore::openSqlite(dir.filePath(u"db.sqlite"_s));
    const QString last = addSearches(store, {u"丁字裤"_s, false, u"小店A"_s}, GetParam().searches);
    const auto change = shoprank::QueryChange(store, last);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->kind, GetParam().kind);
    EXPECT_EQ(change->places, GetParam().places);
    EXPECT_EQ(change->previousBest, GetParam().previous);
}

const SearchEnd kStopped = SearchEnd::Stopped;
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeRuleTest,
    testing::Values(
        ChangeCase{"Up", {{12}, {9}}, Change::Up, 3, 12},
        ChangeCase{"Down", {{9}, {21}}, Change::Down, 12, 9},
        ChangeCase{"Same", {{9}, {9}}, Change::Same, 0, 9},
        ChangeCase{"NotFoundEitherTime", {{std::nullopt}, {std::nullopt}}, Change::Same, 0, std::nullopt},
        ChangeCase{"New", {{std::nullopt}, {4}}, Change::New, 0, std::nullopt},
        ChangeCase{"Lost", {{4}, {std::nullopt}}, Change::Lost, 0, 4},
        ChangeCase{"First", {{4}}, Change::First, 0, std::nullopt},
        // A stopped search and an uncertain one are no baseline: back to the one before them.
        ChangeCase{"StoppedAndUncertainSkipped",
                   {{30}, {2, kStopped}, {3, SearchEnd::LastPage, true}, {25}},
                   Change::Up,
                   5,
                   30},
        ChangeCase{"OnlyStoppedBefore", {{2, kStopped}, {7}}, Change::First, 0, std::nullopt},
        // Not found on a page that could not be read: no verdict, not "lost".
        ChangeCase{"NotFoundButUncertain",
                   {{4}, {std::nullopt, SearchEnd::LastPage, true}},
                   Change::Uncertain,
                   0,
                   4}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

TEST(ChangesTest, ModesAndSellersAreKeptApartAndOnlyMovesCount) {
    QTemporaryDir dir;
    RankStore store = RankStore::openSqlite(dir.filePath(u"db.sqlite"_s));
    addSearches(store, {u"丁字裤"_s, false, u"小店A"_s}, {{10}, {10}});
    addSearches(store, {u"丁字裤"_s, true, u"小店A"_s}, {{30}, {8}}, 2);
    addSearches(store, {u"丁字裤"_s, false, u"小店B"_s}, {{std::nullopt}, {35}}, 4);
    const auto changes = shoprank::QueryChanges(store);
    ASSERT_TRUE(changes.has_value());
    ASSERT_EQ(changes->size(), 3u);
    // By keyword, mode (normal first), seller.
    const auto &normalA = (*changes)[0];
    const auto &normalB = (*changes)[1];
    const auto &popularA = (*changes)[2];
    EXPECT_EQ(normalA.change.kind, Change::Same);
    EXPECT_EQ(normalB.key.seller, u"小店B"_s);
    EXPECT_EQ(normalB.change.kind, Change::New);
    EXPECT_TRUE(popularA.key.popular);
    EXPECT_EQ(popularA.change.kind, Change::Up);
    EXPECT_EQ(popularA.change.places, 22);
    EXPECT_FALSE(normalA.change.moved(1));
    EXPECT_TRUE(popularA.change.moved(22));
    EXPECT_FALSE(popularA.change.moved(23));

    const auto onlyB = shoprank::QueryChanges(store, std::nullopt, u"小店B"_s);
    ASSERT_EQ(onlyB->size(), 1u);
    EXPECT_EQ(
        shoprank::ChangesText(*onlyB, shoprank::OutputFormat::Csv),
        u"keyword,mode,seller,time,best_rank,previous_best,change\r\n丁字裤,normal,小店B,%1,35,,new\r\n"_s
            .arg(QDateTime(QDate(2026, 12, 1), QTime(5, 0), Qt::UTC)
                     .toLocalTime()
                     .toString(u"yyyy-MM-dd HH:mm"_s)));
}

} // namespace
