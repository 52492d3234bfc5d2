// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HistoryImport.h"

#include "gbk/Gbk.h"
#include "history/HistoryLine.h"
#include "store/Trend.h"

#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::ReadHistoryForImport;

namespace {

// Turns the lines of a rank history into searches and brings them into a database that has none
// yet. The lines are written here as text and converted to GBK bytes, the form the reader takes.
// The tests first look at the searches the reader builds, then at what the database keeps after
// two imports, and last at a phone's line written by LongHistoryLine and read back.
std::vector<QByteArray> gbkLines(const QStringList &lines) {
    std::vector<QByteArray> bytes;
    for (const QString &line : lines)
        bytes.push_back(shoprank::ToGbk(line));
    return bytes;
}

// A history file as years of use leave it: searches written under a zh_CN and under a C locale, short
// lines for a first row, a line edited by hand, a short line whose search left no long line.
const QStringList kHistory{
    u"\"丁字裤\"的排名是[1]"_s,
    u"小店A-普通搜索\"丁字裤\"的排名是[7] 第 1 页|Time:2026/12/10 08:00:05"_s,
    u"小店A-普通搜索\"丁字裤\"的排名是[85] 第 3 页|Time:2026/12/10 08:00:09"_s,
    u"小店A-人气宝贝\"丁字裤\"的排名是[3] 第 1 页|Time:2026/12/10 08:05:00"_s,
    u"小店-A-普通搜索\"红 裙\"的排名是[12] 第 1 页|Time:11 Dec 2026 21:00:00"_s,
    u"小店A-普通搜索\"丁字裤\"的排名是[9] 第 1 页|Time:2026/12/11"_s, // at midnight the time is left out
    u"edited by hand [x]"_s,
    u"小店A-普通搜索\"丁字裤\"的排名是[4] 第 1 页|Time:yesterday"_s,
    u"\"连衣裙\"的排名是[1]"_s,
};

TEST(HistoryImportTest, LongLinesWithAReadableTimeBecomeSearchesAndShortLinesJoinTheirSearch) {
    const auto import =
        ReadHistoryForImport(gbkLines(kHistory), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(import.importedLines, 6);
    EXPECT_EQ(import.skippedLines, 3);
    ASSERT_EQ(import.searches.size(), 4u);

    const auto &first = import.searches[0];
    EXPECT_EQ(first.check.keyword(), u"丁字裤"_s);
    EXPECT_EQ(first.check.seller(), u"小店A"_s);
    EXPECT_FALSE(first.check.popular());
    // The lines carry local time without a zone, so the expected value is built as local time and
    // converted. The search starts at its earliest long line, 08:00:05, though its page 3 was
    // written four seconds later.
    EXPECT_EQ(first.startedUtc, QDateTime(QDate(2026, 12, 10), QTime(8, 0, 5)).toUTC());
    ASSERT_EQ(first.ranks.size(), 3u); // the short line's rank 1, then 7 and 85
    EXPECT_EQ(first.ranks[0].rank, 1);
    EXPECT_EQ(first.ranks[2].rank, 85);
    EXPECT_EQ(first.ranks[2].page, 3);

    EXPECT_TRUE(import.searches[1].check.popular());
    EXPECT_EQ(import.searches[2].check.seller(), u"小店-A"_s) << "a dash in the nick stays in it";
    EXPECT_EQ(import.searches[2].check.keyword(), u"红 裙"_s);
    EXPECT_EQ(import.searches[2].startedUtc, QDateTime(QDate(2026, 12, 11), QTime(21, 0)).toUTC());
    EXPECT_EQ(import.searches[3].startedUtc, QDateTime(QDate(2026, 12, 11), QTime(0, 0)).toUTC());
}

TEST(HistoryImportTest, ADatabaseWithoutSearchesTakesTheHistoryOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"shoprank.sqlite"_s);
    const shoprank::Check check(shoprank::Keyword(u"丁字裤"_s), shoprank::Seller(u"小店A"_s),
                                shoprank::Mode::Normal);
    {
        // The inner scope closes this store before the file is opened again, so the second import
        // meets what is really on disk.
        auto store = shoprank::RankStore::openSqlite(file);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(shoprank::ImportHistoryIfEmpty(*store, gbkLines(kHistory)));
        const auto trend = store->series().trend(check);
        ASSERT_TRUE(trend.ok());
        // Two of the four searches belong to this check; the others differ in mode or in keyword
        // and shop. The first holds ranks 1, 7 and 85, so its best is the short line's 1.
        ASSERT_EQ(trend->searches.size(), 2u);
        EXPECT_EQ(trend->searches[0].end, shoprank::SearchEnd::Imported);
        EXPECT_EQ(trend->searches[0].bestRank(), 1);
        EXPECT_EQ(trend->searches[1].bestRank(), 9);
    }
    auto again = shoprank::RankStore::openSqlite(file);
    ASSERT_TRUE(again.ok());
    // Importing into a database that already has searches reports success and adds nothing.
    ASSERT_TRUE(shoprank::ImportHistoryIfEmpty(*again, gbkLines(kHistory)));
    EXPECT_EQ(again->series().trend(check)->searches.size(), 2u) << "imported once";
}

} // namespace

// A phone's search says so in its history line, and is read back as the phone's, never as the computer's.
TEST(HistoryImportTest, APhonesLineSaysSoAndIsReadBackAsThePhones) {
    const shoprank::Check phone(shoprank::Keyword(u"丁字裤"_s), shoprank::Seller(u"小店A"_s),
                                shoprank::Mode::Popular, shoprank::Device::Phone);
    const QLocale china(QLocale::Chinese, QLocale::China);
    const QByteArray line =
        shoprank::LongHistoryLine(phone, 12, 1, QDateTime(QDate(2026, 12, 10), QTime(8, 0, 5)), china);
    EXPECT_EQ(shoprank::FromGbk(shoprank::View(line)),
              u"小店A-人气宝贝·手机\"丁字裤\"的排名是[12] 第 1 页|Time:2026/12/10 08:00:05"_s);
    // Both lines have the same keyword, shop and second, yet stay two searches, because mode and
    // device are part of the check. A line without the phone mark is read as the computer's.
    const auto import = ReadHistoryForImport({line, shoprank::ToGbk(kHistory[1])}, china);
    ASSERT_EQ(import.searches.size(), 2u);
    EXPECT_EQ(import.searches[0].check, phone);
    EXPECT_EQ(import.searches[1].check.device(), shoprank::Device::Computer);
}
