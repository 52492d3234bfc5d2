// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/reference/PageFields.h"

#include <gtest/gtest.h>

using shoprank::PageCountOf;
using shoprank::ResultBlockOf;

namespace {

const std::string kTotal = "\xB9\xB2"; // 共
const std::string kPage = "\xD2\xB3";  // 页

std::string pageWithCount(const std::string &afterTotal) {
    return "<form id=\"filterPageForm\" action=\"/search\"><span>" + kTotal + afterTotal + kPage +
           "</span></form>";
}

TEST(ResultBlockTest, IsTheListBetweenItsMarkers) {
    const std::string page =
        "<html><ul class=\"list-view hlisting sell \"><li>x</li></ul><!-- end list view --></html>";
    EXPECT_EQ(ResultBlockOf(page), "<li>x</li></ul>");
    EXPECT_EQ(ResultBlockOf("<html><ul class=\"list-view\"></ul></html>"), "");
    EXPECT_EQ(ResultBlockOf("<ul class=\"list-view hlisting sell \"><li>x</li>"), ""); // no end marker
}

struct CountCase {
    const char *name;
    std::string page;
    std::optional<int> value;
    std::string text;
};

class PageCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(PageCountTest, ReadsTheWholeNumberAfterTotal) {
    const CountCase &c = GetParam();
    const auto reading = PageCountOf(c.page);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCountTest,
    testing::Values(
        CountCase{"BlanksAround", pageWithCount(" 12 "), 12, "12"},
        CountCase{"FourDigits", pageWithCount("1234"), 1234, "1234"},
        CountCase{"BlankAfter", pageWithCount("12 "), 12, "12"},
        CountCase{"OneDigit", pageWithCount("1"), 1, "1"},
        CountCase{"ManyBlanksBefore", pageWithCount("   100 "), 100, "100"},
        CountCase{"Letters", pageWithCount("abc"), std::nullopt, "abc"},
        CountCase{"TooLarge", pageWithCount("99999999999"), std::nullopt, "99999999999"},
        // Without "共" the bytes where the digits would be are read, and are no number.
        CountCase{"NoTotalWord", "<form id=\"filterPageForm\" action=\"/s\">12" + kPage, std::nullopt, "act"},
        // Without the form there is nothing to read.
        CountCase{"NoForm", "<html>" + kTotal + "3" + kPage, std::nullopt, ""},
        // 补部 (B2 B9 B2 BF) holds the bytes of 共 across its two characters; only the real
        // 共 after it counts.
        CountCase{"TotalInsideOtherCharacters",
                  "<form id=\"filterPageForm\"><span>\xB2\xB9\xB2\xBF" + kTotal + " 12" + kPage, 12, "12"}),
    [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

} // namespace
