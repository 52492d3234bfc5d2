// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/WebLink.h"

#include "tests/support/CaseName.h"
#include <gtest/gtest.h>

using shoprank::WebLink;

namespace {

// Feeds link texts to WebLink and compares the address it yields with the expected one. Full http
// and https links pass, and a link starting with two slashes gains http. Other schemes, local
// paths, relative links and a missing host give an empty result.
struct LinkCase {
    std::string link;
    std::string opened; // empty: nothing is opened
};

class WebLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(WebLinkTest, OpensOnlyWebAddresses) {
    EXPECT_EQ(WebLink(GetParam().link).toString().toStdString(), GetParam().opened) << GetParam().link;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebLinkTest,
    testing::Values(LinkCase{"http://item.taobao.com/item.htm?id=1", "http://item.taobao.com/item.htm?id=1"},
                    LinkCase{"HTTPS://Item.Taobao.com/x", "https://item.taobao.com/x"},
                    LinkCase{"//item.taobao.com/item.htm?id=2", "http://item.taobao.com/item.htm?id=2"},
                    LinkCase{"file:///etc/passwd", ""}, LinkCase{"javascript:alert(1)", ""},
                    LinkCase{"/usr/bin/xterm", ""}, LinkCase{"C:\\Windows\\calc.exe", ""},
                    LinkCase{"item.htm?id=3", ""}, LinkCase{"http://", ""}, LinkCase{"", ""},
                    LinkCase{"httpx://host/", ""}),
    [](const testing::TestParamInfo<LinkCase> &info) {
        return shoprank::test::ReadableName(info.param.link);
    });

} // namespace
