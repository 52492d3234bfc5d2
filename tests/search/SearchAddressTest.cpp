// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Layout.h"

#include <gtest/gtest.h>

using shoprank::PercentEncode;
using shoprank::SearchAddress;

namespace {

// With GBK input each byte is escaped by itself, so the three characters of the first case, two
// bytes each, become six escapes.
TEST(PercentEncodeTest, EscapesEveryByteButTheUnreserved) {
    EXPECT_EQ(PercentEncode("\xB6\xA1\xD7\xD6\xBF\xE3"), "%B6%A1%D7%D6%BF%E3"); // 丁字裤
    EXPECT_EQ(PercentEncode("a b&c#d=e+f/%"), "a%20b%26c%23d%3De%2Bf%2F%25");
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    // The explicit length 3 carries the NUL into the string. Built from the literal alone, it
    // would end at that NUL and be empty.
    EXPECT_EQ(PercentEncode(std::string("\0\r\n", 3)), "%00%0D%0A");
}

// The s parameter is (page - 1) * 40: page 3 gives 80 and page 101 gives 4000, while page 1 has no
// s at all.
struct AddressCase {
    int page;
    bool popular;
    std::string address;
};

class SearchAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(SearchAddressTest, NamesThePageByTheItemsBeforeIt) {
    const AddressCase &c = GetParam();
    // The built-in layout asks as the marketplace always was asked.
    EXPECT_EQ(SearchAddress(shoprank::BuiltInLayout().layout, "\xB6\xA1", c.page, c.popular), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchAddressTest,
    testing::Values(AddressCase{1, false, "http://s.taobao.com/search?q=%B6%A1"},
                    AddressCase{2, false, "http://s.taobao.com/search?q=%B6%A1&s=40"},
                    AddressCase{3, false, "http://s.taobao.com/search?q=%B6%A1&s=80"},
                    AddressCase{1, true, "http://s.taobao.com/search?q=%B6%A1&tab=coefp"},
                    AddressCase{101, true, "http://s.taobao.com/search?q=%B6%A1&s=4000&tab=coefp"}),
    [](const testing::TestParamInfo<AddressCase> &info) {
        // Names within a suite must differ, and page 1 occurs twice, so the suffix separates Page1
        // from Page1Popular.
        return "Page" + std::to_string(info.param.page) + (info.param.popular ? "Popular" : "");
    });

} // namespace
