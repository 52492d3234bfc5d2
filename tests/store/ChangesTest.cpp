// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Changes.h"

#include "gbk/Gbk.h"
#include "output/ChangesFormat.h"
#include "store/RankStore.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::Change;
using shoprank::Check;
using shoprank::Keyword;
using shoprank::Mode;
using shoprank::RankStore;
using shoprank::SearchEnd;
using shoprank::Seller;

namespace {

struct Past {
    std::optional<int> best; // the seller's best rank, none: not found
    SearchEnd end = SearchEnd::LastPage;
    bool suspect = false;
};

// The searches of one check, an hour apart; the id of the last. An imported search is one taken over
// from a history file: found, with no page of its own.
QString addSearches(RankStore &store, const Check &check, const std::vector<Past> &searches,
                    int firstHour = 0) {
    QString id;
    int hour = firstHour;
    for (const Past &past : searches) {
        const QDateTime at(QDate(2026, 12, 1), QTime(hour++, 0), Qt::UTC);
        if (past.end == SearchEnd::Imported) {
            EXPECT_TRUE(store.searchLog().importSearches({{check, at, {{*past.best, 1}}}}));
            continue;
        }
        id = *store.searchLog().beginSearch(check, at);
        shoprank::RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = past.suspect;
        for (int rank = 1; rank <= 40; ++rank) {
            const bool sellers = past.best && rank == *past.best;
            page.rows.push_back({rank, sellers, sellers ? check.seller() : u"别家"_s, QStringLiteral("t"),
                                 QStringLiteral("1"), QStringLiteral("l")});
        }
        EXPECT_TRUE(store.searchLog().recordPage(id, page));
        EXPECT_TRUE(store.searchLog().endSearch(id, past.end, 1, at.addSecs(5)));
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

// The one rule of which earlier search a check is compared with, asked the three ways the program asks
// it: the change of one search, the morning report of every check, and the changes along a trend.
TEST_P(ChangeRuleTest, ComparesWithTheLastComparableSearchTheSameWayEverywhere) {
    QTemporaryDir dir;
    auto store = RankStore::openSqlite(dir.filePath(u"db.sqlite"_s));
    ASSERT_TRUE(store.ok());
    const Check check(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal);
    const QString last = addSearches(*store, check, GetParam().searches);

    const auto change = store->moves().changeOf(last);
    ASSERT_TRUE(change.ok()) << change.reason().toStdString();
    EXPECT_EQ(change->kind, GetParam().kind);
    EXPECT_EQ(change->places, GetParam().places);
    EXPECT_EQ(change->previousBest, GetParam().previous);

    const auto report = store->moves().changes();
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report->size(), 1u);
    EXPECT_EQ(report->front().change.kind, change->kind);
    EXPECT_EQ(report->front().change.places, change->places);
    EXPECT_EQ(report->front().change.previousBest, change->previousBest);

    const auto trend = store->series().trend(check);
    ASSERT_TRUE(trend.ok());
    const Change along = shoprank::ChangesAlong(trend->searches).back();
    EXPECT_EQ(along.kind, change->kind);
    EXPECT_EQ(along.places, change->places);
    EXPECT_EQ(along.previousBest, change->previousBest);
}

const SearchEnd kStopped = SearchEnd::Stopped;
const SearchEnd kImported = SearchEnd::Imported;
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
        ChangeCase{"FailedSkipped", {{8}, {1, SearchEnd::Failed}, {6}}, Change::Up, 2, 8},
        // A search taken over from the history file is a baseline: its line was a rank found.
        ChangeCase{"ImportedIsABaseline", {{15, kImported}, {10}}, Change::Up, 5, 15},
        // Not found on a page that could not be read: no verdict, not "lost".
        ChangeCase{"NotFoundButUncertain",
                   {{4}, {std::nullopt, SearchEnd::LastPage, true}},
                   Change::Uncertain,
                   0,
                   4},
        ChangeCase{"NotFoundAndStopped", {{4}, {std::nullopt, kStopped}}, Change::Uncertain, 0, 4}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

TEST(ChangesTest, ModesAndSellersAreKeptApartAndOnlyMovesCount) {
    QTemporaryDir dir;
    auto store = RankStore::openSqlite(dir.filePath(u"db.sqlite"_s));
    ASSERT_TRUE(store.ok());
    addSearches(*store, Check(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal), {{10}, {10}});
    addSearches(*store, Check(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Popular), {{30}, {8}}, 2);
    addSearches(*store, Check(Keyword(u"丁字裤"_s), Seller(u"小店B"_s), Mode::Normal), {{std::nullopt}, {35}},
                4);
    const auto changes = store->moves().changes();
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes->size(), 3u);
    // By keyword, mode (normal first), seller.
    const auto &normalA = (*changes)[0];
    const auto &normalB = (*changes)[1];
    const auto &popularA = (*changes)[2];
    EXPECT_EQ(normalA.change.kind, Change::Same);
    EXPECT_EQ(normalB.check.seller(), u"小店B"_s);
    EXPECT_EQ(normalB.change.kind, Change::New);
    EXPECT_TRUE(popularA.check.popular());
    EXPECT_EQ(popularA.change.kind, Change::Up);
    EXPECT_EQ(popularA.change.places, 22);
    EXPECT_FALSE(normalA.change.moved(1));
    EXPECT_TRUE(popularA.change.moved(22));
    EXPECT_FALSE(popularA.change.moved(23));

    const auto onlyB = store->moves().changes(std::nullopt, u"小店B"_s);
    ASSERT_EQ(onlyB->size(), 1u);
    EXPECT_EQ(
        shoprank::ChangesText(*onlyB, shoprank::OutputFormat::Csv),
        u"keyword,mode,seller,time,best_rank,previous_best,change\r\n丁字裤,normal,小店B,%1,35,,new\r\n"_s
            .arg(QDateTime(QDate(2026, 12, 1), QTime(5, 0), Qt::UTC)
                     .toLocalTime()
                     .toString(u"yyyy-MM-dd HH:mm"_s)));
}

} // namespace
