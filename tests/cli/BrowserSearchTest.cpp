// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace as the seller's own browser sees it: a search page that arrives without a single item,
// whose script takes a token from a cookie, signs a JSON request with it and draws the list. A real
// headless browser, started by the program over its DevTools pipe, reads it; the session set once is the
// browser's too; the browser goes nowhere but the marketplace's hosts.

#include "search/BrowserFetcher.h"
#include "search/BrowserSignIn.h"
#include "search/Layout.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
      '&sign=' + tk.split('').reverse().join('') + '&w=' + screen.width + '&t=' + ('ontouchstart' in window ? 1 : 0))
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
  "sign_in": {"hosts": ["login.example.com"], "markers": ["id=\"login-form\""],
              "address": "http://)" + host +
                                     R"(/login", "done_cookie": "_tk"}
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
    bool scanned = false; // the seller's phone has scanned the sign-in code
    FakeMarketplace server{[this](const HttpRequest &r) {
        std::string script;
        bool done = false;
        {
            std::lock_guard guard(lock);
            seen.push_back(r);
            script = extraScript;
            done = scanned;
        }
        // The sign-in page shows a code and asks every moment whether it was scanned; once it was, the
        // answer sets the session's cookie and the page goes on to the marketplace.
        if (r.path() == "/login")
            return HttpReply::ok(R"(<html><body><form id="login-form"><div id="qr">[QR]</div></form><script>
setInterval(function () {
  fetch('/login/state').then(function (r) { return r.json(); })
    .then(function (d) { if (d.done) location.href = '/'; });
}, 200);
</script></body></html>)");
        if (r.path() == "/login/state") {
            HttpReply reply = HttpReply::ok(done ? R"({"done": true})" : R"({"done": false})");
            if (done)
                reply.headers = {{"Set-Cookie", "_tk=" + kToken + "; Path=/"}};
            return reply;
        }
        if (r.path() == "/search")
            return HttpReply::ok(SearchPage(script));
        if (r.path() == "/api/list") {
            const std::string cookie = r.header("Cookie");
            std::string reversed(kToken.rbegin(), kToken.rend());
            if (cookie.find("_tk=" + kToken) == std::string::npos || r.query("sign") != reversed)
                return HttpReply::ok(R"({"login": true})");
            const int offset = std::stoi(r.query("s").value_or("0"));
            // The phone's buyers see another order: the shop at 2, not at 5.
            const int shop = r.header("User-Agent").find("Mobile") != std::string::npos ? 2 : 5;
            std::string items;
            for (int n = offset + 1; n <= offset + kPerPage; ++n)
                items += std::string(items.empty() ? "" : ",") + R"({"nick": ")" +
                         (n == shop ? "小店A" : "别家店铺") + R"(", "title": "连衣裙™ )" + std::to_string(n) +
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

// A keyword tracked on both devices reads both ranks: the phone's search goes as a phone's browser asks (its
// screen, touch and browser), the computer's as before, each kept as its own check.
TEST_F(BrowserSearchTest, APhoneAndAComputerRankOfOneKeywordAreEachTheirDevices) {
    ASSERT_EQ(
        cli.run({u"session"_s, u"set"_s}, QByteArray::fromStdString("Cookie: _tk=" + kToken + "\n")).status,
        0);
    for (const QString &device : {u"computer"_s, u"phone"_s})
        ASSERT_EQ(
            cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"--device"_s, device, u"连衣裙"_s})
                .status,
            0);
    const CliRun run = cli.run({u"batch"_s, u"--format"_s, u"json"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QJsonObject computer = QJsonDocument::fromJson(lines[0]).object();
    const QJsonObject phone = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(computer.value(u"device"_s).toString(), u"computer"_s);
    EXPECT_EQ(computer.value(u"ranks"_s).toArray(), QJsonArray{5}) << lines[0].toStdString();
    EXPECT_EQ(phone.value(u"device"_s).toString(), u"phone"_s);
    EXPECT_EQ(phone.value(u"ranks"_s).toArray(), QJsonArray{2}) << lines[1].toStdString();
    int phoneAsks = 0;
    for (const HttpRequest &r : requests("/api/list")) {
        const bool asPhone = r.header("User-Agent").find("Mobile") != std::string::npos;
        phoneAsks += asPhone ? 1 : 0;
        EXPECT_EQ(r.query("w") == std::to_string(shoprank::kPhoneWidth), asPhone);
        EXPECT_EQ(r.query("t") == "1", asPhone);
    }
    EXPECT_EQ(phoneAsks, 2) << "both pages of the phone's search";
    // Each keeps its own trend.
    const CliRun trend = cli.run({u"trend"_s, u"--seller"_s, u"小店A"_s, u"--device"_s, u"phone"_s,
                                  u"--format"_s, u"csv"_s, u"连衣裙"_s});
    EXPECT_EQ(QString::fromUtf8(trend.out).count(u'\n'), 2) << trend.out.toStdString();
}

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

// No display: the sign-in page is written as a picture to scan from, and the command waits for the scan;
// the browser's cookies then are the session — which searches carry, and which moves to another machine
// by a file only its owner can read.
TEST_F(BrowserSearchTest, ASellerSignsInByScanningTheCodeAndTheSessionMoves) {
    cli.environment.remove(u"DISPLAY"_s);
    cli.environment.remove(u"WAYLAND_DISPLAY"_s);
    QProcess signin;
    cli.start(signin, {u"session"_s, u"signin"_s});
    QString err;
    QTRY_VERIFY_WITH_TIMEOUT((signin.waitForReadyRead(100),
                              err += QString::fromUtf8(signin.readAllStandardError()),
                              err.contains(u"scan the code in"_s)),
                             30'000);
    const QString picture = cli.folder.filePath(u"signin.png"_s);
    QFile png(picture);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly)) << err.toStdString();
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(png.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(signin.state(), QProcess::Running) << "waits for the scan";
    {
        std::lock_guard guard(lock);
        scanned = true;
    }
    ASSERT_TRUE(signin.waitForFinished(30'000));
    err += QString::fromUtf8(signin.readAllStandardError());
    EXPECT_EQ(signin.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(u"signed in at"_s)) << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromStdString(kToken)));

    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"小店A: rank 5"_s)) << run.err.toStdString();

    // To a server: a file for its owner only, holding the marketplace's cookies, never printed.
    const QString file = cli.folder.filePath(u"moved.txt"_s);
    const CliRun exported = cli.run({u"session"_s, u"export"_s, file});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_FALSE(exported.out.contains(QByteArray::fromStdString(kToken)));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(cli.run({u"session"_s, u"export"_s, u"-"_s}).status, 2) << "never to standard output";
    CliHarness server2;
    QFile layout(server2.folder.filePath(u"layout.json"_s));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(DrawnLayout(server.host()));
    layout.close();
    ASSERT_EQ(server2.run({u"session"_s, u"import"_s, file}).status, 0);
    const CliRun there = server2.run({u"--seller"_s, u"小店A"_s, u"连衣裙"_s});
    EXPECT_EQ(there.status, 0) << there.err.toStdString();
    EXPECT_TRUE(there.err.contains(u"小店A: rank 5"_s)) << there.err.toStdString();
}

// A verification page is a person's job: the browser opens on it with ShopRank's profile and waits; only
// when the person has solved it (the page no longer shows the layout's verification marks) are the
// marketplace's cookies, the solved verification's among them, handed over as the session.
TEST_F(BrowserSearchTest, AVerificationWaitsForThePersonThenHandsOverTheSession) {
    std::atomic<bool> solved = false;
    std::atomic<int> asked = 0;
    server.setHandler([&](const HttpRequest &r) {
        if (r.path() == "/verify/state") {
            ++asked;
            HttpReply reply = HttpReply::ok(solved ? R"({"done": true})" : R"({"done": false})");
            if (solved)
                reply.headers = {{"Set-Cookie", "_v=passed; Path=/"}};
            return reply;
        }
        if (r.path() == "/search" && r.header("Cookie").find("_v=passed") == std::string::npos)
            return HttpReply::ok(R"(<html><body><div id="nocaptcha">slide</div><script>
setInterval(function () {
  fetch('/verify/state').then(function (r) { return r.json(); })
    .then(function (d) { if (d.done) location.reload(); });
}, 200);
</script></body></html>)");
        return HttpReply::ok("<html><body>results</body></html>");
    });
    QByteArray json = DrawnLayout(server.host());
    json.insert(json.lastIndexOf('}'),
                R"(, "blocked": {"statuses": [403], "markers": ["id=\"nocaptcha\""]})");
    const shoprank::Result<shoprank::PageLayout> layout = shoprank::LayoutFromJson(json);
    ASSERT_TRUE(layout) << layout.reason().toStdString();
    QTemporaryDir profile;
    shoprank::BrowserSignIn verify({{}, profile.filePath(u"browser"_s), true}, *layout,
                                   profile.filePath(u"signin.png"_s));
    QSignalSpy done(&verify, &shoprank::BrowserSignIn::signedIn);
    QSignalSpy failed(&verify, &shoprank::BrowserSignIn::failed);
    verify.start(std::chrono::seconds(60), QString::fromStdString("http://" + server.host() + "/search?q=x"));
    // The page is up and asking; nothing is handed over while the verification stands.
    QTRY_VERIFY_WITH_TIMEOUT(asked >= 3, 30'000);
    EXPECT_EQ(done.count(), 0);
    solved = true;
    QTRY_COMPARE_WITH_TIMEOUT(done.count() + failed.count(), 1, 30'000);
    ASSERT_EQ(done.count(), 1) << failed.value(0).value(0).toString().toStdString();
    EXPECT_TRUE(done[0][0].toByteArray().contains("\t_v\tpassed")) << done[0][0].toByteArray().toStdString();
}

} // namespace
