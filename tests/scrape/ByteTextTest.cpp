// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/ByteText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>

using namespace std::string_literals;
using shoprank::CopyText;
using shoprank::FindBytes;
using shoprank::FindText;
using shoprank::TextBetween;
using shoprank::TextToInt;
using shoprank::test::ReadableName;

namespace {

// Checks the byte-text helpers against tables of cases: a search that respects two-byte
// characters, one that does not, a cut by position, a cut between two marks and a strict integer
// reading. Each row of a table becomes a test of its own, named from its strings through
// ReadableName, and one parameterized body compares a single call with the expected result.
// Characters outside ASCII are spelled as byte escapes, and the s suffix keeps a NUL, and what
// follows it, inside a literal.
struct FindCase {
    std::string needle;
    std::string haystack;
    // Counted from 1, so that 0 can mean "not found": "id=" sits at offset 5 of "form id=" and
    // gives 6. An empty needle gives 0 as well.
    std::size_t found;
};

class FindTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsOnlyWhereACharacterStarts) {
    const FindCase &c = GetParam();
    EXPECT_EQ(FindText(c.needle, c.haystack), c.found);
}

// Some literals are split because a hex escape takes every hex digit after it, so "\x81A" would
// not be the two bytes 81 41. With three 81 bytes before the A, the first two pair up and the
// third forms a character with the A at position 3. With four, both pairs are complete and the A
// stands alone, so the result is 0. A needle is cut at its NUL too: "c\0x" is searched for as "c",
// and "\0" counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(FindCase{"id=", "form id=", 6}, FindCase{"a", "a", 1}, FindCase{"", "abc", 0},
                    FindCase{"a", "", 0},
                    // 癷 is B0 69: the "i" of "id=" inside it is the second half of a character.
                    FindCase{"id=", "\xB0id=", 0}, FindCase{"id=", "\xB0id= id=", 6},
                    // Two lead bytes make one whole character, so what follows starts afresh.
                    FindCase{"id=", "\xB0\xB0id=", 3},
                    // A rejected candidate does not hide an overlapping one a byte later.
                    FindCase{"aa",
                             "\xB0"
                             "aaa",
                             3},
                    // 共 (B9 B2) after D2 would start on a trail byte.
                    FindCase{"\xB9\xB2", "\xD2\xB9\xB2", 0}, FindCase{"\xB9\xB2", "\xD2\xB3\xB9\xB2", 3},
                    // Long runs of lead bytes: the parity of the whole run decides.
                    FindCase{"\x81"
                             "A",
                             "\x81\x81\x81"
                             "A",
                             3},
                    FindCase{"\x81"
                             "A",
                             "\x81\x81\x81\x81"
                             "A",
                             0},
                    FindCase{"\x81\x81", "\x81\x81\x81\x81\x81", 1},
                    // Texts end at their first NUL.
                    FindCase{"cd", "ab\0cd"s, 0}, FindCase{"c\0x"s, "abc", 3}, FindCase{"\0"s, "a\0"s, 0}),
    [](const testing::TestParamInfo<FindCase> &info) {
        // Names within one suite must be unique. Several rows share a needle, so the haystack has
        // to be part of the name.
        return ReadableName(info.param.needle) + "_in_" + ReadableName(info.param.haystack);
    });

// The counterpart of FindText, with the same counting from 1. B9 B2 after D2 is found at 2 here,
// where FindText gives 0, and a NUL is an ordinary byte, so "cd" behind it is found at 4. An empty
// needle, or one longer than the text, still gives 0.
TEST(FindBytesTest, SeesEveryByteAndKnowsNoCharacters) {
    EXPECT_EQ(FindBytes("\xB9\xB2", "\xD2\xB9\xB2"), 2u);
    EXPECT_EQ(FindBytes("cd", "ab\0cd"s), 4u);
    EXPECT_EQ(FindBytes("", "abc"), 0u);
    EXPECT_EQ(FindBytes("abcd", "abc"), 0u);
}

struct CopyCase {
    std::string text;
    // Counted from 1. A start below 1 is moved to 1 without shortening the count: start 0 with
    // count 2 gives "ab", not "a".
    long long start;
    // An upper bound: 5 bytes from position 3 of "abc" give just "c". Zero or a negative count
    // gives an empty text.
    long long count;
    std::string copied;
};

class CopyTextTest : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextTest, ClampsToTheText) {
    const CopyCase &c = GetParam();
    EXPECT_EQ(CopyText(c.text, c.start, c.count), c.copied);
}

// The last row shows that a NUL does not end the text here, unlike in FindText: all three bytes of
// "a\0b" are copied.
INSTANTIATE_TEST_SUITE_P(Cases, CopyTextTest,
                         testing::Values(CopyCase{"abc", 1, 2, "ab"}, CopyCase{"abc", 0, 2, "ab"},
                                         CopyCase{"abc", -5, 1, "a"}, CopyCase{"abc", 3, 5, "c"},
                                         CopyCase{"abc", 4, 1, ""}, CopyCase{"abc", 2, 0, ""},
                                         CopyCase{"abc", 2, -1, ""}, CopyCase{"", 1, 1, ""},
                                         CopyCase{"a\0b"s, 1, 3, "a\0b"s}),
                         [](const testing::TestParamInfo<CopyCase> &info) {
                             const CopyCase &c = info.param;
                             // The count is needed in the name because "abc" from 2 occurs with
                             // both 0 and -1. The numbers pass through ReadableName since a test
                             // name cannot hold a minus sign.
                             return ReadableName(c.text) + "_from_" + ReadableName(std::to_string(c.start)) +
                                    "_count_" + ReadableName(std::to_string(c.count));
                         });

struct BetweenCase {
    std::string source;
    std::string opener;
    std::string closer;
    // Empty both when a mark is missing and when nothing lies between the marks, so the result
    // alone does not tell the two apart.
    std::string between;
};

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, CutsFromTheFirstOpenerToTheNextCloser) {
    const BetweenCase &c = GetParam();
    EXPECT_EQ(TextBetween(c.source, c.opener, c.closer), c.between);
}

// The opener is looked for by whole characters, as FindText does: in the row with B0 the first
// "id=" is passed over and the cut gives "7", not "5". An empty opener is never found, so it gives
// an empty result, not the text from the beginning.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    testing::Values(BetweenCase{"a<em>12</em>b", "<em>", "</em>", "12"},
                    BetweenCase{"x[3]y[4]", "[", "]", "3"},
                    BetweenCase{"]a[5", "[", "]", ""},   // a closer before the opener is not used
                    BetweenCase{"ab[]c]", "[", "]", ""}, // the closer right after the opener
                    BetweenCase{"abc", "", "c", ""}, BetweenCase{"", "[", "]", ""},
                    BetweenCase{"\xB0id=5;id=7;", "id=", ";", "7"}, // first "id=" is inside 癷
                    BetweenCase{"a\0[5]"s, "[", "]", ""},           // NUL hides the opener
                    BetweenCase{"[5\0]"s, "[", "]", ""},            // and the closer
                    BetweenCase{"[\xD2\xB3]", "[", "]", "\xD2\xB3"}),
    [](const testing::TestParamInfo<BetweenCase> &info) {
        const BetweenCase &c = info.param;
        return ReadableName(c.source) + "_by_" + ReadableName(c.opener) + "_" + ReadableName(c.closer);
    });

struct IntCase {
    std::string text;
    // No value means "not a number", which keeps a rejected text apart from a real 0.
    std::optional<int> value;
};

class TextToIntTest : public testing::TestWithParam<IntCase> {};

// Shared by both tables below. Their different prefixes, Numbers and NotNumbers, keep the full
// test names apart.
std::string intCaseName(const testing::TestParamInfo<IntCase> &info) {
    return ReadableName(info.param.text);
}

TEST_P(TextToIntTest, ReadsTheWholeTextOrNothing) {
    const IntCase &c = GetParam();
    EXPECT_EQ(TextToInt(c.text), c.value) << "text: '" << c.text << "'";
}

// Leading blanks, one sign and a hex prefix are accepted, in that order. Hex digits fill the 32
// bits of an int, so 0XFFFFFFFF reads as -1 and $80000000 as INT_MIN, while decimal texts must lie
// within the range of int. A NUL ends the text, so "5\0junk" is 5.
INSTANTIATE_TEST_SUITE_P(Numbers, TextToIntTest,
                         testing::Values(IntCase{"123", 123}, IntCase{"0", 0}, IntCase{"007", 7},
                                         IntCase{"  42", 42}, IntCase{"-7", -7}, IntCase{"+7", 7},
                                         IntCase{"2147483647", INT_MAX}, IntCase{"-2147483648", INT_MIN},
                                         IntCase{"$FF", 255}, IntCase{"0x1f", 31}, IntCase{"x10", 16},
                                         IntCase{"X10", 16}, IntCase{"0XFFFFFFFF", -1},
                                         IntCase{"$80000000", INT_MIN}, IntCase{"-$10", -16},
                                         IntCase{"5\0junk"s, 5}),
                         intCaseName);

// Blanks are allowed in front but not behind, and a tab is not a blank. 2147483648 is one past
// INT_MAX and fails, though the same value written as $80000000 is accepted above. $100000000
// needs a 33rd bit and fails too.
INSTANTIATE_TEST_SUITE_P(
    NotNumbers, TextToIntTest,
    testing::Values(IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt}, IntCase{"12 ", std::nullopt},
                    IntCase{"1a", std::nullopt}, IntCase{"\t5", std::nullopt}, IntCase{"- 5", std::nullopt},
                    IntCase{"--5", std::nullopt}, IntCase{"+", std::nullopt},
                    IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                    IntCase{"99999999999999999999", std::nullopt}, IntCase{"$", std::nullopt},
                    IntCase{"0x", std::nullopt}, IntCase{"$100000000", std::nullopt},
                    IntCase{"0xG", std::nullopt}, IntCase{"\xB9\xB2", std::nullopt}),
    intCaseName);

TEST(NotAnIntegerMessageTest, NamesTheText) {
    // The text is quoted as it came, so the trailing blank that spoils the number stays visible.
    EXPECT_EQ(shoprank::NotAnIntegerMessage("12 "), "'12 ' is not a valid integer value");
}

} // namespace
