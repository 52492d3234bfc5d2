// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pages through a layout: the built-in layout reads every page exactly as the compiled-in reading
// did, the JSON reader keeps the page's bytes, and a session's cookies are kept for the search host only.

#include "search/Layout.h"
#include "search/Cookies.h"
#include "tests/reference/CrackLink.h"
#include "tests/reference/PageFields.h"
#include "tests/support/ResultPages.h"

#include "gbk/Gbk.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace shoprank;
using namespace Qt::StringLiterals;

namespace {

std::vector<std::string> CorpusPages() {
    std::vector<std::string> pages;
    const QDir corpus(QStringLiteral(SHOPRANK_PAGES));
    for (const QString &name : corpus.entryList({u"*.html"_s}, QDir::Files)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            pages.push_back(file.readAll().toStdString());
    }
    std::map<int, QString> seller{{7, u"小店A"_s}};
    for (const std::string &page : test::SearchPages(3, seller))
        pages.push_back(page);
    pages.push_back(test::NoResultsPage());
    pages.push_back(test::LoginPage());
    test::PageOptions odd;
    odd.pageCountText = "x9";
    pages.push_back(test::ResultPage({test::MakeItem(1), test::MakeItem(2, {})}, odd));
    return pages;
}

// Every page of the corpus and of the loopback marketplace, through the built-in layout file: the same
// items, fields, page count and kind as the markers compiled into the program before.
TEST(LayoutTest, TheBuiltInLayoutReadsEveryPageAsTheCompiledInReading) {
    const PageLayout &layout = BuiltInLayout().layout;
    const std::vector<std::string> pages = CorpusPages();
    ASSERT_GE(pages.size(), 12u);
    for (const std::string &page : pages) {
        const PageReading reading = ReadPage(layout, {page, 200, {}});
        const std::string_view block = ResultBlockOf(page);
        PageItems items;
        CrackLink(block, items);
        ASSERT_EQ(reading.items.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(reading.items[i].link, items.Links[i]);
            EXPECT_EQ(reading.items[i].title, items.Titles[i]);
            EXPECT_EQ(reading.items[i].nick, items.Nicks[i]);
            EXPECT_EQ(reading.items[i].price, items.Prices[i]);
            EXPECT_FALSE(reading.items[i].ad);
        }
        EXPECT_EQ(reading.suspect, !block.empty() && IsSuspect(block, items));
        if (!block.empty()) {
            EXPECT_EQ(reading.kind, PageKind::Results);
            const PageCountReading count = PageCountOf(page);
            EXPECT_EQ(reading.pageCount, count.value);
            EXPECT_EQ(reading.pageCountText, count.text);
        } else {
            EXPECT_NE(reading.kind, PageKind::Results);
        }
    }
}

// Reads the value the path reaches in the slice, as the page's bytes; "<none>" when the slice is no JSON.
std::vector<std::string> Read(std::string_view slice, const char *path, Encoding encoding = Encoding::Gbk) {
    const std::optional<QJsonValue> root = ReadJson(slice, encoding);
    if (!root)
        return {"<none>"};
    std::vector<std::string> read;
    SelectJson(*root, *ParseJsonPath(path),
               [&](const QJsonValue &v) { read.push_back(JsonText(v, encoding)); });
    return read;
}

TEST(LayoutTest, JsonPathsReadTheBytesOfThePage) {
    // 表 is 0xB1 0x5C in GBK: its second byte is a backslash, which escapes nothing.
    const std::string page =
        "<script>window.x = 1; var data={\"a\":{\"list\":[{\"n\":\"\xB1\\\",\"v\":1},"
        "{\"n\":\"q\\\"\\u4e01\\ud83d\\ude00\",\"v\":\"2\"},{\"n\":null}]},\"total\":3};</script>";
    const std::string_view object = EmbeddedObject(page, "data");
    ASSERT_FALSE(object.empty());
    // 😀 has no GBK code: it is '?', as a GBK system writes it.
    EXPECT_EQ(Read(object, "a.list[*].n"), (std::vector<std::string>{"\xB1\\", "q\"\xB6\xA1?", ""}));
    EXPECT_EQ(Read(object, "a.list[1].v"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Read(object, "total"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Read(object, "a.list[7].n"), (std::vector<std::string>{}));
    EXPECT_EQ(WholeJson(" jsonp123({\"a\":[1,2]});"), "{\"a\":[1,2]}");
    EXPECT_EQ(WholeJson("[1]"), "[1]");
    // On a UTF-8 page a character's last byte may look like a GBK lead byte: the quote after it still ends
    // the string (丁 is E4 B8 81).
    const std::string utf8 = "var data={\"n\":\"\xE4\xB8\x81\",\"v\":\"}\"};";
    EXPECT_EQ(Read(EmbeddedObject(utf8, "data", Encoding::Utf8), "n", Encoding::Utf8),
              (std::vector<std::string>{"\xE4\xB8\x81"}));
    // No JSON where it is broken, cut short or nested beyond any page's data.
    EXPECT_TRUE(JsonValueAt("{\"a\":[1,2}").empty());
    EXPECT_TRUE(JsonValueAt("{\"a\":\"cut").empty());
    EXPECT_TRUE(JsonValueAt(std::string(100000, '[') + std::string(100000, ']')).empty());
    for (const char *bad : {"a..b", "a[", "a[x]", "a.", "[*"})
        EXPECT_FALSE(ParseJsonPath(bad)) << bad;
}

// What a JSON reader reads, and a script's object with its names unquoted or its strings in single quotes;
// nothing JSON does not allow.
TEST(LayoutTest, JsonIsReadAsAJsonReaderReadsIt) {
    const struct {
        const char *slice;
        const char *path;
        std::vector<std::string> read;
    } cases[] = {
        {R"({"a":1,"a":2})", "a", {"2"}}, // the last of two members of one name
        {R"({"id":652384729184,"p":12.5,"e":1e2})", "id", {"652384729184"}},
        {R"({"id":652384729184,"p":12.5,"e":1e2})", "p", {"12.5"}},
        {R"({"id":652384729184,"p":12.5,"e":1e2})", "e", {"100"}},
        {R"({a: {b_1: 'x"y', $c: 'it\'s'}})", "a.b_1", {"x\"y"}},
        {R"({a: {b_1: 'x"y', $c: 'it\'s'}})", "a.$c", {"it's"}},
        {R"({list: [{nick: '小店'}, {nick: "B", 'q': 'a:b,c'}]})", "list[*].nick", {"\xD0\xA1\xB5\xEA", "B"}},
        {R"({"k": "v", x: 'y: z'})", "x", {"y: z"}},
        {R"({"a": undefined})", "a", {"<none>"}},
        {R"({"a": NaN})", "a", {"<none>"}},
        {R"({"a": 0x1F})", "a", {"<none>"}},
        {R"({"a": [1 2 3]})", "a[0]", {"<none>"}},
        {R"({"a" 1, "b": 2})", "b", {"<none>"}},
        {R"({"a": 1,})", "a", {"<none>"}},
    };
    for (const auto &c : cases) {
        // The test's texts are UTF-8; the page is GBK.
        const QByteArray gbk = ToGbk(QString::fromUtf8(c.slice));
        EXPECT_EQ(Read(View(gbk), c.path), c.read) << c.slice << " " << c.path;
    }
}

// A layout whose item marker is as short as "<" would make a row of every tag: reading stops at one item
// more than a page can hold, and the page is one the layout does not fit.
TEST(LayoutTest, APageYieldingMoreItemsThanAnyPageHoldsIsAChangedPage) {
    PageLayout layout = BuiltInLayout().layout;
    layout.list = {"<ul>", "</ul>"};
    layout.item = {"<", "<"};
    std::string page = "<ul>";
    for (int i = 0; i < 1'000'000; ++i)
        page += "<b>x";
    page += "</ul>";
    const PageReading reading = ReadPage(layout, {page});
    EXPECT_EQ(reading.kind, PageKind::LayoutChanged);
    EXPECT_TRUE(reading.items.empty());
}

TEST(LayoutTest, AnAdvertisementFlagIsTrueOnlyForAPlainYes) {
    auto truth = [](const std::string &value) {
        const std::optional<QJsonValue> root = ReadJson("[" + value + "]", Encoding::Gbk);
        return root && JsonTruth(root->toArray().at(0));
    };
    for (const char *yes : {"true", "1", "\"1\"", "\"true\""})
        EXPECT_TRUE(truth(yes)) << yes;
    for (const char *no :
         {"false", "0", "null", "undefined", "NaN", "\"no\"", "\"false\"", "\"\"", "2", "{}", "[1]", ""})
        EXPECT_FALSE(truth(no)) << no;
}

TEST(LayoutTest, CookiesAreTheMarketplacesOnlyOverHttpsOnly) {
    const auto header = SessionCookies("Cookie: a=1; b=\"2\"; cm=x,y", "s.taobao.com");
    ASSERT_TRUE(header) << header.reason().toStdString();
    EXPECT_EQ(header->lines, (std::vector<std::string>{"s.taobao.com\tFALSE\t/\tTRUE\t0\ta\t1",
                                                       "s.taobao.com\tFALSE\t/\tTRUE\t0\tb\t2",
                                                       "s.taobao.com\tFALSE\t/\tTRUE\t0\tcm\tx,y"}));
    // A whole browser's cookies.txt: the marketplace's lines only, as sent over HTTPS only; a bank's and a
    // mail host's, and a cookie for a whole top-level domain, are left out.
    const QByteArray file = "# Netscape HTTP Cookie File\n"
                            ".taobao.com\tTRUE\t/\tFALSE\t1900000000\tcna\tX\n"
                            "#HttpOnly_s.taobao.com\tFALSE\t/\tFALSE\t0\tsid\tY\n"
                            ".bank.example\tTRUE\t/\tTRUE\t0\tacct\tZ\n"
                            "mail.example\tFALSE\t/\tFALSE\t0\tm\tZ\n"
                            ".com\tTRUE\t/\tFALSE\t0\twide\tZ\n";
    const auto lines = SessionCookies(file, "s.taobao.com:80");
    ASSERT_TRUE(lines) << lines.reason().toStdString();
    EXPECT_EQ(lines->lines, (std::vector<std::string>{".taobao.com\tTRUE\t/\tTRUE\t1900000000\tcna\tX",
                                                      "#HttpOnly_s.taobao.com\tFALSE\t/\tTRUE\t0\tsid\tY"}));
    EXPECT_EQ(CookiesFor(lines->lines, "evil.example").lines, std::vector<std::string>{});
    for (const QByteArray &bad : {QByteArray(""), QByteArray("a=1\r\nHost: x"), QByteArray("a b=1"),
                                  QByteArray(".other.com\tTRUE\t/\tFALSE\t0\tt\tZ\n"),
                                  QByteArray(".taobao.com\tTRUE\t/\tFALSE\t0\r9\tt\tZ\n")})
        EXPECT_FALSE(SessionCookies(bad, "s.taobao.com")) << bad.toStdString();
    // One line that cannot be used is left out and counted; the others stay.
    const CookieJar mixed =
        CookiesFor({"s.taobao.com\tFALSE\t/\tTRUE\t0\tok\t1", "s.taobao.com\tFALSE\t/\tTRUE\t0\tbad name\t1"},
                   "s.taobao.com");
    EXPECT_EQ(mixed.lines.size(), 1u);
    EXPECT_EQ(mixed.skipped, 1);
    // No more than a site keeps.
    QByteArray flood;
    for (int i = 0; i < 10000; ++i)
        flood += "c" + QByteArray::number(i) + "=v; ";
    const auto capped = SessionCookies(flood, "s.taobao.com");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->lines.size(), kMaxSessionCookies);
    EXPECT_EQ(capped->overLimit, int(10000 - kMaxSessionCookies));
    // Over HTTPS, or to this machine itself.
    PageLayout layout = BuiltInLayout().layout;
    EXPECT_FALSE(SessionTravels(layout));
    EXPECT_TRUE(SessionTravels(layout, "127.0.0.1:8080"));
    layout.scheme = "https";
    EXPECT_TRUE(SessionTravels(layout));
}

} // namespace

// A layout's phone section says where the phone's search differs (its own address, its own reading) and
// takes the rest from the layout; a phone's search always goes through the browser.
TEST(LayoutTest, APhoneSectionOverridesWhatDiffersAndGoesThroughTheBrowser) {
    QJsonObject root = QJsonDocument::fromJson(BuiltInLayout().text).object();
    root.insert(u"phone"_s, QJsonObject{{u"search"_s, QJsonObject{{u"scheme"_s, u"https"_s},
                                                                  {u"host"_s, u"m.s.taobao.com"_s},
                                                                  {u"path"_s, u"/h5"_s},
                                                                  {u"keyword"_s, u"q"_s},
                                                                  {u"offset"_s, u"s"_s},
                                                                  {u"items_per_page"_s, 20}}},
                                        {u"browser"_s, QJsonObject{{u"drawn"_s, u"class=\"list\""_s}}}});
    const Result<PageLayout> layout = LayoutFromJson(QJsonDocument(root).toJson());
    ASSERT_TRUE(layout.ok()) << layout.reason().toStdString();
    EXPECT_EQ(layout->fetch, FetchWay::Direct) << "the computer's search is as it was";
    const PageLayout phone = PhoneLayoutOf(*layout);
    EXPECT_TRUE(phone.phone);
    EXPECT_EQ(phone.fetch, FetchWay::Browser);
    EXPECT_EQ(phone.host, "m.s.taobao.com");
    EXPECT_EQ(phone.itemsPerPage, 20);
    EXPECT_EQ(phone.list.open, layout->list.open) << "what the section does not say is the layout's";
    // Without a section, the phone searches the layout's own address through the browser.
    const PageLayout plain = PhoneLayoutOf(BuiltInLayout().layout);
    EXPECT_EQ(plain.host, BuiltInLayout().layout.host);
    EXPECT_EQ(plain.fetch, FetchWay::Browser);
    for (const QJsonValue &bad : {QJsonValue(1), QJsonValue(QJsonObject{{u"phone"_s, QJsonObject{}}}),
                                  QJsonValue(QJsonObject{{u"search"_s, QJsonObject{{u"host"_s, u""_s}}}})}) {
        root.insert(u"phone"_s, bad);
        const Result<PageLayout> refused = LayoutFromJson(QJsonDocument(root).toJson());
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.reason().startsWith(u"phone"_s)) << refused.reason().toStdString();
    }
}
