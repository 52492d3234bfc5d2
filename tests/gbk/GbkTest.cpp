// SPDX-License-Identifier: GPL-3.0-or-later
#include "gbk/Gbk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using shoprank::GbkUnencodable;
using shoprank::ToGbkExact;
using shoprank::WithoutControlCharacters;

namespace {

// Checks which characters GBK can hold and which control characters are removed from text, by
// direct calls on literal strings.
TEST(GbkTest, NamesEachCharacterGbkCannotHoldOnce) {
    EXPECT_EQ(GbkUnencodable(u"红裙子"_s), QString());
    // 😀 occurs twice but is reported once, in order of first appearance.
    EXPECT_EQ(GbkUnencodable(u"裙😀子😀✨"_s), u"😀✨"_s);
    // A failed conversion leaves nothing behind for the next one.
    EXPECT_FALSE(ToGbkExact(u"😀"_s).has_value());
    // Run right after the failure above, so state left in a shared converter would show here.
    EXPECT_EQ(ToGbkExact(u"丁"_s), QByteArray("\xB6\xA1"));
}

TEST(GbkTest, ControlCharactersAndLineSeparatorsAreDropped) {
    // Nothing takes the place of a dropped character, so words on both sides of a line break join.
    EXPECT_EQ(WithoutControlCharacters(u"a\r\nb\tc\u0007d\u007Fe\u0085f\u2028g\u2029h"_s), u"abcdefgh"_s);
    EXPECT_EQ(WithoutControlCharacters(u"小店 A"_s), u"小店 A"_s);
    EXPECT_FALSE(shoprank::HasControlCharacter(u"小店 A"_s));
    EXPECT_TRUE(shoprank::HasControlCharacter(u"A\n"_s));
}

} // namespace
