// SPDX-License-Identifier: GPL-3.0-or-later
// What ShopRank reads from pages: the corpus in tests/pages (a page and its expected reading, side by
// side), and searches that meet pages it does not understand.

#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

std::vector<std::string> corpus() {
    std::vector<std::string> names;
    // The five characters cut from each name are ".html": result-page.html becomes result-page, to
    // which the test adds either ending.
    for (const QString &file : QDir(QStringLiteral(SHOPRANK_PAGES)).entryList({u"*.html"_s}, QDir::Files))
        names.push_back(file.chopped(5).toStdString());
    return names;
}

class PageCorpusTest : public testing::TestWithParam<std::string> {};

// Each "key: value" line of NAME.expected holds for `shoprank-cli parse --format json NAME.html`; the
// key "exit" is the program's status.
TEST_P(PageCorpusTest, ReadsAsExpected) {
    const QDir pages(QStringLiteral(SHOPRANK_PAGES));
    const QString name = QString::fromStdString(GetParam());
    const CliHarness cli;
    // The status is not asserted here, because some pages may rightly end in another one than 0;
    // an "exit" line states it.
    const CliRun run = cli.run(
        {u"parse"_s, u"--seller"_s, u"小店A"_s, u"--format"_s, u"json"_s, pages.filePath(name + u".html"_s)});
    const QJsonObject reading = QJsonDocument::fromJson(run.out).object();
    ASSERT_FALSE(reading.isEmpty()) << run.err.toStdString();
    QFile expected(pages.filePath(name + u".expected"_s));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(expected.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Without this an empty .expected file would pass, having compared nothing.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        // The key ends at the first colon and the value starts two characters on, past the space:
        // "exit: 0" gives "exit" and "0". Later colons stay part of the value.
        const QString key = line.section(u':', 0, 0);
        const QString value = line.mid(key.size() + 2);
        // A key the program did not print gives an undefined value, which ends as an empty string
        // below and so fails against any value written in the file.
        const QJsonValue read = reading.value(key);
        QString actual;
        if (key == u"exit"_s)
            actual = QString::number(run.status);
        else if (read.isArray()) {
            // A list of numbers is written in the file with spaces between: [2,3] is "2 3".
            QStringList items;
            for (const auto &item : read.toArray())
                items << QString::number(item.toInt());
            actual = items.join(u' ');
        } else if (read.isBool())
            actual = read.toBool() ? u"true"_s : u"false"_s;
        else if (read.isDouble())
            actual = QString::number(read.toInt());
        else if (read.isNull())
            actual = u"null"_s;
        else
            actual = read.toString();
        EXPECT_EQ(actual.toStdString(), value.toStdString()) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageCorpusTest, testing::ValuesIn(corpus()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             // GoogleTest takes letters, digits and underscores in a case's name,
                             // so result-page is shown as result_page. Two pages that differ in
                             // just that character would clash.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ParseTest, ReadsStandardInputAndPrintsItsReading) {
    QFile page(QDir(QStringLiteral(SHOPRANK_PAGES)).filePath(u"result-page.html"_s));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const CliHarness cli;
    // The lone "-" makes the program read the page from its standard input, which is the second
    // argument here.
    const CliRun run = cli.run({u"parse"_s, u"--seller"_s, u"小店A"_s, u"-"_s}, page.readAll());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(QString::fromUtf8(run.out).count(u'\n'), 41); // the header and 40 rows
    EXPECT_TRUE(run.err.contains(u"kind: a search result page"_s));
    EXPECT_TRUE(run.err.contains(u"page count: 3"_s));
    EXPECT_TRUE(run.err.contains(u"小店A: rank 7 on this page"_s)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(cli.historyPath())) << "parse writes no history";

    // An option's value before the command is the option's, never the command: --layout takes a value
    // because its declaration says so (it was taken for the command and a search ran).
    QFile layout(cli.folder.filePath(u"built-in.json"_s));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    // The layout file is made from the program's own output, so the reading below should match the
    // one above. It is closed before the next run opens it.
    const CliRun shown = cli.run({u"layout"_s, u"show"_s});
    layout.write(shown.out);
    layout.close();
    // The first run read the file to its end; without the seek this one would be given an empty
    // page.
    const CliRun before =
        cli.run({u"--layout"_s, layout.fileName(), u"parse"_s, u"--seller"_s, u"小店A"_s, u"-"_s},
                (page.seek(0), page.readAll()));
    EXPECT_EQ(before.status, 0) << before.err.toStdString();
    EXPECT_TRUE(before.err.contains(u"小店A: rank 7 on this page"_s)) << before.err.toStdString();
}

// The server builds its answer from `pages` at each request, so a test may replace a page any time
// before it calls search(). No page holds 小店A, so a search has to go on past the first.
class UnreadablePagesTest : public testing::Test {
protected:
    CliHarness cli;
    std::vector<std::string> pages = SearchPages(3);
    FakeMarketplace server{[this](const HttpRequest &r) { return ServePages(pages)(r); }};
    CliRun search() {
        return cli.run(
            {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s, u"丁字裤"_s});
    }
};

TEST_F(UnreadablePagesTest, ALoginPageEndsTheSearchAsSignInNeededAndIsKept) {
    // Index 1 is the second page: the first one is read normally before the sign-in page comes.
    pages[1] = LoginPage();
    const CliRun run = search();
    EXPECT_EQ(run.status, 3);
    const QStringList kept = QDir(cli.folder.filePath(u"pages"_s)).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The saved name carries the number of the page that failed, and the readable first page is
    // not kept.
    EXPECT_TRUE(kept[0].endsWith(u"_p2.html"_s));
    EXPECT_FALSE(run.err.contains(u"Keyword error"_s))
        << "no verdict on the keyword: " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"sign-in needed: sign in to the marketplace"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"The page was saved as "_s) && run.err.contains(kept[0]))
        << run.err.toStdString();
}

TEST_F(UnreadablePagesTest, NotFoundOnASuspectPageIsNoVerdict) {
    std::vector<Item> unreadable;
    // Page two holds items 41 to 80. With their nicks emptied, the seller could be among them
    // unseen.
    for (int n = 41; n <= 80; ++n) {
        Item item = MakeItem(n);
        item.nick.clear();
        unreadable.push_back(item);
    }
    pages[1] = ResultPage(unreadable, PageOptions{3, {}, 0});
    const CliRun run = search();
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.err.contains(u"小店A: not found, but pages 2 could not be read completely"_s))
        << run.err.toStdString();
    // A "not found" that is not certain must not enter the history, where later searches would be
    // compared with it.
    EXPECT_FALSE(QFile::exists(cli.historyPath()));
}

} // namespace
