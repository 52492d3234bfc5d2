// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/SafeText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::CsvField;

namespace {

// Pins down how text is rewritten before it goes into a CSV field, onto a terminal or into an
// aligned table. The CSV rows pair a field with its expected form and run through one
// parameterized body, while the terminal and table tests call their functions directly. No state
// is shared, so the tests can run in any order.
struct CsvCase {
    const char *name;
    QString field;
    QString written;
};

class CsvFieldTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvFieldTest, IsQuotedWhereNeededAndNeverAFormula) {
    EXPECT_EQ(CsvField(GetParam().field), GetParam().written);
}

// A leading =, +, @, tab or CR gets an apostrophe, and so does -2+3, but -6 is a plain number and
// stays as it is. Quoting is a separate step around the result, so the apostrophe ends up inside
// the quotes. A CR forces quotes, a tab does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldTest,
    testing::Values(CsvCase{"Plain", u"宝贝 1 号"_s, u"宝贝 1 号"_s}, CsvCase{"Empty", QString(), QString()},
                    CsvCase{"Comma", u"a,b"_s, u"\"a,b\""_s}, CsvCase{"Quote", u"1\"00"_s, u"\"1\"\"00\""_s},
                    CsvCase{"LineBreak", u"a\nb"_s, u"\"a\nb\""_s},
                    CsvCase{"Formula", u"=HYPERLINK(\"http://x\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\")\""_s},
                    CsvCase{"Plus", u"+cmd|' /C calc'!A0"_s, u"'+cmd|' /C calc'!A0"_s},
                    CsvCase{"Minus", u"-2+3"_s, u"'-2+3"_s}, CsvCase{"NegativeNumber", u"-6"_s, u"-6"_s},
                    CsvCase{"At", u"@SUM(A1)"_s, u"'@SUM(A1)"_s}, CsvCase{"Tab", u"\t=1"_s, u"'\t=1"_s},
                    CsvCase{"CarriageReturn", u"\r=1"_s, u"\"'\r=1\""_s},
                    CsvCase{"EqualsInside", u"a=b"_s, u"a=b"_s}),
    [](const testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

TEST(TerminalSafeTest, NoControlCharacterFromAPageReachesTheTerminal) {
    // Each control character becomes exactly one U+FFFD, including the C1 character U+009B, which
    // some terminals take as the start of a sequence.
    EXPECT_EQ(shoprank::TerminalSafe(u"\x1b[2J\x1b]0;title\x07x\x7f\u009b"_s),
              u"\uFFFD[2J\uFFFD]0;title\uFFFDx\uFFFD\uFFFD"_s);
    // CR and LF each turn into a space, hence two spaces here; the tab passes.
    EXPECT_EQ(shoprank::TerminalSafe(u"a\r\nb\tc"_s), u"a  b\tc"_s);
    EXPECT_EQ(shoprank::TerminalSafe(u"a\r\nb"_s, true), u"a\r\nb"_s);
    // Every record of a CSV is safe too, line breaks inside a quoted field kept.
    EXPECT_EQ(shoprank::CsvRecord({u"\x1b[31m红"_s, u"a\nb"_s}), u"\uFFFD[31m红,\"a\nb\"\r\n"_s);
}

TEST(TextTableTest, AlignsColumnsByTheirWidthOnATerminal) {
    const QString text = shoprank::TextTable({{u"排名"_s, u"用户名"_s, u"x"_s}, {u"10"_s, u"ab"_s, u"y"_s}});
    // Chinese characters count as two columns: 用户名 is 6 wide, so "ab" gets 4 spaces of padding
    // plus the gap of 2.
    EXPECT_EQ(text, u"排名  用户名  x\n10    ab      y\n"_s);
}

// One overlong cell is cut where it stands, so the other lines stay as narrow as their own cells; the last
// column is never padded, so it stays whole.
TEST(TextTableTest, AnOverlongCellIsCutNotPaddedInto) {
    const QString longKeyword(100, u'裙');
    const QString text = shoprank::TextTable({{u"1"_s, longKeyword, longKeyword}, {u"2"_s, u"短"_s, u"x"_s}});
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines[0], u"1  "_s + QString(29, u'裙') + QChar(0x2026) + u"  "_s + longKeyword);
    EXPECT_EQ(shoprank::DisplayWidth(lines[1]), 3 + 59 + 2 + 1); // 29 wide characters and "…"
    // The text is 4 columns wide. The ellipsis needs one of the 3, and the emoji's two would not
    // fit beside "a", so both halves of its surrogate pair go.
    EXPECT_EQ(shoprank::FitWidth(u"a😀b"_s, 3), u"a😀"_s.left(1) + QChar(0x2026)) << "never half a character";
}

} // namespace
