// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/RankStore.h"
#include "base/Visibility.h"

#include "gbk/Gbk.h"
#include "store/Trend.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::Check;
using shoprank::Keyword;
using shoprank::Mode;
using shoprank::RankedPage;
using shoprank::RankStore;
using shoprank::SearchEnd;
using shoprank::Seller;

namespace {

// A page of 40 rows from rank `first` on, the seller's and other named shops' at the given ranks.
RankedPage pageOf(int page, int first, const std::map<int, QString> &shops = {}, const QString &seller = {}) {
    // Pages 1, 2 and 3 cover ranks 1 to 40, 41 to 80 and 81 to 120 when the caller passes (page -
    // 1) * 40 + 1 as `first`; nothing here ties the two arguments together. The page count is 3
    // even for a page used alone.
    RankedPage p;
    p.page = page;
    p.pageCount = 3;
    for (int rank = first; rank < first + 40; ++rank) {
        const auto shop = shops.find(rank);
        const QString nick = shop == shops.end() ? u"别家"_s : shop->second;
        // A row is the seller's when its nick equals `seller`; with the default empty seller no
        // row is marked. The title carries the rank, so a test can tell which row the store gave
        // back.
        p.rows.push_back({rank, !seller.isEmpty() && nick == seller, nick, u"宝贝 %1"_s.arg(rank),
                          QStringLiteral("9.90"),
                          QStringLiteral("http://item.example/") + QString::number(rank)});
    }
    return p;
}

// Reads one value with plain SQL, beside the store.
QVariant scalar(const QString &file, const QString &sql) {
    // Stays an invalid QVariant when the file can't be opened, the query fails or there is no row;
    // toInt() then gives 0 and toString() an empty string, so a failed read shows up as a wrong
    // value.
    QVariant value;
    {
        // The connection has its own name, so it doesn't replace one the store holds. The inner
        // block destroys the query and the handle before removeDatabase, which Qt requires: a
        // connection removed while still in use leaves its queries broken and logs a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(u"peek"_s);
    return value;
}

// Each test gets a new directory, so the database file doesn't exist until the test makes it.
// file() gives the same path every time, which lets a second store or scalar() read what an
// earlier store wrote.
class RankStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(u"shoprank.sqlite"_s); }
    const QDateTime t0 = QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
};

TEST_F(RankStoreTest, TheSchemaIsMadeFromNothingOnceInWalMode) {
    {
        // The store lives in this block only, so it is destroyed before the file is looked at from
        // outside. valueOr(false) turns a failed empty() into a failed expectation.
        auto store = RankStore::openSqlite(file());
        ASSERT_TRUE(store.ok()) << store.reason().toStdString();
        EXPECT_TRUE(store->empty().valueOr(false));
    }
    // SQLite keeps both the user version and WAL mode in the database file itself, so a separate
    // connection sees what the store set.
    EXPECT_EQ(scalar(file(), u"PRAGMA user_version"_s).toInt(), RankStore::kSchemaVersion);
    EXPECT_EQ(scalar(file(), u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // Counts tables only, not indexes; adding a table to the schema means changing this number.
    EXPECT_EQ(scalar(file(), u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s).toInt(), 6);
    // Opening a second time must accept the schema already there instead of trying to create its
    // tables again.
    auto again = RankStore::openSqlite(file());
    EXPECT_TRUE(again.ok());
}

TEST_F(RankStoreTest, ADatabaseOfANewerSchemaIsNotTouched) {
    {
        // Builds the file with plain SQL. The test depends on 9 being above
        // RankStore::kSchemaVersion, so the number here has to grow before the schema reaches it.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"newer"_s);
        db.setDatabaseName(file());
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(u"CREATE TABLE future (x INTEGER)"_s);
        QSqlQuery(db).exec(u"PRAGMA user_version = 9"_s);
    }
    QSqlDatabase::removeDatabase(u"newer"_s);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // The refusal must come before anything is written: even a switch to WAL mode would change the
    // file's header and fail the byte comparison below.
    const auto store = RankStore::openSqlite(file());
    ASSERT_FALSE(store.ok());
    EXPECT_TRUE(store.reason().contains(u"newer"_s)) << store.reason().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(RankStoreTest, KeepsTheFirstHundredRanksAndEveryRowOfTheSellerAndTheTrackedShops) {
    auto store = RankStore::openSqlite(file());
    ASSERT_TRUE(store.ok());
    // Rank 105 is past the first hundred and not the seller's, so tracking this shop is the only
    // reason for its row to be kept.
    ASSERT_TRUE(store->checkList().track(u"对手"_s));
    const QString seller = u"小店A"_s;
    const auto id =
        store->searchLog().beginSearch(Check(Keyword(u"丁字裤"_s), Seller(seller), Mode::Popular), t0);
    ASSERT_TRUE(id.ok());
    const std::map<int, QString> shops{{7, seller}, {105, u"对手"_s}, {110, seller}};
    for (int page = 1; page <= 3; ++page) {
        const auto recorded =
            store->searchLog().recordPage(*id, pageOf(page, (page - 1) * 40 + 1, shops, seller));
        ASSERT_TRUE(recorded.ok()) << recorded.reason().toStdString();
    }
    ASSERT_TRUE(store->searchLog().endSearch(*id, SearchEnd::LastPage, 3, t0.addSecs(5)));

    // Of the 120 rows recorded, ranks 1 to 100 stay, plus 105 for the tracked shop and 110 for the
    // seller: 102. The next check leaves those two out to show that the general limit ends at
    // exactly 100.
    EXPECT_EQ(scalar(file(), u"SELECT COUNT(*) FROM ranks"_s).toInt(), 102);
    EXPECT_EQ(scalar(file(), u"SELECT MAX(rank) FROM ranks WHERE rank <> 105 AND rank <> 110"_s).toInt(),
              100);
    // The seller stands at 7 on page 1 and at 110 on page 3; the later page must not replace the
    // better rank.
    EXPECT_EQ(scalar(file(), u"SELECT best_rank FROM searches"_s).toInt(), 7);
    EXPECT_EQ(scalar(file(), u"SELECT pages_read FROM searches"_s).toInt(), 3);
    EXPECT_EQ(scalar(file(), u"SELECT outcome FROM searches"_s).toString(), u"complete"_s);
    EXPECT_EQ(scalar(file(), u"SELECT title FROM ranks WHERE rank = 110"_s).toString(), u"宝贝 110"_s);
    EXPECT_EQ(scalar(file(), u"SELECT page FROM ranks WHERE rank = 105"_s).toInt(), 3);
    // The shops of the first 20 ranks are kept on the ended search, a line each, and its score's curve.
    const QStringList top = scalar(file(), u"SELECT top_shops FROM searches"_s).toString().split(u'\n');
    EXPECT_EQ(top.size(), RankStore::kTopShopsKept);
    // A line is the rank, a tab and the shop's nick.
    EXPECT_TRUE(top.contains(u"7\t"_s + seller));
    EXPECT_EQ(scalar(file(), u"SELECT visibility_curve FROM searches"_s).toInt(), shoprank::kVisibilityCurve);
}

// Four searches of one keyword: found at 12, not found, found at 3 with a suspect page, stopped; a
// tracked shop in some of them; another seller's and another mode's searches beside them.
class TrendTest : public RankStoreTest {
protected:
    const QString seller = u"小店A"_s;
    void SetUp() override {
        auto store = RankStore::openSqlite(file());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store->checkList().track(u"对手"_s));
        // Without `other` the search belongs to the normal check of `seller`. The page is built
        // with the check's own seller, so another seller's rows are marked as theirs.
        auto search = [&](int hour, const std::map<int, QString> &shops, SearchEnd end, bool suspect = false,
                          const std::optional<Check> &other = std::nullopt) {
            const Check check = other.value_or(Check(Keyword(u"丁字裤"_s), Seller(seller), Mode::Normal));
            const auto id = store->searchLog().beginSearch(check, t0.addSecs(hour * 3600LL));
            RankedPage page = pageOf(1, 1, shops, check.seller());
            page.suspect = suspect;
            ASSERT_TRUE(store->searchLog().recordPage(*id, page));
            ASSERT_TRUE(store->searchLog().endSearch(*id, end, 1, t0.addSecs(hour * 3600 + 10)));
        };
        // Two rows of the seller in one search: the best rank is 12, while the trend's `ranks`
        // holds both 12 and 30.
        search(0, {{12, seller}, {20, u"对手"_s}, {30, seller}}, SearchEnd::LastPage);
        search(1, {{25, u"对手"_s}}, SearchEnd::LastPage);
        search(2, {{3, seller}}, SearchEnd::LastPage, true);
        search(3, {{9, u"对手"_s}}, SearchEnd::Stopped);
        // The last two searches have better ranks, 1 and 2, than those of the normal check, so a
        // trend that mixed modes or sellers would show it in its count and its ranks.
        search(4, {{1, seller}}, SearchEnd::LastPage, false,
               Check(Keyword(u"丁字裤"_s), Seller(seller), Mode::Popular));
        search(5, {{2, u"别人"_s}}, SearchEnd::LastPage, false,
               Check(Keyword(u"丁字裤"_s), Seller(u"别人"_s), Mode::Normal));
    }
};

TEST_F(TrendTest, TheSeriesHasTheBestRankPerSearchAndGapsWhereTheSellerWasNotFound) {
    auto store = RankStore::openSqlite(file());
    ASSERT_TRUE(store.ok());
    const Check check(Keyword(u"丁字裤"_s), Seller(seller), Mode::Normal);
    const auto trend = store->series().trend(check);
    ASSERT_TRUE(trend.ok());
    // Six searches were stored; the popular one and the other seller's don't belong to this check.
    // A stopped search still counts as a point.
    ASSERT_EQ(trend->searches.size(), 4u);
    const auto &s = trend->searches;
    EXPECT_EQ(s[0].bestRank(), 12);
    EXPECT_EQ(s[0].ranks, (std::vector<int>{12, 30}));
    EXPECT_EQ(store->series().rowTitle(s[0].seq, 12).valueOr({}), u"宝贝 12"_s);
    EXPECT_EQ(s[0].best->page, 1);
    EXPECT_FALSE(s[1].found());
    EXPECT_EQ(s[1].bestRank(), std::nullopt) << "not found is a gap, never rank 0";
    // An uncertain search stays in the trend with its rank, but is no baseline for a change.
    EXPECT_TRUE(s[2].uncertain());
    EXPECT_FALSE(s[2].comparable());
    EXPECT_TRUE(s[0].comparable());
    EXPECT_EQ(s[3].end, SearchEnd::Stopped);
    EXPECT_EQ(s[0].startedUtc, t0);

    ASSERT_EQ(trend->tracked.size(), 1u);
    EXPECT_EQ(trend->tracked[0].nick, u"对手"_s);
    const auto &rival = trend->tracked[0].best;
    // `best` runs parallel to `searches`: entry i is the tracked shop's row in search i, and empty
    // where it wasn't seen, as in the third search.
    EXPECT_EQ(rival[0]->rank, 20);
    EXPECT_EQ(rival[1]->rank, 25);
    EXPECT_FALSE(rival[2].has_value());
    EXPECT_EQ(rival[3]->rank, 9);

    // The searches of this check start on 1 December, so a start date of the 2nd gives an empty
    // trend, not an error.
    const auto since = store->series().trend(check, QDate(2026, 12, 2));
    EXPECT_TRUE(since->searches.empty());
}

// Many checks read at once come out as each read alone: the same searches in the same order, the same shops
// beside them; a check given twice twice, one never searched empty.
TEST_F(TrendTest, ManyChecksAtOnceAreEachAsTheirOwnTrend) {
    auto store = RankStore::openSqlite(file());
    ASSERT_TRUE(store.ok());
    const Check normal(Keyword(u"丁字裤"_s), Seller(seller), Mode::Normal);
    const Check popular(Keyword(u"丁字裤"_s), Seller(seller), Mode::Popular);
    const Check other(Keyword(u"丁字裤"_s), Seller(u"别人"_s), Mode::Normal);
    const Check never(Keyword(u"没查过"_s), Seller(seller), Mode::Normal);
    // Results are matched to checks by position, so the order is mixed on purpose: a repeated
    // check and one without searches would shift the later entries if either were merged or
    // dropped.
    const std::vector<Check> checks{popular, normal, never, other, normal};
    const auto all = store->series().trends(checks);
    ASSERT_TRUE(all.ok()) << all.reason().toStdString();
    ASSERT_EQ(all->size(), checks.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(i);
        const auto alone = store->series().trend(checks[i]);
        ASSERT_TRUE(alone.ok());
        const shoprank::Trend &many = (*all)[i];
        EXPECT_EQ(many.check, checks[i]);
        ASSERT_EQ(many.searches.size(), alone->searches.size());
        for (std::size_t k = 0; k < many.searches.size(); ++k) {
            EXPECT_EQ(many.searches[k].seq, alone->searches[k].seq);
            EXPECT_EQ(many.searches[k].startedUtc, alone->searches[k].startedUtc);
            EXPECT_EQ(many.searches[k].bestRank(), alone->searches[k].bestRank());
            EXPECT_EQ(many.searches[k].ranks, alone->searches[k].ranks);
            EXPECT_EQ(many.searches[k].end, alone->searches[k].end);
            EXPECT_EQ(many.searches[k].suspectPages, alone->searches[k].suspectPages);
            EXPECT_EQ(many.searches[k].machine, alone->searches[k].machine);
        }
        ASSERT_EQ(many.tracked.size(), alone->tracked.size());
        for (std::size_t k = 0; k < many.tracked.size(); ++k) {
            EXPECT_EQ(many.tracked[k].nick, alone->tracked[k].nick);
            EXPECT_EQ(many.tracked[k].trackedSinceUtc, alone->tracked[k].trackedSinceUtc);
            ASSERT_EQ(many.tracked[k].best.size(), alone->tracked[k].best.size());
            // Ranks start at 1, so 0 can stand for a shop that wasn't seen without being taken for
            // a rank.
            for (std::size_t p = 0; p < many.tracked[k].best.size(); ++p)
                EXPECT_EQ(many.tracked[k].best[p].has_value() ? many.tracked[k].best[p]->rank : 0,
                          alone->tracked[k].best[p].has_value() ? alone->tracked[k].best[p]->rank : 0);
        }
    }
    // Fixed values beside the comparison above, which would also hold if both ways of reading came
    // back empty.
    EXPECT_EQ((*all)[1].searches.size(), 4u);
    EXPECT_TRUE((*all)[2].searches.empty());
    EXPECT_EQ((*all)[1].tracked.at(0).best.at(3)->rank, 9);

    // Shops named by the caller, with since when: the seller's own nick is never a line beside it.
    const QDateTime since = t0.addSecs(3600);
    // Two shops are passed in, but the first is the check's own seller, so a single line is left.
    const auto named = store->series().trends(
        {normal}, std::vector<std::pair<QString, QDateTime>>{{seller, since}, {u"对手"_s, since}});
    ASSERT_TRUE(named.ok());
    ASSERT_EQ(named->front().tracked.size(), 1u);
    const shoprank::TrackedLine &rival = named->front().tracked.front();
    EXPECT_EQ(rival.trackedSinceUtc, since);
    // `since` is one hour after t0, the very start of the second search. The first search, at t0,
    // is before tracking; one starting exactly at `since` is not.
    EXPECT_TRUE(shoprank::BeforeTracking(rival, named->front().searches[0]));
    EXPECT_FALSE(shoprank::BeforeTracking(rival, named->front().searches[1])) << "tracked from its start on";
}

TEST_F(TrendTest, EveryKeywordModeAndSellerIsListedNewestFirst) {
    auto store = RankStore::openSqlite(file());
    ASSERT_TRUE(store.ok());
    const auto checks = store->moves().checksSeen();
    ASSERT_TRUE(checks.ok());
    // Six searches make three checks, ordered by each check's latest search: the other seller at
    // hour 5, popular at hour 4, and normal, whose four searches end at hour 3.
    ASSERT_EQ(checks->size(), 3u);
    EXPECT_EQ((*checks)[0].check.seller(), u"别人"_s);
    EXPECT_TRUE((*checks)[1].check.popular());
    EXPECT_EQ((*checks)[2].check.keyword(), u"丁字裤"_s);
    EXPECT_FALSE((*checks)[2].check.popular());
}

} // namespace
