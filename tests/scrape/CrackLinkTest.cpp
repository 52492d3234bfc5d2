// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/CrackLink.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::string_literals;
using shoprank::CrackLink;
using shoprank::PageItems;

namespace {

// Runs CrackLink over small hand-made list blocks and checks the links, titles, nicks and prices
// it finds. A block begins with kOpen, and kNext closes one item and opens the next, with either
// item() or bare attributes strung between them. Tests call crack(), which keeps the block alive
// and checks that the columns have equal length, and links() turns one column into strings that
// can be compared as a whole.
const std::string kOpen = "<li class=\"list-item\" >";
// Built from kOpen, so it must stay below it: constants in one file are initialized from top to
// bottom.
const std::string kNext = "</li>" + kOpen;

std::string item(const std::string &id, const std::string &nick = "shop") {
    return "<a href=\"http://item/" + id + "\" title=\"T" + id + "\">x</a><a data-nick=\"" + nick +
           "\">n</a><em>" + id + ".00</em>";
}

// The items point into the block, so the blocks are kept for the whole test run.
PageItems crack(std::string text) {
    // Holds pointers because a growing vector moves its elements. Short strings keep their bytes
    // inside the object, so moving them would leave earlier items pointing at freed memory.
    static std::vector<std::unique_ptr<std::string>> blocks;
    const std::string &block = *blocks.emplace_back(std::make_unique<std::string>(std::move(text)));
    PageItems items;
    CrackLink(block, items);
    // A missing field must still fill its place, or one index would no longer mean the same item
    // in every column.
    EXPECT_EQ(items.Titles.size(), items.size());
    EXPECT_EQ(items.Nicks.size(), items.size());
    EXPECT_EQ(items.Prices.size(), items.size());
    return items;
}

std::vector<std::string> links(const PageItems &items) {
    return {items.Links.begin(), items.Links.end()};
}

TEST(CrackLinkTest, TakesEveryItemInOrderTheLastOneToo) {
    const std::string block =
        "\n" + kOpen + item("X") + kNext + item("Y") + kNext + item("Z") + "</li>\n</ul>\n";
    const PageItems items = crack(block);
    EXPECT_EQ(links(items), (std::vector<std::string>{"http://item/X", "http://item/Y", "http://item/Z"}));
    EXPECT_EQ(items.Titles[2], "TZ");
    EXPECT_EQ(items.Nicks[1], "shop");
    EXPECT_EQ(items.Prices[0], "X.00");
}

TEST(CrackLinkTest, MissingAttributesGiveEmptyFields) {
    // The two items lack opposite fields. If a gap were dropped instead of kept empty, "n2" and
    // "9" would slide to index 0.
    const PageItems items = crack(kOpen + "<a href=\"L1\" title=\"T1\">no nick, no price</a>" + kNext +
                                  "<a data-nick=\"n2\"><em>9</em>no link, no title</a>");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.Nicks[0], "");
    EXPECT_EQ(items.Prices[0], "");
    EXPECT_EQ(items.Links[1], "");
    EXPECT_EQ(items.Titles[1], "");
    EXPECT_EQ(items.Nicks[1], "n2");
    EXPECT_EQ(items.Prices[1], "9");
}

TEST(CrackLinkTest, FirstAttributeOfAnItemWins) {
    const PageItems items = crack(
        kOpen +
        "<a href=\"first\" title=\"one\"><img title=\"two\"/></a><a href=\"second\"><em>1</em><em>2</em>");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.Links[0], "first");
    EXPECT_EQ(items.Titles[0], "one");
    EXPECT_EQ(items.Prices[0], "1");
}

TEST(CrackLinkTest, ShortItemsAreEachTakenOnce) {
    // Items shorter than 25 bytes, far into the block.
    const std::string block = std::string(200, ' ') + kOpen + "href=\"a\"" + kNext + "href=\"b\"" + kNext +
                              "href=\"c\"" + kNext + "x";
    // The fourth, empty link belongs to the "x" after the last kNext: one byte is enough to make
    // an item, even without attributes.
    EXPECT_EQ(links(crack(block)), (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST(CrackLinkTest, EmptyItemsAreSkippedAndNothingIsNothing) {
    // Nothing lies between kOpen and the first kNext, nor after the last one, so only the middle
    // item is left.
    EXPECT_EQ(links(crack(kOpen + kNext + "href=\"b\"" + kNext)), (std::vector<std::string>{"b"}));
    EXPECT_EQ(crack("").size(), 0u);
    EXPECT_EQ(crack("<ul><li>no items of ours</li></ul>").size(), 0u);
    // An opening marker with nothing behind it does not make an item.
    EXPECT_EQ(crack(kOpen).size(), 0u);
}

TEST(CrackLinkTest, NulEndsTheSearchForFurtherItems) {
    const std::string block = kOpen + "href=\"a\"" + kNext + "href=\"b\0\""s + kNext + "href=\"c\""s;
    // The NUL hides everything after it: "b" runs to the end of the block, its link has no closing quote.
    EXPECT_EQ(links(crack(block)), (std::vector<std::string>{"a", ""}));
}

} // namespace
