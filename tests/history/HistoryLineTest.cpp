// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryLine.h"

#include <gtest/gtest.h>

using shoprank::HistoryDateTime;
using shoprank::LongHistoryLine;
using shoprank::RankOfLine;
using shoprank::ShortHistoryLine;

using namespace Qt::StringLiterals;

namespace {

// Checks the GBK bytes of short and long history lines, the date text in the long one, and the
// reading of a rank back out of a line. Expected bytes are written as escapes, so they do not
// depend on the encoder under test. The rank tests feed freshly built lines to the reader, so both
// sides must agree on the brackets. A fixed locale and time keep the results repeatable.
const QLocale kChina(QLocale::Chinese, QLocale::China);
const QDateTime kEvening(QDate(2026, 12, 12), QTime(21, 5, 33));

std::string bytes(const QByteArray &line) {
    return line.toStdString();
}

TEST(HistoryLineTest, ShortLineIsKeywordAndRank) {
    // "丁字裤"的排名是[1]
    EXPECT_EQ(bytes(ShortHistoryLine(QStringLiteral("丁字裤"), 1)),
              "\"\xB6\xA1\xD7\xD6\xBF\xE3\"\xB5\xC4\xC5\xC5\xC3\xFB\xCA\xC7[1]");
}

// The expected literal is split before "A-" because A is a hex digit and would otherwise be read
// as part of the \xEA escape.
TEST(HistoryLineTest, LongLineNamesSellerModeKeywordRankPageAndTime) {
    // 小店A-普通搜索"丁字裤"的排名是[85] 第 3 页|Time:2026/12/12 21:05:33
    EXPECT_EQ(bytes(LongHistoryLine(QStringLiteral("小店A"), false, QStringLiteral("丁字裤"), 85, 3, kEvening,
                                    kChina)),
              "\xD0\xA1\xB5\xEA"
              "A-\xC6\xD5\xCD\xA8\xCB\xD1\xCB\xF7\"\xB6\xA1\xD7\xD6\xBF\xE3\""
              "\xB5\xC4\xC5\xC5\xC3\xFB\xCA\xC7[85] \xB5\xDA 3 \xD2\xB3|Time:2026/12/12 21:05:33");
    // The popular-items mode reads 人气宝贝.
    EXPECT_EQ(
        bytes(LongHistoryLine(u"shop"_s, true, u"kw"_s, 7, 1, kEvening, kChina)),
        "shop-\xC8\xCB\xC6\xF8\xB1\xA6\xB1\xB4\"kw\"\xB5\xC4\xC5\xC5\xC3\xFB\xCA\xC7[7] \xB5\xDA 1 \xD2\xB3"
        "|Time:2026/12/12 21:05:33");
}

TEST(HistoryLineTest, TimeIsLeftOutExactlyAtMidnight) {
    // Month and day carry no leading zero, while the time one second later has two digits in each
    // part.
    EXPECT_EQ(HistoryDateTime(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0)), kChina), u"2026/1/2"_s);
    EXPECT_EQ(HistoryDateTime(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)), kChina), u"2026/1/2 00:00:01"_s);
    // No time zone, whatever the locale's long format says.
    EXPECT_FALSE(
        HistoryDateTime(kEvening, QLocale(QLocale::English, QLocale::UnitedStates)).contains(u"UTC"_s));
}

TEST(HistoryLineTest, RankIsReadBetweenTheFirstBrackets) {
    EXPECT_EQ(RankOfLine(ShortHistoryLine(u"kw"_s, 12)).rank, 12);
    EXPECT_EQ(RankOfLine(LongHistoryLine(u"s"_s, false, u"kw"_s, 85, 3, kEvening, kChina)).rank, 85);
    // A bracket in the keyword is read first, and is no number.
    const auto bracketed = RankOfLine(ShortHistoryLine(u"a[b"_s, 3));
    EXPECT_EQ(bracketed.rank, std::nullopt);
    // The text runs from the first [, inside the keyword, to the first ], after the 3, so it takes
    // in the closing quote and the Chinese words between.
    EXPECT_EQ(bracketed.problem, QStringLiteral("'b\"的排名是[3' is not a valid integer value"));
}

} // namespace
