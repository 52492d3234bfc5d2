// SPDX-License-Identifier: GPL-3.0-or-later
// The list of checks, the overview of it, the settings and notes, and a database of the first schema
// brought up to date.

#include "store/RankStore.h"

#include "gbk/Gbk.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace shoprank;

namespace {

// Drives a real SQLite store through its public parts and reads back what was kept. The fixture's
// tests begin with an empty database in a temporary folder; most write searches through the
// search() helper, then compare the overview, trends and changes worked out from them. The schema
// test has no fixture: it builds an old database with raw SQL, lets the store open it, and looks
// at the result both through the store and through a second raw connection. Listed checks are read
// back by position, so the order in which a test adds them matters.
const Check kThong(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal);
const Check kDress(Keyword(u"连衣裙"_s), Seller(u"小店A"_s), Mode::Popular);

// GoogleTest builds a new fixture for each test, so ids, checks and searches from one test are not
// seen by another.
class StoreListsTest : public testing::Test {
protected:
    // Must stay declared before the store: members are built in this order and destroyed in
    // reverse, so the folder exists when the database is opened and outlives the store that uses
    // it.
    QTemporaryDir dir;
    QString file() const { return dir.filePath(u"shoprank.sqlite"_s); }
    RankStore store = std::move(*RankStore::openSqlite(file()));

    // A search of `check` at hour `hour`: the seller at `best` (none: not found), other shops beside.
    void search(const Check &check, int hour, std::optional<int> best, SearchEnd end = SearchEnd::LastPage,
                bool suspect = false, const std::map<int, QString> &others = {},
                const QString &problem = {}) {
        // Hours count from this midnight in UTC, so hour 3 starts at 03:00 whatever the time zone
        // of the machine running the test.
        const QDateTime at(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
        const auto id = store.searchLog().beginSearch(check, at.addSecs(hour * 3600LL));
        // An ASSERT in a helper returns from the helper alone; the test that called it runs on,
        // already marked as failed.
        ASSERT_TRUE(id.ok());
        RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = suspect;
        // One full page of 40 ranks. A `best` outside 1 to 40 would match no row, which leaves the
        // seller not found, just as none does.
        for (int rank = 1; rank <= 40; ++rank) {
            const bool sellers = best && rank == *best;
            const auto other = others.find(rank);
            // The checked seller wins a rank also named in `others`; ranks named by neither go to
            // a filler shop.
            const QString nick = sellers ? check.seller() : other != others.end() ? other->second : u"别家"_s;
            page.rows.push_back(
                {rank, sellers, nick, QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("l")});
        }
        ASSERT_TRUE(store.searchLog().recordPage(*id, page));
        // Ends five seconds after the start, so a test can tell which of the two times a result
        // carries. The page is recorded whatever `end` says, so stopped and failed searches have
        // rows too.
        ASSERT_TRUE(store.searchLog().endSearch(*id, end, 1, at.addSecs(hour * 3600LL + 5), problem));
    }
};

TEST_F(StoreListsTest, TheListKeepsItsOrderItsGroupsAndNoCheckTwice) {
    ASSERT_TRUE(store.checkList().addCheck(kThong, u"店铺一"_s));
    const auto dress = store.checkList().addCheck(kDress);
    ASSERT_TRUE(dress.ok());
    EXPECT_EQ(*store.checkList().addChecks(
                  {kThong, Check(Keyword(u"T恤"_s), Seller(u"小店B"_s), Mode::Normal)}, u"店铺二"_s),
              1)
        << "the check already listed is not added again";
    // A snapshot: the later update and removal do not change it, which is why its first id can
    // still be used for the removal.
    auto listed = store.checkList().listedChecks();
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ((*listed)[0].check, kThong);
    EXPECT_EQ((*listed)[0].group, u"店铺一"_s);
    EXPECT_EQ((*listed)[2].group, u"店铺二"_s);
    // Three checks but two groups: the dress check was added without one, and that adds no empty
    // name here.
    EXPECT_EQ(*store.checkList().groups(), (QStringList{u"店铺一"_s, u"店铺二"_s}));
    EXPECT_EQ(store.checkList().listedChecks(u"店铺二"_s)->size(), 1u);

    ASSERT_TRUE(store.checkList().updateCheck(
        *dress, Check(Keyword(u"连衣裙 夏"_s), Seller(u"小店A"_s), Mode::Popular), u"g"_s));
    ASSERT_TRUE(store.checkList().removeCheck((*listed)[0].id));
    listed = store.checkList().listedChecks();
    ASSERT_EQ(listed->size(), 2u);
    // The edited check kept its id and its place, and moves to the front just because the one
    // before it was removed.
    EXPECT_EQ((*listed)[0].check.keyword(), u"连衣裙 夏"_s);
    // kThong was removed above, so this refusal comes from the unknown id and not from a duplicate
    // check.
    EXPECT_FALSE(store.checkList().updateCheck(999, kThong, {}).ok());
}

// A keyword is checked on a computer and on a phone apart: listed once for each, each with its own searches,
// trend, changes and line in the overview.
TEST_F(StoreListsTest, AKeywordIsListedAndSearchedOnceForEachDevice) {
    // Same keyword, seller and mode as kThong; the device alone sets the two apart.
    const Check phone = kThong.on(Device::Phone);
    ASSERT_TRUE(store.checkList().addCheck(kThong));
    ASSERT_TRUE(store.checkList().addCheck(phone));
    EXPECT_EQ(*store.checkList().addChecks({kThong, phone}), 0) << "each is listed already";
    const auto listed = store.checkList().listedChecks();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[1].check, phone);
    EXPECT_EQ((*listed)[1].check.device(), Device::Phone);
    search(kThong, 1, 5);
    search(phone, 2, 9);
    search(phone, 3, 7);
    EXPECT_EQ(store.series().trend(kThong)->searches.size(), 1u);
    ASSERT_EQ(store.series().trend(phone)->searches.size(), 2u);
    EXPECT_EQ(store.series().trend(phone)->searches.back().bestRank(), 7);
    const auto overview = store.overviews().read();
    ASSERT_EQ(overview->size(), 2u);
    EXPECT_EQ((*overview)[0].latest->bestRank(), 5);
    EXPECT_EQ((*overview)[1].latest->bestRank(), 7);
    EXPECT_EQ((*overview)[1].change.kind, Change::Up) << "9 then 7 on the phone, whatever the computer read";
    const auto changes = store.moves().changes();
    ASSERT_EQ(changes->size(), 2u);
    // Compares the two devices with each other, so the test does not depend on the order of the
    // changes.
    EXPECT_NE((*changes)[0].check.device(), (*changes)[1].check.device());
    EXPECT_EQ(store.moves().checksSeen()->size(), 2u);
}

TEST_F(StoreListsTest, TheOverviewTellsEachChecksLastSearchItsMoveItsBestAndItsRecentSearches) {
    const Check failing(Keyword(u"登录"_s), Seller(u"小店A"_s), Mode::Normal);
    const Check unsure(Keyword(u"短裙"_s), Seller(u"小店A"_s), Mode::Normal);
    const Check fresh(Keyword(u"新品"_s), Seller(u"小店A"_s), Mode::Normal);
    const Check never(Keyword(u"没查过"_s), Seller(u"小店A"_s), Mode::Normal);
    for (const Check &check : {kThong, failing, unsure, fresh, never})
        ASSERT_TRUE(store.checkList().addCheck(check));
    ASSERT_TRUE(store.checkList().track(u"对手"_s));
    search(kThong, 1, 12, SearchEnd::LastPage, false, {{20, u"对手"_s}});
    search(kThong, 2, std::nullopt);
    search(kThong, 3, 3, SearchEnd::Stopped);
    search(kThong, 4, 7, SearchEnd::LastPage, false, {{9, u"对手"_s}});
    search(failing, 1, 5);
    search(failing, 2, std::nullopt, SearchEnd::Failed, false, {}, u"not a search result page"_s);
    search(unsure, 1, 8);
    search(unsure, 2, std::nullopt, SearchEnd::LastPage, true);
    search(fresh, 1, 30);
    // Another seller's search of the same keyword is no part of it.
    search(Check(Keyword(u"丁字裤"_s), Seller(u"别人"_s), Mode::Normal), 5, 1);

    // The search just above is newer and better (hour 5, rank 1) than any of kThong's, so mixing
    // sellers up would show at once in the latest and best ranks below. The 3 limits the recent
    // searches, not the checks.
    const auto all = store.overviews().read(3);
    ASSERT_TRUE(all.ok()) << all.reason().toStdString();
    ASSERT_EQ(all->size(), 5u);
    const CheckOverview &thong = (*all)[0];
    ASSERT_TRUE(thong.latest.has_value());
    EXPECT_EQ(thong.latest->bestRank(), 7);
    EXPECT_EQ(thong.change.kind, Change::New)
        << "against the search not found; the stopped one is no baseline";
    // Rank 3 comes from the stopped search of hour 3: it counts for the best ever although it is
    // passed over as a baseline for the change.
    EXPECT_EQ(thong.bestEver, 3);
    // The start of that search; its end would be 03:00:05.
    EXPECT_EQ(thong.bestEverUtc, QDateTime(QDate(2026, 12, 1), QTime(3, 0), Qt::UTC));
    ASSERT_EQ(thong.recent.size(), 3u) << "the three newest";
    // Recent searches run oldest first. Of hours 1 to 4 the last three remain: not found, 3, 7.
    EXPECT_EQ(thong.recent[0].best, std::nullopt);
    EXPECT_EQ(thong.recent[2].best, 7);
    ASSERT_EQ(thong.tracked.size(), 1u);
    EXPECT_EQ(thong.tracked[0].nick, u"对手"_s);
    // Lines up entry by entry with the recent searches: the rival was absent in hours 2 and 3 and
    // ninth in hour 4. Its rank 20 from hour 1 falls outside the three.
    EXPECT_EQ(thong.tracked[0].best, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, 9}));

    const CheckOverview &failed = (*all)[1];
    EXPECT_EQ(failed.latest->end, SearchEnd::Failed);
    EXPECT_EQ(failed.problem, u"not a search result page"_s);
    // The failed search is the latest, yet the best rank from hour 1 stays.
    EXPECT_EQ(failed.bestEver, 5);
    // From 8 to not found, but on a suspect page, so the seller is not reported as dropped out.
    EXPECT_EQ((*all)[2].change.kind, Change::Uncertain);
    EXPECT_EQ((*all)[3].change.kind, Change::First);
    EXPECT_FALSE((*all)[4].latest.has_value()) << "a check never searched";
    EXPECT_TRUE((*all)[4].recent.empty());

    // The 30 passed here is the limit on recent searches; the 30 expected below is the rank from
    // the `fresh` search. The ids narrow the overview to one check.
    const auto one = store.overviews().read(30, std::vector<qint64>{(*all)[3].listed.id});
    ASSERT_TRUE(one.ok());
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front().latest->bestRank(), 30);
}

TEST_F(StoreListsTest, SettingsAndNotesAreKeptAndANoteRemovedIsGone) {
    // Two layers: the outer result says whether the read worked, the inner optional whether the
    // setting exists. A setting never written is a successful read of nothing.
    EXPECT_FALSE(store.settings().value(u"alerts"_s)->has_value());
    ASSERT_TRUE(store.settings().set(u"alerts"_s, u"{\"topN\":10}"_s));
    ASSERT_TRUE(store.settings().set(u"alerts"_s, u"{\"topN\":5}"_s));
    EXPECT_EQ(**store.settings().value(u"alerts"_s), u"{\"topN\":5}"_s);

    Note changedPicture;
    changedPicture.atUtc = QDateTime(QDate(2026, 12, 2), QTime(9, 0), Qt::UTC);
    changedPicture.scope = Note::Scope::Check;
    changedPicture.check = kThong;
    changedPicture.text = u"换主图"_s;
    const auto kept = store.noteBook().add(changedPicture);
    ASSERT_TRUE(kept.ok());
    // Added second but dated a day earlier, so the order checked below can come from the notes'
    // times and not from the order of adding.
    Note sale;
    sale.atUtc = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    sale.text = u"降价 10 元"_s;
    ASSERT_TRUE(store.noteBook().add(sale));
    EXPECT_FALSE(store.noteBook().add(Note{}).ok()) << "a note without text";

    auto notes = store.noteBook().all();
    ASSERT_EQ(notes->size(), 2u);
    EXPECT_EQ((*notes)[0].text, u"降价 10 元"_s) << "oldest first";
    EXPECT_EQ((*notes)[1].check, kThong);
    ASSERT_TRUE(store.noteBook().remove(kept->id));
    EXPECT_EQ(store.noteBook().all()->size(), 1u);
    // Removing the same note twice is an error, not a silent success.
    EXPECT_FALSE(store.noteBook().remove(kept->id).ok());
}

// A database made by the ShopRank before the list of checks: brought up to date in place, its searches
// kept.
TEST(SchemaTest, ADatabaseOfTheFirstSchemaIsBroughtUpToDateInPlace) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.sqlite"_s);
    {
        // The inner block makes the connection and query objects go away before removeDatabase()
        // is called; Qt warns and leaves queries unusable if a connection is removed while still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Run one by one, as Qt's SQLite driver takes one statement per exec(). Order matters:
        // tables come before their rows, and the two searches get seq 1 and 2 in the empty table,
        // the numbers the rows in `ranks` refer to.
        for (
            const QString &sql :
            {u"CREATE TABLE searches (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, machine TEXT NOT "
             u"NULL,"
             " started_at BIGINT NOT NULL, ended_at BIGINT, keyword TEXT NOT NULL, popular INTEGER NOT NULL,"
             " seller TEXT NOT NULL, pages_announced INTEGER, pages_read INTEGER NOT NULL DEFAULT 0,"
             " suspect_pages INTEGER NOT NULL DEFAULT 0, outcome TEXT, best_rank INTEGER, best_page INTEGER,"
             " seller_ranks TEXT NOT NULL DEFAULT '', sent INTEGER NOT NULL DEFAULT 0)"_s,
             u"CREATE INDEX searches_by_check ON searches (keyword, popular, seller, started_at, seq, "
             u"machine,"
             " outcome, pages_announced, pages_read, suspect_pages, best_rank, best_page, seller_ranks)"_s,
             u"CREATE INDEX searches_unsent ON searches (sent, started_at)"_s,
             u"CREATE TABLE ranks (search_seq BIGINT NOT NULL REFERENCES searches (seq), rank INTEGER NOT "
             u"NULL,"
             " page INTEGER NOT NULL, nick TEXT NOT NULL, title TEXT NOT NULL, price TEXT NOT NULL,"
             " link TEXT NOT NULL, PRIMARY KEY (search_seq, rank))"_s,
             u"CREATE INDEX ranks_by_nick ON ranks (nick, search_seq, rank, page)"_s,
             u"CREATE TABLE tracked_shops (nick TEXT PRIMARY KEY, since BIGINT NOT NULL)"_s,
             u"INSERT INTO searches (id, machine, started_at, ended_at, keyword, popular, seller, "
             u"pages_read,"
             " outcome, best_rank, best_page, seller_ranks) VALUES ('a', 'm', 1000, 2000, '丁字裤', 0, "
             "'小店A',"
             " 1, 'complete', 4, 1, '4')"_s,
             u"INSERT INTO ranks VALUES (1, 1, 1, '花花世界', 't', '59.00', 'l'), (1, 4, 1, '小店A', 't', '',"
             " 'l')"_s,
             // A nick the first shops kept on a search cannot hold: that search's rows are read instead.
             u"INSERT INTO searches (id, machine, started_at, ended_at, keyword, popular, seller, pages_read,"
             " outcome, best_rank, best_page, seller_ranks) VALUES ('b', 'm', 3000, 4000, '丁字裤', 0, "
             "'小店A',"
             " 1, 'complete', NULL, NULL, '')"_s,
             u"INSERT INTO ranks VALUES (2, 1, 1, 'tab' || char(9) || 'shop', 't', '', 'l')"_s,
             u"PRAGMA user_version = 1"_s})
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(u"old"_s);

    // Opening is the step that upgrades the file; no separate call is made.
    auto store = RankStore::openSqlite(file);
    ASSERT_TRUE(store.ok()) << store.reason().toStdString();
    const auto trend = store->series().trend(kThong);
    ASSERT_TRUE(trend.ok());
    ASSERT_EQ(trend->searches.size(), 2u);
    EXPECT_EQ(trend->searches[0].bestRank(), 4);
    // The old schema had no list of checks, so the check is listed here to give it a line in the
    // overview, which then finds the old searches: 4 from 'a', none from 'b'.
    EXPECT_TRUE(store->checkList().addCheck(kThong).ok());
    EXPECT_EQ(store->overviews().read()->front().bestEver, 4);
    // The first shops of the searches made before were kept on them as the schema moved on.
    {
        // Reads the column directly, since topRows() below gives the right rows whether they come
        // from the search or from `ranks`.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"kept"_s);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(u"SELECT COUNT(*) FROM searches WHERE top_shops IS NOT NULL"_s, db);
        ASSERT_TRUE(q.next());
        // Search 'a' has its shops kept on it; 'b' stays NULL because of the tab in its nick.
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(u"kept"_s);
    const auto top = store->series().topRows(kThong, 10);
    ASSERT_TRUE(top.ok()) << top.reason().toStdString();
    ASSERT_EQ(top->size(), 2u);
    ASSERT_EQ((*top)[0].rows.size(), 2u);
    EXPECT_EQ((*top)[0].rows[0].nick, u"花花世界"_s);
    EXPECT_EQ((*top)[0].rows[1].rank, 4);
    ASSERT_EQ((*top)[1].rows.size(), 1u);
    EXPECT_EQ((*top)[1].rows[0].nick, u"tab\tshop"_s);
    // The limit is a rank, not a number of rows: search 'a' has rows at ranks 1 and 4, so a limit
    // of 3 leaves one, where a count of three would have let both through.
    EXPECT_EQ(store->series().topRows(kThong, 3)->front().rows.size(), 1u);
}

} // namespace
