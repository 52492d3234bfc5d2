// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace as it is: a layout file written by hand for a markup the program has never seen, the
// seller's session sent where it belongs only, and answers that are no result pages said for what they are.

#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <mutex>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// The same results in another markup: a script assigns the page's data, the items' shops nested in them.
std::string EmbeddedPage(int page, int pages, const std::map<int, QString> &sellerAt) {
    std::string items;
    for (int n = (page - 1) * 40 + 1; n <= page * 40; ++n) {
        const auto at = sellerAt.find(n);
        items += std::string(items.empty() ? "" : ",") + "{\"nid\":\"" + std::to_string(7000 + n) +
                 "\",\"raw_title\":\"" + Gbk(u"丁字裤 \\u4e01 "_s + QString::number(n)) +
                 "\",\"view_price\":\"" + std::to_string(10 + n) + ".00\",\"shop\":{\"nick\":\"" +
                 Gbk(at == sellerAt.end() ? u"别家店铺"_s : at->second) +
                 "\"},\"is_ad\":" + (n % 40 == 1 ? "true" : "false") + "}";
    }
    return "<html><head><script>var g_page_config = {\"pageName\":\"mainsrp\",\"mods\":{\"itemlist\":{"
           "\"data\":{\"auctions\":[" +
           items + "]}},\"pager\":{\"data\":{\"totalPage\":" + std::to_string(pages) +
           "}}}};\n</script></head><body></body></html>";
}

QByteArray EmbeddedLayout(const std::string &host) {
    return QByteArray::fromStdString(R"({
  "name": "embedded",
  "search": {"scheme": "http", "host": ")" +
                                     host + R"(", "path": "/search", "keyword": "q", "offset": "s",
             "items_per_page": 40, "charset": "gbk"},
  "read": "embedded",
  "variable": "g_page_config",
  "items": "mods.itemlist.data.auctions[*]",
  "fields": {"id": "nid", "title": "raw_title", "price": "view_price", "nick": "shop.nick", "ad": "is_ad"},
  "link_from_id": "https://item.example.com/item.htm?id={id}",
  "page_count": "mods.pager.data.totalPage",
  "sign_in": {"hosts": ["localhost"], "markers": ["/member/login.jhtml"]},
  "blocked": {"statuses": [403, 429], "markers": ["nocaptcha"]}
})");
}

class MarketplaceTest : public testing::Test {
protected:
    CliHarness cli;
    std::mutex lock;
    std::vector<HttpRequest> seen;
    std::function<HttpReply(const HttpRequest &)> answer = [](const HttpRequest &r) {
        const int offset = std::stoi(r.query("s").value_or("0"));
        return HttpReply::ok(EmbeddedPage(offset / 40 + 1, 2, {{45, u"小店A"_s}}));
    };
    FakeMarketplace server{[this](const HttpRequest &r) {
        std::lock_guard guard(lock);
        seen.push_back(r);
        return answer(r);
    }};

    void writeLayout(const QByteArray &text, const QString &name = u"layout.json"_s) {
        QFile file(cli.folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    std::vector<HttpRequest> requests() {
        std::lock_guard guard(lock);
        return seen;
    }
};

// A layout file in the data folder, written for a markup the program has never seen, makes checks work
// without a new program: the seller is found where the embedded object lists them.
TEST_F(MarketplaceTest, AHandWrittenLayoutFindsTheSellerInAnEmbeddedObject) {
    writeLayout(EmbeddedLayout(server.host()));
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"--format"_s, u"csv"_s, u"丁字裤"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"小店A: rank 45"_s)) << run.err.toStdString();
    const QString csv = QString::fromUtf8(run.out);
    EXPECT_TRUE(csv.contains(u"https://item.example.com/item.htm?id=7045"_s)) << csv.toStdString();
    // The escape in the title is the character it stands for; an advertisement says so and keeps its rank.
    EXPECT_TRUE(csv.contains(u"丁字裤 丁 45"_s)) << csv.toStdString();
    EXPECT_TRUE(csv.contains(u"[Ad] 丁字裤 丁 41"_s)) << csv.toStdString();
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1].query("s"), "40");

    const CliRun shown = cli.run({u"layout"_s, u"show"_s});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, EmbeddedLayout(server.host()));
    EXPECT_TRUE(shown.err.contains(u"layout.json"_s)) << shown.err.toStdString();
}

TEST_F(MarketplaceTest, TheBuiltInLayoutIsShownAndABrokenFileIsRefusedWithItsField) {
    const CliRun builtIn = cli.run({u"layout"_s});
    EXPECT_EQ(builtIn.status, 0);
    EXPECT_TRUE(builtIn.err.contains(u"the built-in one"_s));
    EXPECT_TRUE(builtIn.out.contains("\"read\": \"markers\""));

    struct Case {
        QByteArray file;
        QString said;
    };
    const QByteArray good = EmbeddedLayout(server.host());
    const Case cases[] = {
        {"{\"search\": ", u"not JSON"_s},
        {QByteArray(good).replace("\"nick\": \"shop.nick\", ", ""), u"fields.nick: is missing"_s},
        {QByteArray(good).replace("shop.nick", "shop..nick"), u"fields.nick: is no path"_s},
        {QByteArray(good).replace("\"read\": \"embedded\"", "\"read\": \"xpath\""),
         u"read: must be markers"_s},
        {QByteArray(good).replace("\"charset\"", "\"encoding\""), u"search.encoding: is no field"_s},
        {QByteArray(good).replace(server.host().c_str(), "evil.example.com/x?"),
         u"search.host: must be a host"_s},
        {QByteArray(good).replace("[403, 429]", "[\"403\"]"), u"blocked.statuses[0]"_s},
        // Each parameter once, and a port a connection can have.
        {QByteArray(good).replace("\"offset\": \"s\"", "\"offset\": \"q\""), u"search.offset: must not be"_s},
        {QByteArray(good).replace("\"offset\": \"s\"", "\"offset\": \"s\", \"popular\": \"q=hijack\""),
         u"search.popular: must not set"_s},
        {QByteArray(good).replace(server.host().c_str(), "127.0.0.1:99999"), u"search.host: has a port"_s},
        {QByteArray(good).replace(server.host().c_str(), "127.0.0.1:0"), u"search.host: has a port"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        writeLayout(c.file, u"candidate.json"_s);
        const CliRun checked = cli.run({u"layout"_s, u"check"_s, cli.folder.filePath(u"candidate.json"_s)});
        EXPECT_EQ(checked.status, 2);
        EXPECT_TRUE(checked.err.contains(c.said)) << checked.err.toStdString();
        // In the data folder it is refused at start, before anything is fetched: never half-used.
        writeLayout(c.file);
        const CliRun search = cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
        EXPECT_EQ(search.status, 2);
        EXPECT_TRUE(search.err.contains(c.said)) << search.err.toStdString();
    }
    EXPECT_TRUE(requests().empty());
    writeLayout(good, u"candidate.json"_s);
    EXPECT_EQ(cli.run({u"layout"_s, u"check"_s, cli.folder.filePath(u"candidate.json"_s)}).status, 0);
}

// A sign-in, a verification page or a block ends the run at once; a page the layout cannot read fails its
// check and the run goes on. Each is said with its own word.
TEST_F(MarketplaceTest, AnswersThatAreNoResultPagesAreSaidAndASignInOrABlockEndsTheRun) {
    writeLayout(EmbeddedLayout(server.host()));
    QFile list(cli.folder.filePath(u"list.txt"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("一\t小店A\n二\t小店A\n三\t小店A\n");
    list.close();
    const std::string login = "http://localhost:" + std::to_string(server.port()) + "/member/login.jhtml";
    struct Case {
        const char *name;
        std::function<HttpReply(const HttpRequest &)> answer;
        QString word;
        std::size_t searches; // requests to the search path
    };
    const Case cases[] = {
        {"redirect to the sign-in host",
         [&](const HttpRequest &r) {
             if (r.path() != "/search")
                 return HttpReply::ok("<html><form>please sign in</form></html>");
             HttpReply reply;
             reply.status = 302;
             reply.headers = {{"Location", login}};
             return reply;
         },
         u"signed_out"_s, 1},
        // A redirect is judged before it is followed: the sign-in page's address is the answer, whether or
        // not that host answers, with one request and no retry.
        {"redirect to a sign-in host that does not answer",
         [](const HttpRequest &) {
             HttpReply reply;
             reply.status = 302;
             reply.headers = {{"Location", "http://localhost:1/login"}};
             return reply;
         },
         u"signed_out"_s, 1},
        {"redirect to a sign-in address on a host that is not found",
         [](const HttpRequest &) {
             HttpReply reply;
             reply.status = 303;
             reply.headers = {{"Location", "https://passport.shoprank.invalid/member/login.jhtml?f=1"}};
             return reply;
         },
         u"signed_out"_s, 1},
        {"sign-in page",
         [](const HttpRequest &) { return HttpReply::ok("<form action=\"/member/login.jhtml\"></form>"); },
         u"signed_out"_s, 1},
        {"403",
         [](const HttpRequest &) {
             HttpReply reply = HttpReply::ok("forbidden");
             reply.status = 403;
             return reply;
         },
         u"blocked"_s, 1},
        {"429",
         [](const HttpRequest &) {
             HttpReply reply = HttpReply::ok("slow down");
             reply.status = 429;
             return reply;
         },
         u"blocked"_s, 1},
        {"verification page",
         [](const HttpRequest &) { return HttpReply::ok("<div id=\"nocaptcha\"></div>"); }, u"blocked"_s, 1},
        {"a markup the layout does not know",
         [](const HttpRequest &) { return HttpReply::ok("<html><div class=\"grid\"></div></html>"); },
         u"layout_changed"_s, 3},
        // The list moved where the layout does not look, the page count is still there: a changed page,
        // never a keyword without results.
        {"the list moved, the page count is there",
         [](const HttpRequest &) {
             return HttpReply::ok(QByteArray::fromStdString(EmbeddedPage(1, 1, {}))
                                      .replace("\"itemlist\"", "\"list2\"")
                                      .toStdString());
         },
         u"layout_changed"_s, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard guard(lock);
            seen.clear();
            answer = c.answer;
        }
        const CliRun run = cli.run({u"batch"_s, u"--format"_s, u"json"_s, list.fileName()});
        EXPECT_EQ(run.status, 3) << run.err.toStdString();
        const QList<QByteArray> lines = run.out.split('\n');
        ASSERT_GE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        EXPECT_EQ(first[u"status"_s].toString(), c.word) << run.out.toStdString();
        EXPECT_FALSE(run.err.contains(u"Keyword error"_s)) << run.err.toStdString();
        std::size_t searches = 0;
        for (const HttpRequest &r : requests())
            searches += r.path() == "/search" ? 1 : 0;
        EXPECT_EQ(searches, c.searches);
        EXPECT_EQ(requests().size(), c.searches) << "no redirect to a sign-in page is followed";
    }
    // A blocked run makes the schedule wait, and says until when; a page read right ends the wait.
    EXPECT_TRUE(QFile::exists(cli.folder.filePath(u"backoff.txt"_s)));
    const std::size_t before = requests().size();
    const CliRun waiting = cli.run({u"batch"_s, u"--scheduled"_s, list.fileName()});
    EXPECT_EQ(waiting.status, 3);
    EXPECT_TRUE(waiting.err.contains(u"scheduled runs wait until "_s)) << waiting.err.toStdString();
    EXPECT_EQ(requests().size(), before);
    {
        std::lock_guard guard(lock);
        answer = [](const HttpRequest &r) {
            const int offset = std::stoi(r.query("s").value_or("0"));
            return HttpReply::ok(EmbeddedPage(offset / 40 + 1, 1, {{3, u"小店A"_s}}));
        };
    }
    EXPECT_EQ(cli.run({u"batch"_s, list.fileName()}).status, 0);
    EXPECT_FALSE(QFile::exists(cli.folder.filePath(u"backoff.txt"_s)));
}

// The session goes to the layout's search host and nowhere else: not to a host a redirect points at. It is
// read from standard input, never shown, and forgotten on request.
TEST_F(MarketplaceTest, TheSessionGoesToTheSearchHostOnlyAndIsNeverShown) {
    // localhost is no sign-in host here, so a redirect there is followed.
    writeLayout(EmbeddedLayout(server.host()).replace("\"localhost\"", "\"login.example.com\""));
    const CliRun refused = cli.run({u"session"_s, u"set"_s}, "this is no cookie\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(u"cookie 1 is not name=value"_s)) << refused.err.toStdString();

    const CliRun set = cli.run({u"session"_s, u"set"_s}, "Cookie: cna=SECRET1; _tb_token_=SECRET2\n");
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_FALSE(set.err.contains(u"SECRET"_s));
    const CliRun before = cli.run({u"session"_s, u"show"_s});
    EXPECT_EQ(before.status, 0);
    EXPECT_TRUE(before.out.contains("a session is set")) << before.out.toStdString();
    EXPECT_TRUE(before.out.contains("no result page has come back to it yet"));

    // A redirect to another host (not a sign-in host) is followed, without the session.
    const std::string elsewhere = "http://localhost:" + std::to_string(server.port()) + "/elsewhere";
    {
        std::lock_guard guard(lock);
        answer = [elsewhere](const HttpRequest &r) {
            if (r.query("s") == "40") {
                HttpReply reply;
                reply.status = 302;
                reply.headers = {{"Location", elsewhere}};
                return reply;
            }
            if (r.path() != "/search")
                return HttpReply::ok("<form action=\"/member/login.jhtml\"></form>");
            HttpReply first = HttpReply::ok(EmbeddedPage(1, 2, {{4, u"小店A"_s}}));
            first.headers = {{"Set-Cookie", "fresh=NEW1; Path=/"}};
            return first;
        };
    }
    const CliRun search = cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    EXPECT_EQ(search.status, 3) << search.err.toStdString();
    EXPECT_TRUE(search.err.contains(u"sign-in needed"_s)) << search.err.toStdString();
    EXPECT_FALSE(search.err.contains(u"SECRET"_s));
    const std::vector<HttpRequest> asked = requests();
    ASSERT_EQ(asked.size(), 3u);
    for (const std::size_t i : {0u, 1u}) {
        const std::string cookie = asked[i].header("Cookie");
        EXPECT_NE(cookie.find("cna=SECRET1"), std::string::npos) << cookie;
        EXPECT_NE(cookie.find("_tb_token_=SECRET2"), std::string::npos) << cookie;
    }
    EXPECT_EQ(asked[2].header("Host"), "localhost:" + std::to_string(server.port()));
    EXPECT_EQ(asked[2].header("Cookie"), "") << "never to the host a redirect points at";
    // Nothing of it in the files the program writes in the clear.
    for (const QString &name : {u"history.txt"_s, u"shoprank.sqlite"_s}) {
        QFile file(cli.folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("SECRET")) << name.toStdString();
    }

    // What the marketplace set is sent with the next run, as a browser would.
    EXPECT_EQ(cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s}).status, 3);
    const std::string next = requests()[3].header("Cookie");
    EXPECT_NE(next.find("fresh=NEW1"), std::string::npos) << next;
    EXPECT_NE(next.find("cna=SECRET1"), std::string::npos) << next;

    const CliRun after = cli.run({u"session"_s, u"show"_s});
    EXPECT_TRUE(after.out.contains("a result page last came back to it at")) << after.out.toStdString();
    EXPECT_FALSE(after.out.contains("SECRET"));
    EXPECT_EQ(cli.run({u"session"_s, u"clear"_s}).status, 0);
    EXPECT_EQ(cli.run({u"session"_s}).status, 1);
}

} // namespace

namespace {

// A marketplace that speaks UTF-8, read by markers and by an embedded object: the keyword goes out as
// UTF-8, and every character GBK lacks (™, an emoji) is kept in what is printed and stored.
struct Utf8Case {
    const char *name;
    QByteArray layout; // %HOST% for the server
    std::function<std::string(const std::string &keyword)> page;
};

void PrintTo(const Utf8Case &c, std::ostream *out) {
    *out << c.name;
}

class Utf8MarketplaceTest : public MarketplaceTest, public testing::WithParamInterface<Utf8Case> {};

std::string Utf8Item(int n, const std::string &nick) {
    return "<li class=\"it\"><a href=\"https://item.example.com/" + std::to_string(n) + "\">连衣裙 ™ 🌸 " +
           std::to_string(n) + "</a><b>" + nick + "</b></li>";
}

TEST_P(Utf8MarketplaceTest, AsksInUtf8AndKeepsEveryCharacter) {
    writeLayout(QByteArray(GetParam().layout).replace("%HOST%", server.host().c_str()));
    std::string keyword;
    {
        std::lock_guard guard(lock);
        answer = [&keyword](const HttpRequest &r) {
            keyword = r.query("q").value_or("");
            return HttpReply::ok(GetParam().page(keyword));
        };
    }
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"--format"_s, u"csv"_s, u"连衣裙"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(keyword, "连衣裙") << "the keyword as UTF-8 bytes";
    EXPECT_TRUE(run.err.contains(u"小店A: rank 2"_s)) << run.err.toStdString();
    const QString csv = QString::fromUtf8(run.out);
    EXPECT_TRUE(csv.contains(u"连衣裙 ™ 🌸 2"_s)) << run.out.toStdString();
    EXPECT_TRUE(csv.contains(u"别家™"_s)) << run.out.toStdString();
    // What the database keeps keeps them too: the rival's nick among the first shops of the search.
    const CliRun rivals =
        cli.run({u"rivals"_s, u"--seller"_s, u"小店A"_s, u"--format"_s, u"csv"_s, u"连衣裙"_s});
    EXPECT_TRUE(QString::fromUtf8(rivals.out).contains(u"别家™"_s)) << rivals.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Utf8MarketplaceTest,
    testing::Values(
        Utf8Case{"Markers",
                 R"({"search": {"scheme": "http", "host": "%HOST%", "keyword": "q", "charset": "utf-8"},
 "read": "markers", "list": {"open": "<ul class=\"列表\">", "close": "</ul>"},
 "item": {"open": "<li class=\"it\">", "close": "</li>"},
 "fields": {"link": {"open": "href=\"", "close": "\""}, "title": {"open": "\">", "close": "</a>"},
            "nick": {"open": "<b>", "close": "</b>"}},
 "page_count": {"open": "<p>", "close": "页", "after": "共"}, "no_results": "没有"})",
                 [](const std::string &) {
                     return "<p>共 1 页</p><ul class=\"列表\">" + Utf8Item(1, "别家™") +
                            Utf8Item(2, "小店A") + "</ul>";
                 }},
        Utf8Case{
            "Embedded",
            R"({"search": {"scheme": "http", "host": "%HOST%", "keyword": "q", "charset": "utf-8"},
 "read": "embedded", "variable": "data", "items": "list[*]",
 "fields": {"link": "url", "title": "t", "nick": "n"}, "page_count": "pages"})",
            [](const std::string &) {
                return std::string("<script>var data = {\"pages\": 1, \"list\": [") +
                       "{\"url\": \"https://item.example.com/1\", \"t\": \"别的\", \"n\": \"别家\\u2122\"}," +
                       "{\"url\": \"https://item.example.com/2\", \"t\": \"连衣裙 \\u2122 🌸 2\", " +
                       "\"n\": \"小店A\"}]};</script>";
            }}),
    [](const auto &info) { return std::string(info.param.name); });

// An advertisement keeps its place in the list, but it is never the shop's rank: not in the summary, the
// history, the database or the trend.
TEST_F(MarketplaceTest, AnAdvertisementIsNeverTheShopsRank) {
    writeLayout(EmbeddedLayout(server.host()));
    {
        std::lock_guard guard(lock);
        answer = [](const HttpRequest &r) {
            const int offset = std::stoi(r.query("s").value_or("0"));
            // Item 1 of each page is an advertisement: the seller's own on page 1, and an organic 51.
            return HttpReply::ok(EmbeddedPage(offset / 40 + 1, 2, {{1, u"小店A"_s}, {51, u"小店A"_s}}));
        };
    }
    const CliRun run = cli.run({u"--seller"_s, u"小店A"_s, u"--format"_s, u"csv"_s, u"丁字裤"_s});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"小店A: rank 51"_s)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"rank 1,"_s)) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(u"[Ad] 丁字裤 丁 1"_s)) << "it keeps its place";
    QFile history(cli.historyPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QByteArray lines = history.readAll();
    EXPECT_TRUE(lines.contains("[51]")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("[1]")) << lines.toStdString();
    const CliRun trend =
        cli.run({u"trend"_s, u"--seller"_s, u"小店A"_s, u"--format"_s, u"json"_s, u"丁字裤"_s});
    EXPECT_TRUE(trend.out.contains("\"best_rank\": 51")) << trend.out.toStdString();
}

} // namespace

namespace {

// The session is bound to the host it was given for, keeps the marketplace's cookies only, no more than a
// site keeps, and one odd cookie the marketplace sets never drops it.
TEST_F(MarketplaceTest, TheSessionStaysTheMarketplacesBoundedAndWhole) {
    writeLayout(EmbeddedLayout(server.host()));
    const std::string host = server.host().substr(0, server.host().find(':'));
    const QByteArray browser = QByteArray::fromStdString(host + "\tFALSE\t/\tFALSE\t0\tsid\tSECRET1\n" +
                                                         ".bank.example\tTRUE\t/\tTRUE\t0\tacct\tBANK\n");
    const CliRun set = cli.run({u"session"_s, u"set"_s}, browser);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    QFile secrets(cli.folder.filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::ReadOnly));
    EXPECT_FALSE(secrets.readAll().contains("BANK")) << "another site's cookie is never kept";
    secrets.close();

    // The marketplace sets a cookie with a comma, and one quoted with a blank: the next search still
    // carries the whole session.
    {
        std::lock_guard guard(lock);
        answer = [](const HttpRequest &) {
            HttpReply reply = HttpReply::ok(EmbeddedPage(1, 1, {{4, u"小店A"_s}}));
            reply.headers = {{"Set-Cookie", "cm=a,b; Path=/"}, {"Set-Cookie", "q=\"a b\"; Path=/"}};
            return reply;
        };
    }
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s}).status, 0);
    ASSERT_EQ(requests().size(), 2u);
    const std::string second = requests()[1].header("Cookie");
    EXPECT_NE(second.find("sid=SECRET1"), std::string::npos) << second;
    EXPECT_NE(second.find("cm=a,b"), std::string::npos) << second;

    // A layout naming another host gets nothing of it, however soon after it was set.
    writeLayout(EmbeddedLayout("localhost:" + std::to_string(server.port()))
                    .replace("\"localhost\"]", "\"login.example.com\"]"));
    const CliRun other = cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    EXPECT_EQ(other.status, 0) << other.err.toStdString();
    EXPECT_EQ(requests().back().header("Cookie"), "") << "never to another host";
    const CliRun shown = cli.run({u"session"_s, u"show"_s});
    EXPECT_TRUE(shown.out.contains("is for another site")) << shown.out.toStdString();

    // The built-in layout searches over plain HTTP: the session is kept, and said not to go with it.
    QFile::remove(cli.folder.filePath(u"layout.json"_s));
    const CliRun plain = cli.run({u"session"_s, u"set"_s}, "Cookie: sid=SECRET2\n");
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.err.contains(u"over plain HTTP"_s)) << plain.err.toStdString();
}

// Ten thousand pasted cookies are cut to what a site keeps, with a note, and a search with them starts at
// once; ten thousand Set-Cookie headers never grow the kept session past it.
TEST_F(MarketplaceTest, AFloodOfCookiesIsCutToWhatASiteKeeps) {
    writeLayout(EmbeddedLayout(server.host()));
    QByteArray flood = "Cookie: ";
    for (int i = 0; i < 10000; ++i)
        flood += "c" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "; ";
    const CliRun set = cli.run({u"session"_s, u"set"_s}, flood);
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains(u"9850 cookie(s) past the first 150 were left out"_s))
        << set.err.toStdString();
    {
        std::lock_guard guard(lock);
        answer = [](const HttpRequest &) {
            HttpReply reply = HttpReply::ok(EmbeddedPage(1, 1, {{4, u"小店A"_s}}));
            for (int i = 0; i < 10000; ++i)
                reply.headers.emplace_back("Set-Cookie", "n" + std::to_string(i) + "=1; Path=/");
            return reply;
        };
    }
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(cli.run({u"--seller"_s, u"小店A"_s, u"丁字裤"_s}).status, 0);
    const std::string cookie = requests().back().header("Cookie");
    EXPECT_EQ(std::count(cookie.begin(), cookie.end(), '='), 150) << "the first 150 of the session, no more";
    EXPECT_NE(cookie.find("c0=v0"), std::string::npos);
}

} // namespace

namespace {

// A shop's check and an item's check of one keyword and mode are served by one search: every page is
// asked for once, and each check gets its own rank and its own search in the database.
TEST_F(MarketplaceTest, OneSearchServesEveryCheckOfAKeywordAndMode) {
    writeLayout(EmbeddedLayout(server.host()));
    QFile list(cli.folder.filePath(u"list.txt"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(u"丁字裤\t小店A\n丁字裤\titem:7050\n丁字裤\t小店A\tpopular\n"_s.toUtf8());
    list.close();
    const CliRun run = cli.run({u"batch"_s, u"--format"_s, u"json"_s, list.fileName()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object()[u"ranks"_s].toArray().first().toInt(), 45);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()[u"ranks"_s].toArray().first().toInt(), 50);
    EXPECT_EQ(requests().size(), 4u) << "two pages for the normal ordering, two for the popular one";
    const CliRun trend =
        cli.run({u"trend"_s, u"--seller"_s, u"item:7050"_s, u"--format"_s, u"json"_s, u"丁字裤"_s});
    EXPECT_TRUE(trend.out.contains("\"best_rank\": 50")) << trend.out.toStdString();
}

} // namespace
