// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace as the seller's own browser sees it: a search page that arrives without a single item,
// whose script takes a token from a cookie, signs a JSON request with it and draws the list. A real
// headless browser, started by the program over its DevTools pipe, reads it; the session set once is the
// browser's too; the browser goes nowhere but the marketplace's hosts.

#include "search/BrowserFetcher.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPerPage = 3;
const std::string kToken = "T0KEN42";

// The page draws its list with the DOM (nothing of the markers is in its script), from the answer to a
// request signed with the cookie's token; without a token the answer says to sign in and the page goes
// to the sign-in page. `then` is more script, run first.
std::string SearchPage(const std::string &then = {}) {
    return R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><div id="root"></div><script>
)" + then + R"(
var m = document.cookie.match(/_tk=([^;]+)/);
var tk = m ? m[1] : '';
var p = new URLSearchParams(location.search);
fetch('/api/list?q=' + encodeURIComponent(p.get('q')) + '&s=' + (p.get('s') || '0') +
      '&sign=' + tk.split('').reverse().join(''))
  .then(function (r) { return r.json(); })
  .then(function (d) {
    if (d.login) { location.href = '/login'; return; }
    var list = document.createElement('div'); list.className = 'items';
    d.items.forEach(function (i) {
      var item = document.createElement('div'); item.className = 'item';
      var nick = document.createElement('span'); nick.className = 'nick'; nick.textContent = i.nick;
      var title = document.createElement('span'); title.className = 'title'; title.textContent = i.title;
      var link = document.createElement('a'); link.href = i.link; link.textContent = 'x';
      item.appendChild(nick); item.appendChild(title); item.appendChild(link); list.appendChild(item);
    });
    var pager = document.createElement('div'); pager.className = 'pager';
    pager.textContent = '\u5171' + d.pages + '\u9875';
    var root = document.getElementById('root'); root.appendChild(list); root.appendChild(pager);
  });
</script></body></html>)";
}

QByteArray DrawnLayout(const std::string &host) {
    return QByteArray::fromStdString(R"({
  "name": "drawn",
  "search": {"scheme": "http", "host": ")" +
                                     host + R"(", "path": "/search", "keyword": "q", "offset": "s",
             "items_per_page": 3, "charset": "utf-8"},
  "fetch": "browser",
  "browser": {"drawn": "<div class=\"pager\">", "wait_ms": 15000},
  "read": "markers",
  "list": {"open": "<div class=\"items\">", "close": "<div class=\"pager\">"},
  "item": {"open": "<div class=\"item\">", "close": "</div>"},
  "fields": {"nick": {"open": "<span class=\"nick\">", "close": "</span>"},
             "title": {"open": "<span class=\"title\">", "close": "</span>"},
             "link": {"open": "<a href=\"", "close": "\""}},
  "page_count": {"open": "<div class=\"pager\">", "close": "</div>", "after": "共"},
  "sign_in": {"hosts": ["login.example.com"], "markers": ["id=\"login-form\""]}
})");
}

class BrowserSearchTest : public testing::Test {
protected:
    void SetUp() override {
        if (shoprank::FindBrowser().isEmpty())
            GTEST_SKIP()
                << "no browser of the Chromium family is installed (scripts/setup installs chromium)";
        QFile file(cli.folder.filePath(u"layout.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DrawnLayout(server.host()));
    }

    CliHarness cli;
    std::mutex lock;
    std::vector<HttpRequest> seen;
    std::string extraScript;
    FakeMarketplace server{[this](const HttpRequest &r) {
        std::string script;
        {
            std::lock_guard guard(lock);
            seen.push_back(r);
            script = extraScript;
        }
        if (r.path() == "/search")
            return HttpReply::ok(SearchPage(script));
        if (r.path() == "/login")
            return HttpReply::ok("<html><body><form id=\"login-form\">扫码登录</form></body></html>");
        if (r.path() == "/api/list") {
            const std::string cookie = r.header("Cookie");
            std::string reversed(kToken.rbegin(), kToken.rend());
            if (cookie.find("_tk=" + kToken) == std::string::npos || r.query("sign") != reversed)
                return HttpReply::ok(R"({"login": true})");
            const int offset = std::stoi(r.query("s").value_or("0"));
            std::string items;
            for (int n = offset + 1; n <= offset + kPerPage; ++n)
                items += std::string(items.empty() ? "" : ",") + R"({"nick": ")" +
                         (n == 5 ? "小店A" : "别家店铺") + R"(", "title": "连衣裙™ )" + std::to_string(n) +
                         R"(", "link": "https://item.example.com/item.htm?id=)" + std::to_string(9000 + n) +
                         "\"}";
            HttpReply reply = HttpReply::ok(R"({"pages": 2, "items": [)" + items + "]}");
            reply.headers = {{"Content-Type", "application/json"}};
            return reply;
        }
        return HttpReply::ok("<html></html>");
    }};

    std::vector<HttpRequest> requests(const std::string &path) {
        std::lock_guard guard(lock);
        std::vector<HttpRequest> out;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(out),
                     [&](const HttpRequest &r) { return r.path() == path; });
        return out;
    }
};

// The session set once is given to the browser (the marketplace's cookies only); its page signs the
// request with it and draws the list, which is read page by page like any other.
TEST_F(BrowserSearchTest, ASignedInBrowserReadsTheListThePageDraws) {
    ASSERT_EQ(
        cli.run({u"session"_s, u"set"_s}, QByteArray::fromStdString("Cookie: _tk=" + kToken + "\n")).status,
        0);
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"--format"_s, u"csv"_s, u"连衣裙"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"小店A: rank 5"_s)) << run.err.toStdString();
    // Every character of the drawn page kept, and both pages read.
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"连衣裙™ 6"_s)) << run.out.toStdString();
    const auto lists = requests("/api/list");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].query("s"), "3");
    EXPECT_EQ(lists[0].query("q"), "连衣裙");
    const auto pages = requests("/search");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].header("Cookie").find("_tk=" + kToken), std::string::npos);
    // The browser's profile is the seller's alone.
    EXPECT_EQ(QFile::permissions(cli.folder.filePath(u"browser"_s)) & (QFile::ReadGroup | QFile::ReadOther),
              0);
}

// Without a session the page goes to the sign-in page: 需要登录, one page, and the run stops.
TEST_F(BrowserSearchTest, WithoutASessionThePageAsksForASignIn) {
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"sign-in needed"_s)) << run.err.toStdString();
    EXPECT_EQ(requests("/search").size(), 1u);
}

// A page that sends the browser elsewhere is refused there, and the search fails saying so.
TEST_F(BrowserSearchTest, ThePageCannotTakeTheBrowserOffTheMarketplace) {
    {
        std::lock_guard guard(lock);
        extraScript = "location.href = 'http://localhost:" + std::to_string(server.port()) + "/elsewhere';";
    }
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"outside the marketplace"_s)) << run.err.toStdString();
    EXPECT_TRUE(requests("/elsewhere").empty());
}

} // namespace
