// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RankRecorder.h"

#include "history/HistoryLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::Check;
using shoprank::HistoryList;
using shoprank::Keyword;
using shoprank::Mode;
using shoprank::RankRecorder;
using shoprank::Seller;
using shoprank::SplitHistoryLines;

namespace {

// Runs a RankRecorder on a HistoryList the way a search does: startSearch() once, then
// recordPage() for each result page. One test gives it a path that cannot be written and counts
// the problems recordPage() returns; the other compares the bytes in the file after each page. The
// pages come from sellerAt().
class RankRecorderTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("history.txt")); }
    // The marker tells a file that could not be opened from an empty one.
    QByteArray fileBytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

// A page on which the seller stands at these ranks.
shoprank::RankedPage sellerAt(int page, std::initializer_list<int> ranks) {
    shoprank::RankedPage added;
    added.page = page;
    for (const int rank : ranks)
        added.rows.push_back({rank, true, QStringLiteral("shop"), QStringLiteral("title"),
                              QStringLiteral("1.00"), QStringLiteral("http://x/")});
    // Another shop's row on every page, so that a recorder keeping more than the seller's rows
    // would be noticed.
    added.rows.push_back({100, false, QStringLiteral("other"), QStringLiteral("title"),
                          QStringLiteral("1.00"), QStringLiteral("http://y/")});
    return added;
}

TEST_F(RankRecorderTest, UnwritableFileIsReportedOncePerSearch) {
    // A file stands where the history's folder would be: no folder can be made there.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HistoryList history(dir.filePath(QStringLiteral("blocker/history.txt")));
    RankRecorder recorder(history);
    const Check check(Keyword(QStringLiteral("丁字裤")), Seller(QStringLiteral("小店A")), Mode::Normal);
    (void)recorder.startSearch(check);
    const QStringList first = recorder.recordPage(sellerAt(1, {1, 40}));
    // Two ranks on the page failed to be written, yet one message comes back.
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].contains(QStringLiteral("history.txt")));
    EXPECT_TRUE(first[0].contains(QStringLiteral("Not a directory"))) << first[0].toStdString();
    EXPECT_TRUE(recorder.recordPage(sellerAt(2, {41})).isEmpty());
    // Ranks 1, 40 and 41 are all in the list in memory, although none reached the file.
    EXPECT_EQ(history.rowCount(), 3);
    (void)recorder.startSearch(check);
    // A new search reports the problem afresh, even with the same check and the same recorder.
    EXPECT_EQ(recorder.recordPage(sellerAt(1, {2})).size(), 1);
}

TEST_F(RankRecorderTest, EveryRankIsSavedTheFirstRowsShortLineToo) {
    HistoryList history(path());
    RankRecorder recorder(history);
    (void)recorder.startSearch(Check(Keyword(u"kw"_s), Seller(u"shop"_s), Mode::Popular));
    (void)recorder.recordPage(sellerAt(1, {1}));
    // Compared as raw GBK bytes with the CRLF ending. The line is in the file as soon as
    // recordPage() returns, without waiting for the search to end.
    EXPECT_EQ(fileBytes(), "\"kw\"\xB5\xC4\xC5\xC5\xC3\xFB\xCA\xC7[1]\r\n");
    (void)recorder.recordPage(sellerAt(2, {80}), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    const auto lines = SplitHistoryLines(fileBytes().toStdString());
    // The two pages held four rows, two of them from the other shop.
    ASSERT_EQ(lines.size(), 2u) << "only the seller's rows are kept";
    EXPECT_EQ(lines[1].rfind("shop-\xC8\xCB\xC6\xF8\xB1\xA6\xB1\xB4\"kw\"", 0), 0u);
    // Rank 80 gets the long line, with its page number and a time; what follows "Time:" is not
    // compared.
    EXPECT_NE(lines[1].find("[80] \xB5\xDA 2 \xD2\xB3|Time:"), std::string::npos);
}

} // namespace
