// SPDX-License-Identifier: GPL-3.0-or-later
// Long searches and what the network or the disk may do in the middle of one: the window must stay
// usable, lose no rank and keep its history file whole.

#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "store/Trend.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ResultPages.h"
#include "tests/support/WindowHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

#include <ctime>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace shoprank;
using namespace shoprank::test;

using namespace Qt::StringLiterals;

namespace {

// Times every page handler of a window's search, on the UI thread's own CPU clock (a wall clock on a
// busy virtual machine measures the scheduler as much as the program).
class HandlerClock {
public:
    explicit HandlerClock(TForm1 &form) {
        auto *fetcher = form.findChild<PageFetcher *>(QStringLiteral("htpgt1"));
        SearchController &search = form.search();
        // The window hands each page to the search; the clock stands between them.
        QObject::disconnect(fetcher, &PageFetcher::doneString, &form, nullptr);
        QObject::connect(fetcher, &PageFetcher::doneString, &search,
                         [this, &search](const QByteArray &page, int status) {
                             const qint64 start = cpuNow();
                             search.pageArrived(page, status);
                             m_samplesNs.push_back(cpuNow() - start);
                         });
    }
    double worstMs() const { return double(*std::max_element(m_samplesNs.begin(), m_samplesNs.end())) / 1e6; }
    double medianMs() const {
        std::vector<qint64> sorted = m_samplesNs;
        std::sort(sorted.begin(), sorted.end());
        return double(sorted[sorted.size() / 2]) / 1e6;
    }

private:
    static qint64 cpuNow() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    std::vector<qint64> m_samplesNs;
};

// Makes the history file impossible to replace: read-only for anyone, and for root (who ignores that)
// no file may grow beyond what it is now, as on a full disk.
class UnwritableHistory {
public:
    explicit UnwritableHistory(const QString &path)
        : m_path(path.toLocal8Bit()), m_folder(QFileInfo(path).absolutePath().toLocal8Bit()) {
        ::chmod(m_path.constData(), 0444);
        ::chmod(m_folder.constData(), 0555);
        if (::geteuid() == 0)
            m_full.emplace(rlim_t(QFileInfo(path).size()));
    }
    ~UnwritableHistory() {
        m_full.reset();
        ::chmod(m_folder.constData(), 0755);
        ::chmod(m_path.constData(), 0644);
    }

private:
    QByteArray m_path, m_folder;
    std::optional<FileSizeLimit> m_full;
};

QByteArray page(const std::vector<Item> &items, int pageCount = 1) {
    PageOptions options;
    options.pageCount = pageCount;
    return QByteArray::fromStdString(ResultPage(items, options));
}

} // namespace

class SearchFaultsTest : public QObject, WindowHarness {
    Q_OBJECT

private slots:
    void init() { reset(); }

    void longSearchLosesNothing() {
        const QString seller = QStringLiteral("小店A");
        std::map<int, QString> sellerAt;
        for (const int p : {3, 12, 25, 31, 47, 50, 66, 78, 91, 100})
            sellerAt[(p - 1) * 40 + (p * 7) % 40 + 1] = seller;
        FakeMarketplace server(ServePages(SearchPages(100, sellerAt)));
        auto form = makeForm(server.host());

        HandlerClock clock(*form);
        click(*form, "btn1");
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"), 120000);

        const ResultTable &table = form->table();
        QCOMPARE(table.rowCount(), 4000);
        for (int row = 0; row < table.rowCount(); ++row)
            QCOMPARE(table.isSellers(row), sellerAt.count(row + 1) == 1);
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 %1（最佳 %2）")
                                                   .arg(sellerAt.rbegin()->first)
                                                   .arg(sellerAt.begin()->first));
        QCOMPARE(server.requestCount(), size_t(100));

        const QList<QByteArray> lines = historyFile().split('\n');
        QCOMPARE(lines.size(), 11); // ten lines ended by CR LF
        int i = 0;
        for (const auto &[rank, nick] : sellerAt) {
            const int pageNumber = (rank - 1) / 40 + 1;
            QVERIFY2(
                lines[i].contains(ToGbk(QStringLiteral("[%1] 第 %2 页|Time:").arg(rank).arg(pageNumber))),
                lines[i].constData());
            ++i;
        }
        qInfo("page handler over 100 pages: median %.2f ms, longest %.2f ms", clock.medianMs(),
              clock.worstMs());
        // The bound is generous so that a sanitizer build still passes; the figure above is what matters.
        QVERIFY(clock.worstMs() < 1000);
    }

    void windowAndTwoScheduledRunsShareOneHistory() {
        // Ten pages with the seller on four ranks of each: forty lines from each of the three writers.
        std::map<int, QString> sellerAt;
        for (int page = 0; page < 10; ++page)
            for (const int offset : {3, 11, 25, 38})
                sellerAt[page * 40 + offset] = QStringLiteral("小店A");
        FakeMarketplace server(ServePages(SearchPages(10, sellerAt)));
        auto form = makeForm(server.host());
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const char *keyword : {"cronB", "cronC"}) {
            auto run = std::make_unique<QProcess>();
            run->start(QStringLiteral(SHOPRANK_CLI),
                       {u"--host"_s, QString::fromStdString(server.host()), u"--seller"_s, u"小店A"_s,
                        u"--history"_s, historyPath(), QString::fromLatin1(keyword)});
            runs.push_back(std::move(run));
        }
        click(*form, "btn1");
        for (auto &run : runs) {
            QVERIFY(run->waitForFinished(60000));
            QCOMPARE(run->exitCode(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"), 60000);

        const QByteArray bytes = historyFile();
        const QStringList lines = FromGbk(View(bytes)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 120);
        QCOMPARE(bytes.count("\r\n"), 120); // CR LF after each line, and no other break
        QCOMPARE(bytes.count('\n'), 120);
        QCOMPARE(bytes.count('\r'), 120);
        const QRegularExpression whole(
            u"^小店A-普通搜索\"(丁字裤|cronB|cronC)\"的排名是\\[\\d+\\] 第 \\d+ 页\\|Time:.+$"_s);
        std::map<QString, int> perWriter;
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = whole.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            ++perWriter[match.captured(1)];
        }
        QCOMPARE(perWriter, (std::map<QString, int>{{u"丁字裤"_s, 40}, {u"cronB"_s, 40}, {u"cronC"_s, 40}}));
        // The window's list shows the file as it stood after its last change.
        QVERIFY(form->history().rowCount() >= 40);
        // The rank database beside it holds all three searches whole: ten pages, forty ranks of the seller.
        auto store = RankStore::openSqlite(folder->filePath(u"shoprank.sqlite"_s));
        QVERIFY(store.ok());
        for (const QString &keyword : {u"丁字裤"_s, u"cronB"_s, u"cronC"_s}) {
            const auto trend =
                store->series().trend(Check(Keyword(keyword), Seller(u"小店A"_s), Mode::Normal));
            QVERIFY(trend);
            QCOMPARE(trend->searches.size(), std::size_t(1));
            QCOMPARE(trend->searches[0].end, SearchEnd::LastPage);
            QCOMPARE(trend->searches[0].pagesRead, 10);
            QCOMPARE(trend->searches[0].ranks.size(), std::size_t(40));
        }
    }

    void aPageDroppedTwiceIsFetchedOnTheThirdAttempt() {
        const QString seller = QStringLiteral("小店A");
        const auto pages = SearchPages(3, {{5, seller}, {47, seller}, {118, seller}});
        std::atomic<int> page2Asked{0};
        HttpReply dropped;
        dropped.kind = HttpReply::Kind::CloseAtOnce;
        FakeMarketplace server([&](const HttpRequest &r) {
            if (r.query("s") == std::optional<std::string>("40") && ++page2Asked <= 2)
                return dropped;
            return ServePages(pages)(r);
        });
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(page2Asked.load(), 3);
        QCOMPARE(form->table().rowCount(), 120);
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 118（最佳 5）"));
        QCOMPARE(historyFile().count("\r\n"), 3);
        QVERIFY(messages.isEmpty());
    }

    void aPageThatIsAlwaysDroppedEndsTheSearchAfterThreeAttempts() {
        const auto pages = SearchPages(3);
        std::atomic<int> page2Asked{0};
        HttpReply dropped;
        dropped.kind = HttpReply::Kind::CloseAtOnce;
        FakeMarketplace server([&](const HttpRequest &r) {
            if (r.query("s") == std::optional<std::string>("40")) {
                ++page2Asked;
                return dropped;
            }
            return ServePages(pages)(r);
        });
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(messages, QStringList{u"error\n服务器没有返回内容"_s});
        QCOMPARE(page2Asked.load(), 3);
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索失败"));
        QCOMPARE(form->table().rowCount(), 40); // the rows of page 1 stay
        QVERIFY(idle(*form));
    }

    void serverDiesMidSearch() {
        const QString seller = QStringLiteral("小店A");
        auto server =
            std::make_unique<FakeMarketplace>(ServePages(SearchPages(5, {{3, seller}, {45, seller}})));
        auto form = makeForm(server->host());
        click(*form, "btn1");
        QTRY_VERIFY(form->table().rowCount() >= 80);
        server.reset(); // gone: the next page's connection is refused, and stays refused
        QTRY_COMPARE(messages, QStringList{u"error\n连接被拒绝"_s});
        QCOMPARE(historyFile().count("\r\n"), 2);
        QVERIFY(idle(*form));
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索失败"));
        QCOMPARE(form->table().rowCount(), 80);
    }

    void pagesThatAreNotResultPages_data() {
        QTest::addColumn<QByteArray>("body");
        // Empty: the marketplace's page for a keyword without results; else what the page is said to be.
        QTest::addColumn<QString>("said");
        std::mt19937 random(5);
        QByteArray garbage(qsizetype(20) * 1024 * 1024, Qt::Uninitialized);
        for (char &c : garbage)
            c = char(random());
        QTest::newRow("20 MB of garbage") << garbage << u"页面格式已变：淘宝改了页面"_s;
        QTest::newRow("login page") << QByteArray::fromStdString(LoginPage())
                                    << u"需要登录：请到“我的关键词 → 登录淘宝…”用手机扫码重新登录"_s;
        QTest::newRow("no results") << QByteArray::fromStdString(NoResultsPage()) << QString();
        // A page that shows a result list the layout cannot read is a changed page, never a keyword
        // without results: the list's opener changed, the items and the page count are still there.
        QByteArray changed = page({MakeItem(1), MakeItem(2)});
        changed.replace("<ul class=\"list-view hlisting sell \">", "<ul class=\"list-view grid\">");
        QTest::newRow("list opener changed") << changed << u"页面格式已变：淘宝改了页面"_s;
        // The page count before a NUL, the list after it: the count shows there is a list.
        QByteArray hidden = page({MakeItem(1), MakeItem(2)});
        hidden.insert(hidden.indexOf("<ul class="), '\0');
        QTest::newRow("NUL before the result block") << hidden << u"页面格式已变：淘宝改了页面"_s;
        // More items than a page holds: a layout that does not fit the page.
        std::vector<Item> many;
        for (int n = 1; n <= 501; ++n)
            many.push_back(MakeItem(n));
        QTest::newRow("501 items") << page(many) << u"页面格式已变：淘宝改了页面"_s;
    }
    void pagesThatAreNotResultPages() {
        QFETCH(QByteArray, body);
        QFETCH(QString, said);
        FakeMarketplace server([&](const HttpRequest &) { return HttpReply::ok(body.toStdString()); });
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 20000);
        QVERIFY(idle(*form));
        QCOMPARE(form->table().rowCount(), 0);
        const QStringList kept = QDir(folder->filePath(u"pages"_s)).entryList(QDir::Files);
        if (said.isEmpty()) {
            QCOMPARE(messages[0], u"关键词错误，搜索停止！"_s);
            QVERIFY(kept.isEmpty());
            return;
        }
        // Not a result page at all: no verdict on the keyword, but what the page is, what to do, and where
        // it was kept.
        QVERIFY2(messages[0].startsWith(said), qPrintable(messages[0]));
        QCOMPARE(kept.size(), 1);
        QVERIFY(messages[0].contains(kept[0]));
        QFile saved(folder->filePath(u"pages/"_s + kept[0]));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body); // byte for byte
    }

    void aNotFoundThatRestsOnUnreadablePagesSaysSo() {
        // Page 2's items have lost their nicks and links, as after a change of the marketplace's markup.
        std::vector<std::string> pages = SearchPages(3);
        std::vector<Item> unreadable;
        for (int n = 41; n <= 80; ++n) {
            Item item = MakeItem(n);
            item.nick.clear();
            item.link.clear();
            unreadable.push_back(item);
        }
        pages[1] = ResultPage(unreadable, PageOptions{3, {}, 0});
        FakeMarketplace server(ServePages(pages));
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(form->panelText(Panel::Rank), u"目前没有搜索到你的排名（第 2 页无法完整识别）"_s);
        // The rows are taken as ever: items without a link repeat each other's (empty) link, so page 2 adds
        // one row.
        QCOMPARE(form->table().rowCount(), 81);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
        QCOMPARE(historyFile(), QByteArray());
        QCOMPARE(QDir(folder->filePath(u"pages"_s)).entryList(QDir::Files).size(), 1);
        auto store = RankStore::openSqlite(folder->filePath(u"shoprank.sqlite"_s));
        QVERIFY(store.ok());
        const auto trend =
            store->series().trend(Check(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal));
        QCOMPARE(trend->searches.size(), std::size_t(1));
        QVERIFY(trend->searches[0].uncertain());
        QCOMPARE(trend->searches[0].suspectPages, 1);
    }

    void resultBlockWithTheMostItemsAPageHolds() {
        std::vector<Item> items;
        for (int n = 1; n <= 500; ++n)
            items.push_back(MakeItem(n, n == 499 ? QStringLiteral("小店A") : QStringLiteral("别家")));
        const std::string body = page(items).toStdString();
        FakeMarketplace server([&](const HttpRequest &) { return HttpReply::ok(body); });
        auto form = makeForm(server.host());
        HandlerClock clock(*form);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(form->table().rowCount(), 500);
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 499"));
        qInfo("handling a page of 500 items: %.2f ms", clock.worstMs());
        QVERIFY(clock.worstMs() < 1000);
    }

    void historyBecomesUnwritableMidSearch() {
        const QString seller = QStringLiteral("小店A");
        const auto pages = SearchPages(3, {{2, seller}, {50, seller}, {51, seller}, {100, seller}});
        // Page 2 waits until the test has taken the file away.
        std::atomic<bool> gate{false};
        FakeMarketplace server([&](const HttpRequest &r) {
            while (r.query("s") && !gate)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return ServePages(pages)(r);
        });
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->table().rowCount(), 40);
        const QByteArray before = historyFile();
        QCOMPARE(before.count("\r\n"), 1);
        {
            UnwritableHistory locked(historyPath());
            gate = true;
            QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
            // Told once for the history file and once for the rank database beside it, not once per line.
            QCOMPARE(messages.size(), 2);
            QVERIFY(messages[0].contains(QStringLiteral("history.txt")));
            QVERIFY(messages[1].contains(QStringLiteral("shoprank.sqlite")));
            QCOMPARE(form->history().rowCount(), 4);
            QCOMPARE(historyFile(), before);
        }
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 100（最佳 2）"));
        QVERIFY(idle(*form));
    }

    void stopInEveryState() {
        const auto pages = SearchPages(3);
        std::atomic<int> delayMs{0};
        std::atomic<bool> broken{false};
        HttpReply closed;
        closed.kind = HttpReply::Kind::CloseAtOnce;
        FakeMarketplace server([&](const HttpRequest &r) {
            if (broken)
                return closed;
            HttpReply reply = ServePages(pages)(r);
            reply.delayMs = delayMs;
            return reply;
        });
        auto form = makeForm(server.host());
        auto *btn1 = child<QPushButton>(*form, "btn1");
        auto searchRunsToTheEnd = [&] {
            delayMs = 0;
            broken = false;
            click(*form, "btn1");
            QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
            QCOMPARE(form->table().rowCount(), 120);
        };

        // Idle: the button is Query.
        searchRunsToTheEnd();

        // Fetching: Stop ends the search at once; the page on its way is not shown.
        delayMs = 300;
        click(*form, "btn1");
        QTRY_COMPARE(server.requestCount(), size_t(4));
        click(*form, "btn1");
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("用户终止"));
        QVERIFY(idle(*form));
        QCOMPARE(form->table().rowCount(), 0);
        QTest::qWait(400);
        QCOMPARE(form->table().rowCount(), 0);
        searchRunsToTheEnd();

        // Waiting between two pages: no further page is asked for.
        delayMs = 0;
        const size_t before = server.requestCount();
        QMetaObject::Connection once = connect(&form->table(), &QAbstractItemModel::rowsInserted, this, [&] {
            QObject::disconnect(once);
            QTimer::singleShot(30, btn1, [btn1] { btn1->click(); }); // before the 100 ms page timer
        });
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("用户终止"));
        QTest::qWait(200);
        QCOMPARE(server.requestCount() - before, size_t(1));
        QCOMPARE(form->table().rowCount(), 40);
        QVERIFY(idle(*form));

        // Waiting to ask again for a page that failed: Stop ends the search, and no box follows.
        broken = true;
        click(*form, "btn1");
        QTRY_VERIFY(form->panelText(Panel::Progress).startsWith(QStringLiteral("重试第 1 页")));
        click(*form, "btn1");
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("用户终止"));
        QVERIFY(idle(*form));
        QTest::qWait(300);
        QVERIFY(messages.isEmpty());
        searchRunsToTheEnd();
    }
};

QTEST_MAIN(SearchFaultsTest)
#include "SearchFaultsTest.moc"
