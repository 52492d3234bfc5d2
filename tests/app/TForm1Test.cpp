// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, offscreen, searching the loopback marketplace.

#include "app/TForm1.h"
#include "gbk/Gbk.h"
#include "i18n/Translations.h"
#include "overview/OverviewWindow.h"
#include "store/RankStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"
#include "tests/support/WindowHarness.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace shoprank;
using namespace shoprank::test;

// Stands in for the desktop's browser: remembers what the program asked to open.
using namespace Qt::StringLiterals;

// QDesktopServices reaches the handler by its slot name through the meta-object system, so
// Q_OBJECT and the slot open with one QUrl argument must both stay. A renamed slot would still
// compile and fail only at run time.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the calls, duplicates included, so a test can compare the whole list
    // and also prove that nothing else was opened.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Qt Test runs each private slot as a test of its own, with init before it. Most tests follow one
// path: a FakeMarketplace is given a handler, a form is pointed at its host, widgets are clicked
// by object name, and QTRY macros spin the event loop until a status panel or request count shows
// the result. What the window says arrives in messages, what it opens in browser, and its files
// lie in folder.
class TForm1Test : public QObject, WindowHarness {
    Q_OBJECT

    UrlRecorder browser;

    // Hides the harness's function of the same name, hence the qualified call. The form talks to
    // server.host(), so tests declare the server before the form: locals are destroyed in reverse
    // order, and the window goes first.
    std::unique_ptr<TForm1> makeForm(const FakeMarketplace &server) {
        return WindowHarness::makeForm(server.host());
    }

private slots:
    // Registered once for the whole run. The file scheme is needed as well, because the history
    // button opens a local file through the same service.
    void initTestCase() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    }
    // setUrlHandler does not take ownership of the receiver, so the schemes are released while
    // browser still exists.
    void cleanupTestCase() {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Runs before each test and before each data row. The URL handlers stay registered between
    // tests, so the recorded list has to be emptied here or one test would see another's
    // addresses.
    void init() {
        reset();
        browser.opened.clear();
    }

    void layoutStartsClassicAndEveryControlInPlace() {
        FakeMarketplace server;
        auto form = makeForm(server);
        // The classic size at the first start, and never smaller.
        QCOMPARE(form->size(), QSize(824, 692));
        QCOMPARE(form->minimumSize(), QSize(824, 692));
        QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

        // Geometry is relative to the parent widget. The parts join without gaps: pnl2 starts at 2
        // + 130 = 132 and lst1 at 132 + 293 = 425, while downwards 114 + 542 = 656, 656 + 17 = 673
        // and 673 + 19 = 692, the window's height.
        const struct {
            const char *name;
            QRect geometry;
        } places[] = {
            {"pnl1", {0, 0, 824, 114}},   {"pnl3", {2, 2, 130, 110}},  {"img1", {1, 1, 128, 108}},
            {"pnl2", {132, 2, 293, 110}}, {"edt2", {52, 7, 121, 20}},  {"chk1", {182, 9, 69, 17}},
            {"edt1", {52, 40, 201, 20}},  {"btn1", {6, 72, 60, 21}},   {"btn2", {80, 72, 60, 21}},
            {"btn3", {152, 72, 60, 21}},  {"btn4", {224, 72, 60, 21}}, {"lst1", {425, 2, 397, 110}},
            {"lv1", {0, 114, 824, 542}},  {"pb1", {0, 656, 824, 17}},  {"stat1", {0, 673, 824, 19}},
        };
        for (const auto &p : places)
            QCOMPARE(child<QWidget>(*form, p.name)->geometry(), p.geometry);
        // For the two labels only the position is fixed here; their size is left open.
        QCOMPARE(child<QLabel>(*form, "lbl4")->pos(), QPoint(8, 11));
        QCOMPARE(child<QLabel>(*form, "lbl5")->pos(), QPoint(8, 44));

        QCOMPARE(child<QLabel>(*form, "lbl4")->text(), QStringLiteral("用户名："));
        QCOMPARE(child<QLabel>(*form, "lbl5")->text(), QStringLiteral("关键字："));
        // Many later tests click btn1 without typing anything and lean on these two start values:
        // this keyword goes into the request, and 小店A is the seller looked for in the results.
        QCOMPARE(child<QLineEdit>(*form, "edt1")->text(), QStringLiteral("丁字裤"));
        QCOMPARE(child<QLineEdit>(*form, "edt2")->text(), QStringLiteral("小店A"));
        QCOMPARE(child<QCheckBox>(*form, "chk1")->text(), QStringLiteral("人气宝贝"));
        QVERIFY(!child<QCheckBox>(*form, "chk1")->isChecked());
        QCOMPARE(child<QPushButton>(*form, "btn1")->text(), QStringLiteral("查询"));
        QCOMPARE(child<QPushButton>(*form, "btn2")->text(), QStringLiteral("历史"));
        QCOMPARE(child<QPushButton>(*form, "btn3")->text(), QStringLiteral("关闭"));
        QCOMPARE(child<QPushButton>(*form, "btn4")->text(), QStringLiteral("反馈"));
        QVERIFY(!child<QLabel>(*form, "img1")->pixmap().isNull());
        auto *pb1 = child<QProgressBar>(*form, "pb1");
        QCOMPARE(pb1->minimum(), 0);
        QCOMPARE(pb1->maximum(), 100);
        QCOMPARE(pb1->value(), 0);

        // Each panel at least its classic width, and every text in it whole.
        const int widths[4] = {100, 120, 120, 50};
        // Running sum of the panel widths: each panel must begin exactly where the one before it
        // ends. At the least widths the four would start at 0, 100, 220 and 340; a wider text
        // pushes the later ones to the right.
        int left = 0;
        for (int i = 0; i < 4; ++i) {
            auto *panel = form->findChild<QLabel *>(QStringLiteral("stat1Panel%1").arg(i));
            QVERIFY(panel->width() >= widths[i]);
            QVERIFY(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
            QCOMPARE(panel->x(), left);
            left += panel->width();
        }
        QCOMPARE(form->panelText(Panel::PageTotal), QStringLiteral("准备搜索"));
        QCOMPARE(form->panelText(Panel::Progress), QString());
        QCOMPARE(form->panelText(Panel::Rank), QString());
        QCOMPARE(form->panelText(Panel::Notice), QStringLiteral("ShopRank"));

        // Tab walks the table, then the inputs and buttons in their order, then the history list and
        // 我的关键词.
        const char *order[] = {"btn1", "edt1", "edt2", "chk1", "phone", "btn2",
                               "btn3", "btn4", "lst1", "btn5", "lv1"};
        // The walk starts at the table and the table is also the last expected name, so the test
        // proves that the chain closes into a ring as well as its order.
        QWidget *at = child<QTableView>(*form, "lv1");
        for (const char *name : order) {
            at = at->nextInFocusChain();
            // The focus chain also holds widgets that Tab passes over, such as labels and hidden
            // buttons, and unnamed inner widgets. Without this skip the names would not line up
            // with the list.
            while (at->focusPolicy() == Qt::NoFocus || !at->isVisible() || at->objectName().isEmpty())
                at = at->nextInFocusChain();
            QCOMPARE(at->objectName(), QString::fromLatin1(name));
        }

        // Enlarged, the history list and the table take the room; the inputs keep their places.
        form->resize(1024, 800);
        // The window grew by 200 in width and 108 in height. lst1 takes the width (397 + 200 =
        // 597), lv1 takes both (542 + 108 = 650), and pb1 and stat1 keep their heights and move
        // down by 108.
        const struct {
            const char *name;
            QRect geometry;
        } grown[] = {
            {"pnl1", {0, 0, 1024, 114}},  {"pnl2", {132, 2, 293, 110}}, {"lst1", {425, 2, 597, 110}},
            {"lv1", {0, 114, 1024, 650}}, {"pb1", {0, 764, 1024, 17}},  {"stat1", {0, 781, 1024, 19}},
        };
        for (const auto &p : grown)
            QCOMPARE(child<QWidget>(*form, p.name)->geometry(), p.geometry);
        // QRect::right() is left + width - 1, so 1023 is the last pixel column of a width of 1024:
        // the button stays at the right edge.
        QCOMPARE(child<QPushButton>(*form, "btn5")->geometry().right(), 1023);
    }

    void captionNamesTheProgramAndItsVersion() {
        FakeMarketplace server;
        auto form = makeForm(server);
        // The test program carries no version of its own.
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("宝贝排名查询 ShopRank (www.shoprank.example)：0.0.0.0"));
    }

    // The feedback button and the logo lead to the same address, so the expected list holds it
    // twice; a single entry would mean that one of them did nothing.
    void closeFeedbackAndLogo() {
        FakeMarketplace server;
        auto form = makeForm(server);
        click(*form, "btn4");
        QTest::mouseClick(child<QLabel>(*form, "img1"), Qt::LeftButton);
        QCOMPARE(browser.opened, (QList<QUrl>{QUrl(u"http://www.shoprank.example/?z"_s),
                                              QUrl(u"http://www.shoprank.example/?z"_s)}));
        click(*form, "btn3");
        // Closing only hides the window here. The object still belongs to the unique_ptr, so it
        // may be asked after the click.
        QVERIFY(!form->isVisible());
    }

    void aPageThatCannotBeOpenedIsSaidSo() {
        // No browser: the desktop cannot open the address (the offscreen platform has no service for it).
        QDesktopServices::unsetUrlHandler(u"http"_s);
        FakeMarketplace server;
        auto form = makeForm(server);
        click(*form, "btn4");
        // The handler goes back before the first check, because a failing QCOMPARE returns from
        // the function at once and would leave the following tests without a recorder.
        QDesktopServices::setUrlHandler(u"http"_s, &browser, "open");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u"无法打开 \"http://www.shoprank.example/?z\""_s),
                 qPrintable(messages[0]));
        // 历史 before any rank was found: there is no file to open yet, and the user hears where it will be.
        click(*form, "btn2");
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[1].contains(u"还没有历史文件"_s));
        // Neither click may reach the recorder: the first ran while no http handler was set, and
        // the second had no file to show.
        QVERIFY(browser.opened.isEmpty());
    }

    void enterInEitherBoxStartsASearchAndStatusTextsAreWhole() {
        FakeMarketplace server(ServePages(SearchPages(2)));
        auto form = makeForm(server);
        // Key_Return is the main keyboard's key and Key_Enter, used below for the other box, the
        // keypad's. Between them both keys and both boxes are covered.
        QTest::keyClick(child<QLineEdit>(*form, "edt1"), Qt::Key_Return);
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(server.requestCount(), size_t(2));
        auto *rank = form->findChild<QLabel *>(u"stat1Panel2"_s);
        QCOMPARE(rank->text(), u"目前没有搜索到你的排名"_s);
        QVERIFY(rank->contentsRect().width() >= rank->fontMetrics().horizontalAdvance(rank->text()));
        QTest::keyClick(child<QLineEdit>(*form, "edt2"), Qt::Key_Enter);
        // The count runs on over the server's life: two pages for the first search and two for the
        // second make four.
        QTRY_COMPARE(server.requestCount(), size_t(4));
    }

    // Chinese whatever the system's language, Qt's own buttons too, unless shoprank.conf says otherwise;
    // every window opened from it then speaks the same.
    void theWindowSpeaksTheLanguageTheSettingsChoose_data() {
        // Qt Test pairs this function with the test of the same name without _data, and runs that
        // test once per row.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("overview");
        QTest::newRow("none") << QByteArray() << u"查询"_s << u"确定"_s << u"我的关键词"_s;
        QTest::newRow("en") << QByteArray("language=en\n") << u"Query"_s << u"OK"_s << u"My keywords"_s;
        // Has blanks around the equals sign where the row before has none: both spellings have to
        // be understood.
        QTest::newRow("zh_CN") << QByteArray("language = zh_CN\n") << u"查询"_s << u"确定"_s
                               << u"我的关键词"_s;
    }
    void theWindowSpeaksTheLanguageTheSettingsChoose() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, query);
        // The file must be in the folder before the form is built. The row without settings writes
        // none, so it tests the default and not an empty file. Leaving the block closes conf,
        // which flushes the text to disk.
        if (!settings.isEmpty()) {
            QFile conf(folder->filePath(u"shoprank.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write(settings) == settings.size());
        }
        FakeMarketplace server(ServePages(SearchPages(1)));
        auto form = makeForm(server);
        QCOMPARE(child<QPushButton>(*form, "btn1")->text(), query);
        // This is the translation context Qt uses for its standard buttons. Asking for it while
        // the form lives shows that Qt's own texts follow the chosen language, not just the
        // program's. QTEST compares with the data column of the given name.
        QTEST(QCoreApplication::translate("QPlatformTheme", "OK"), "ok");
        click(*form, "btn5");
        // The pointer is tested first, because the overview may not exist yet when the polling
        // begins.
        QTRY_VERIFY(form->overview() && form->overview()->isVisible());
        QTEST(form->overview()->windowTitle(), "overview");
        // This is the unique_ptr's reset and destroys the window; the bare reset() below is the
        // one init calls too. The old window has to be gone before its folder is replaced.
        form.reset();
        // The next window, of a folder that sets no language, is Chinese again.
        reset();
        auto chinese = makeForm(server);
        QCOMPARE(child<QPushButton>(*chinese, "btn1")->text(), u"查询"_s);
    }

    void onePageSearch() {
        FakeMarketplace server(ServePages(SearchPages(1)));
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(form->panelText(Panel::PageTotal), QStringLiteral("共有 1 页"));
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("目前没有搜索到你的排名"));
        QVERIFY(idle(*form));
        QVERIFY(messages.isEmpty());
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(1));
        // Three characters give six GBK bytes, each percent-encoded: 丁 is B6 A1, 字 is D7 D6 and 裤
        // is BF E3. In UTF-8 there would be nine. A normal search sends neither tab nor, for its
        // first page, s.
        QCOMPARE(requests[0].requestLine, std::string("GET /search?q=%B6%A1%D7%D6%BF%E3 HTTP/1.0"));
        QCOMPARE(requests[0].header("User-Agent"), std::string("UtilMind HTTPGet"));
        QCOMPARE(requests[0].header("Accept"), std::string("*/*"));
        QCOMPARE(requests[0].header("Host"), server.host());
    }

    void threePageSearch() {
        FakeMarketplace server(ServePages(SearchPages(3)));
        auto form = makeForm(server);
        click(*form, "btn1");
        // Checked straight after the click, with no waiting: the switch to the running state has
        // to happen inside the click handler. The mode box is locked and btn1 turns into the Stop
        // button until the search ends.
        QVERIFY(!child<QCheckBox>(*form, "chk1")->isEnabled());
        QCOMPARE(child<QPushButton>(*form, "btn1")->text(), QStringLiteral("停止"));
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QCOMPARE(form->panelText(Panel::PageTotal), QStringLiteral("共有 3 页"));
        auto *pb1 = child<QProgressBar>(*form, "pb1");
        // The bar counts pages during a search, so its maximum moves from the initial 100 to the
        // page count.
        QCOMPARE(pb1->maximum(), 3);
        QCOMPARE(pb1->value(), 3);
        QVERIFY(idle(*form));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(3));
        // s is the number of items to skip, 40 to a page: page 2 asks for 40 and page 3 for 80.
        // The first page leaves the parameter out altogether instead of sending 0.
        QCOMPARE(requests[0].query("s"), std::optional<std::string>());
        QCOMPARE(requests[1].query("s"), std::optional<std::string>("40"));
        QCOMPARE(requests[2].query("s"), std::optional<std::string>("80"));
    }

    void aKeywordTypedDuringASearchIsForTheNextOne() {
        // Page 1 takes a while: the seller types another keyword meanwhile.
        const auto pages = SearchPages(3, {{50, u"小店A"_s}});
        const auto serve = ServePages(pages);
        FakeMarketplace server([&serve](const HttpRequest &request) {
            HttpReply reply = serve(request);
            // Only the first page has no s parameter, so only that reply is held back; this keeps
            // the search running while the test edits the box.
            if (!request.query("s"))
                reply.delayMs = 300;
            return reply;
        });
        auto form = makeForm(server);
        click(*form, "btn1");
        // The edit must come after the search has taken its keyword and before page 2 is
        // requested. Waiting for the first request marks that moment.
        QTRY_COMPARE(server.requestCount(), size_t(1));
        child<QLineEdit>(*form, "edt1")->setText(u"连衣裙"_s);
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        // Every page asked for the keyword the search started with, and every rank is kept under it.
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(3));
        for (const auto &r : requests)
            QCOMPARE(r.query("q"), std::optional<std::string>(Gbk(u"丁字裤"_s)));
        // Rank 50 lies on page 2, since ranks 41 to 80 do: (50 - 1) / 40 + 1 = 2 in whole numbers.
        QVERIFY(historyFile().contains(ToGbk(u"小店A-普通搜索\"丁字裤\"的排名是[50] 第 2 页"_s)));
        QVERIFY(!historyFile().contains(ToGbk(u"连衣裙"_s)));
        const auto seen = form->tracker().store()->moves().checksSeen();
        QVERIFY(seen);
        QCOMPARE(seen->size(), std::size_t(1));
        QCOMPARE(seen->front().check.keyword(), u"丁字裤"_s);
        // The next search is the new keyword's.
        click(*form, "btn1");
        QTRY_COMPARE(server.requestCount(), size_t(4));
        // The first search used indexes 0 to 2, so index 3 is the first request of the second
        // search. The test does not wait for that search to end.
        QCOMPARE(server.requests()[3].query("q"), std::optional<std::string>(Gbk(u"连衣裙"_s)));
    }

    void keywordWithBlankAndAmpersandInPopularMode() {
        FakeMarketplace server(ServePages(SearchPages(2)));
        auto form = makeForm(server);
        child<QLineEdit>(*form, "edt1")->setText(QStringLiteral("红 裙&子"));
        child<QCheckBox>(*form, "chk1")->setChecked(true);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(2));
        for (const auto &r : requests) {
            QCOMPARE(r.query("q"), std::optional<std::string>(Gbk(QStringLiteral("红 裙&子"))));
            QCOMPARE(r.query("tab"), std::optional<std::string>("coefp"));
        }
        // query() gives the decoded value, so the raw target is checked as well. The blank must
        // travel as %20 and the ampersand as %26; a bare ampersand would end q early and start
        // another parameter.
        QVERIFY(requests[0].target.find("%BA%EC%20%C8%B9%26%D7%D3") != std::string::npos);
    }

    // Keyword and user name are written into the history file, which holds one entry per line; a
    // line break in either box would split an entry in two.
    void controlCharactersNeverGetIntoTheBoxes() {
        FakeMarketplace server;
        auto form = makeForm(server);
        auto *edt1 = child<QLineEdit>(*form, "edt1");
        auto *edt2 = child<QLineEdit>(*form, "edt2");
        // Pasted: the line break and the tab go, the rest stays in its order.
        QGuiApplication::clipboard()->setText(u"红\r\n裙\t子"_s);
        edt1->clear();
        edt1->setFocus();
        edt1->paste();
        QCOMPARE(edt1->text(), u"红裙子"_s);
        // Set by a program; a typed control key inserts nothing in a line edit anyway.
        edt2->setText(u"小店\nA\u2028"_s);
        // U+2028, the Unicode line separator, is removed along with the plain newline, not only
        // the ASCII control characters.
        QCOMPARE(edt2->text(), u"小店A"_s);
    }

    void aKeywordGbkCannotHoldIsRefusedWithItsCharacters() {
        FakeMarketplace server(ServePages(SearchPages(1)));
        auto form = makeForm(server);
        child<QLineEdit>(*form, "edt1")->setText(u"裙子😀€"_s);
        click(*form, "btn1");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(u"😀"_s), qPrintable(messages[0]));
        // The message names just what cannot be encoded. 裙 has a GBK code, so it must not be
        // listed.
        QVERIFY(!messages[0].contains(u"裙"_s));
        QVERIFY(idle(*form));
        // A request sent by mistake would need a moment to arrive; without the pause a count of
        // zero would prove little.
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), size_t(0));
    }

    void aBlankOrOverlongKeywordIsNotSearched() {
        FakeMarketplace server(ServePages(SearchPages(1)));
        auto form = makeForm(server);
        // Each case has one fault, so the message expected is unambiguous. Three blanks count as
        // empty, and 101 characters is the first length above the limit of 100, which holds for
        // the keyword and the user name alike.
        const struct {
            QString keyword;
            QString nick;
            QString said;
        } cases[] = {
            {QString(), u"小店A"_s, u"无法查询：关键字为空。"_s},
            {u"   "_s, u"小店A"_s, u"无法查询：关键字为空。"_s},
            {QString(101, u'裙'), u"小店A"_s, u"无法查询：关键字超过 100 个字（101）。"_s},
            {u"裙子"_s, QString(101, u'店'), u"无法查询：用户名超过 100 个字（101）。"_s},
        };
        for (const auto &c : cases) {
            // Emptied for each case, so that the comparison below proves exactly one message per
            // refused click.
            messages.clear();
            child<QLineEdit>(*form, "edt1")->setText(c.keyword);
            child<QLineEdit>(*form, "edt2")->setText(c.nick);
            click(*form, "btn1");
            QCOMPARE(messages, QStringList{c.said});
            QVERIFY(idle(*form));
        }
        QTest::qWait(100);
        QCOMPARE(server.requestCount(), size_t(0));
        // A refused search leaves no trace on disk either: the history file is not even created.
        QVERIFY(!QFile::exists(historyPath()));
        // An empty nick is a search for the list alone.
        child<QLineEdit>(*form, "edt1")->setText(u"裙子"_s);
        // Unlike the keyword, the user name may be empty. The search then runs to its normal end.
        child<QLineEdit>(*form, "edt2")->clear();
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
    }

    void pageWithoutResultsEndsWithTheKeywordMessage() {
        FakeMarketplace server([](const HttpRequest &) { return HttpReply::ok(NoResultsPage()); });
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(messages, QStringList{QStringLiteral("关键词错误，搜索停止！")});
        // A page without results still counts as a completed search, so the panel shows the normal
        // end text beside the message.
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        QVERIFY(idle(*form));
    }

    void pageCountThatIsNoNumber() {
        // A search that found the seller at 3 before; now a page whose count is no number, with the seller
        // at 11 on it.
        FakeMarketplace server(ServePages(SearchPages(1, {{3, u"小店A"_s}})));
        auto form = makeForm(server);
        click(*form, "btn1");
        // The first search has to be over, since a click on btn1 while it runs would stop it
        // instead of starting the second.
        QTRY_VERIFY(idle(*form));
        PageOptions options;
        options.pageCountText = "x9";
        std::vector<Item> items;
        for (int n = 1; n <= 40; ++n)
            items.push_back(MakeItem(n, n == 11 ? u"小店A"_s : u"别家店铺"_s));
        const std::string page = ResultPage(items, options);
        server.setHandler([&](const HttpRequest &) { return HttpReply::ok(page); });
        click(*form, "btn1");
        QTRY_COMPARE(messages, QStringList{QStringLiteral("' x9' is not a valid integer value")});
        // It did not end normally: the panel says how it ended, and there is no change to tell.
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("页数无法识别"));
        // The panel shows neither the 11 on this page nor a comparison with the earlier 3: when
        // the page count cannot be read, the seller's place on that page is not reported.
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("目前没有搜索到你的排名"));
        QVERIFY(idle(*form));
    }

    void stopWhileAPageIsOnItsWay() {
        // The server never answers: Stop must not wait for it.
        FakeMarketplace server([](const HttpRequest &) { return HttpReply::silent(); });
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(server.requestCount(), size_t(1));
        // The checks that follow do not poll, so this second click has to end the search before it
        // returns.
        click(*form, "btn1"); // Stop
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("用户终止"));
        QVERIFY(idle(*form));
        // Leaves time for a repeated or further request to show up; the count must still be the
        // one from before the stop.
        QTest::qWait(200);
        QCOMPARE(server.requestCount(), size_t(1));
        QVERIFY(messages.isEmpty());
    }

    void failedFetchEndsTheSearchAndSaysWhy() {
        FakeMarketplace server;
        // Stopped before the form is built, so the address is valid but nobody listens there, and
        // the connection is refused at once instead of timing out.
        server.stop();
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(messages, QStringList{u"error\n连接被拒绝"_s});
        QCOMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索失败"));
        QVERIFY(idle(*form));
    }

    void threePageSearchListsEveryItemAndFindsTheSeller() {
        const QString seller = QStringLiteral("小店A");
        FakeMarketplace server(ServePages(SearchPages(3, {{5, seller}, {47, seller}, {118, seller}})));
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        const ResultTable &table = form->table();
        QCOMPARE(table.rowCount(), 120);
        // The rank of the last row found, and the best beside it, on a first check too.
        QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 118（最佳 5）"));
        for (int row = 0; row < table.rowCount(); ++row) {
            // Rows count from 0 and ranks from 1, so the seller's ranks 5, 47 and 118 are rows 4,
            // 46 and 117, one on each page of 40.
            const bool sellers = row == 4 || row == 46 || row == 117;
            QCOMPARE(table.data(table.index(row, 0), Qt::DisplayRole).toString(), QString::number(row + 1));
            QCOMPARE(table.isSellers(row), sellers);
        }
        // Striped from rank 1 on, the seller's rows red, as the window paints them.
        const QAbstractItemModel *painted = child<QTableView>(*form, "lv1")->model();
        // Reads through the view's own model and not form->table(), so the colours checked are the
        // ones the view is given to paint.
        auto colour = [painted](int row, int column) {
            return painted->data(painted->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
        };
        QCOMPARE(colour(0, 0), QColor(249, 249, 249));
        QCOMPARE(colour(1, 3), QColor(231, 231, 231));
        QCOMPARE(colour(117, 2), QColor(255, 0, 0));

        // Editing the seller box moves the highlight and repaints it; a Query clears the table.
        QSignalSpy repainted(painted, &QAbstractItemModel::dataChanged);
        child<QLineEdit>(*form, "edt2")->setText(QStringLiteral("别家店铺"));
        QVERIFY(!table.isSellers(117));
        QVERIFY(table.isSellers(0));
        // Row 117 is odd, so without the highlight it falls back to the darker stripe, the colour
        // seen on row 1 above. Row 0 turns red because its shop is 别家店铺, the name now in the box.
        QCOMPARE(colour(117, 2), QColor(231, 231, 231));
        QCOMPARE(colour(0, 0), QColor(255, 0, 0));
        QVERIFY(!repainted.isEmpty());
        // The third argument of dataChanged is the list of changed roles. It has to name the
        // background explicitly; an empty list, which in Qt means all roles, would not pass.
        QVERIFY(repainted.last()[2].value<QList<int>>().contains(Qt::BackgroundRole));
        // With a server that never answers, no new rows can arrive between the click and the
        // check, so a count of 0 shows the clearing itself.
        server.setHandler([](const HttpRequest &) { return HttpReply::silent(); });
        click(*form, "btn1");
        QCOMPARE(table.rowCount(), 0);
    }

    void doubleClickOpensOnlyWebLinks() {
        std::vector<Item> items{MakeItem(1), MakeItem(2), MakeItem(3), MakeItem(4)};
        items[1].link = "file:///etc/passwd";
        // A link without a scheme, as web pages use it. It counts as a web link and is opened with
        // http: put in front.
        items[2].link = "//item.taobao.com/item.htm?id=3";
        items[3].link = "javascript:alert(1)";
        const std::string page = ResultPage(items);
        FakeMarketplace server([&](const HttpRequest &) { return HttpReply::ok(page); });
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(form->table().rowCount(), 4);
        auto *lv1 = child<QTableView>(*form, "lv1");
        for (int row = 0; row < 4; ++row) {
            const QPoint at = lv1->visualRect(lv1->model()->index(row, 1)).center();
            // A plain click goes first so that the double click lands on an index already pressed;
            // QAbstractItemView otherwise treats it as a mere press. Events go to the viewport,
            // whose coordinates visualRect uses.
            QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(lv1->viewport(), Qt::LeftButton, {}, at);
        }
        // The exact list also proves the refusals: the file: and javascript: links opened nothing,
        // and neither did the single clicks, which would have added duplicates.
        QCOMPARE(browser.opened, (QList<QUrl>{QUrl(QString::fromStdString(items[0].link)),
                                              QUrl(u"http://item.taobao.com/item.htm?id=3"_s)}));
    }

    // Clicks the middle of the given history line, counted from 0. The line must be scrolled into
    // view, or its rectangle lies outside the viewport and the click misses.
    static void clickLine(TForm1 &form, int line) {
        auto *lst1 = child<QListView>(form, "lst1");
        QTest::mouseClick(lst1->viewport(), Qt::LeftButton, {},
                          lst1->visualRect(lst1->model()->index(line, 0)).center());
    }
    // Gives -1 when no row is selected, which tests use to show that a click changed nothing.
    static int selectedRow(TForm1 &form) {
        const auto rows = child<QTableView>(form, "lv1")->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    void theRankShowsHowItMovedSinceTheLastSearch() {
        const QString seller = u"小店A"_s;
        FakeMarketplace server(ServePages(SearchPages(1, {{10, seller}})));
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        QCOMPARE(form->panelText(Panel::Rank), u"你的排名是 10"_s); // nothing to compare with yet
        server.setHandler(ServePages(SearchPages(1, {{7, seller}, {30, seller}})));
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        // The panel leads with the last row found, 30, but the movement compares the best ranks of
        // the two searches: 10 before and 7 now give ↑3.
        QCOMPARE(form->panelText(Panel::Rank), u"你的排名是 30（最佳 7，比上次 ↑3）"_s);
        server.setHandler(ServePages(SearchPages(1)));
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        // The rank named as lost is the previous search's best, 7, not its last one, 30.
        QCOMPARE(form->panelText(Panel::Rank), u"目前没有搜索到你的排名（掉出，上次第 7 名）"_s);
    }

    // The first day: a keyword searched by hand goes into 我的关键词 with one click, and the offer goes away.
    void aSearchMadeByHandIsAddedToMyKeywordsWithOneClick() {
        FakeMarketplace server(ServePages(SearchPages(1, {{10, u"小店A"_s}})));
        auto form = makeForm(server);
        QVERIFY(!child<QPushButton>(*form, "addToList")->isVisible());
        child<QLineEdit>(*form, "edt2")->setText(u"小店A"_s);
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        QVERIFY(child<QPushButton>(*form, "addToList")->isVisible());
        QCOMPARE(child<QPushButton>(*form, "addToList")->text(), u"加入我的关键词"_s);
        click(*form, "addToList");
        QVERIFY(!child<QPushButton>(*form, "addToList")->isVisible());
        // A second connection to the same database file, while the form is still open, shows that
        // the entry has been stored on disk and not just kept in the window.
        auto store = RankStore::openSqlite(folder->filePath(u"shoprank.sqlite"_s));
        QVERIFY(store);
        const auto listed = store->checkList().listedChecks();
        QCOMPARE(listed->size(), std::size_t(1));
        QCOMPARE(listed->front().check, Check(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal));
        // Searched again: it is listed, nothing to offer.
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        QVERIFY(!child<QPushButton>(*form, "addToList")->isVisible());
    }

    void aNewHistoryLineIsScrolledIntoView() {
        // Written before the form exists, because the list is filled from the file at start.
        // Thirty lines are more than the box can show, so the new one begins out of sight.
        QFile file(historyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int n = 1; n <= 30; ++n)
            file.write("\"old\"[" + QByteArray::number(n) + "]\r\n");
        file.close();
        FakeMarketplace server(ServePages(SearchPages(1, {{5, u"小店A"_s}})));
        auto form = makeForm(server);
        auto *lst1 = child<QListView>(*form, "lst1");
        click(*form, "btn1");
        // The one rank found adds one line to the thirty old ones; it is index 30, as the rows
        // count from 0.
        QTRY_COMPARE(form->history().rowCount(), 31);
        // The last line stands whole in the box.
        const QRect last = lst1->visualRect(lst1->model()->index(30, 0));
        QVERIFY(last.top() >= 0 && last.bottom() <= lst1->viewport()->rect().bottom());
    }

    void everyRankFoundIsKeptInTheHistoryFile() {
        const QString seller = QStringLiteral("小店A");
        FakeMarketplace server(ServePages(SearchPages(3, {{1, seller}, {80, seller}, {100, seller}})));
        {
            auto form = makeForm(server);
            click(*form, "btn1");
            QTRY_COMPARE(form->panelText(Panel::Progress), QStringLiteral("搜索完毕"));
            QCOMPARE(form->panelText(Panel::Rank), QStringLiteral("你的排名是 100（最佳 1）"));
            const QList<QByteArray> lines = historyFile().split('\n');
            QCOMPARE(lines.size(), 4); // three lines, each ended by CR LF
            // A rank on the first page gets the short form without seller, page or time. The split
            // at the newline leaves the carriage return at the end of each piece.
            QCOMPARE(lines[0], ToGbk(QStringLiteral("\"丁字裤\"的排名是[1]\r")));
            // Only the start is compared, since the text after Time: differs from run to run. Rank
            // 80 is the last place on page 2: (80 - 1) / 40 + 1 = 2.
            QVERIFY(lines[1].startsWith(
                ToGbk(QStringLiteral("小店A-普通搜索\"丁字裤\"的排名是[80] 第 2 页|Time:"))));
            QVERIFY(lines[2].startsWith(
                ToGbk(QStringLiteral("小店A-普通搜索\"丁字裤\"的排名是[100] 第 3 页|Time:"))));
            QCOMPARE(form->history().rowCount(), 3);

            // A click on a line selects the row of its rank and shows it.
            clickLine(*form, 2);
            // The third line names rank 100, and rank 100 is row 99.
            QCOMPARE(selectedRow(*form), 99);
            auto *lv1 = child<QTableView>(*form, "lv1");
            QVERIFY(lv1->viewport()->rect().intersects(lv1->visualRect(lv1->model()->index(99, 0))));
            QVERIFY(lv1->hasFocus());
            clickLine(*form, 0);
            QCOMPARE(selectedRow(*form), 0);
            QVERIFY(messages.isEmpty());
        }
        auto restarted = makeForm(server);
        QCOMPARE(restarted->history().rowCount(), 3);
        // The list holds its lines without the line ending, unlike the raw file read above.
        QCOMPARE(restarted->history().lines()[0], ToGbk(QStringLiteral("\"丁字裤\"的排名是[1]")));
        clickLine(*restarted, 1); // no rows yet: nothing happens
        QVERIFY(messages.isEmpty());
    }

    void linesThatNameNoRow() {
        QFile file(folder->filePath(QStringLiteral("history.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One line per kind of bad rank: no number at all, 0, which would be row -1, 999 beyond
        // the 40 rows found, and a negative one.
        file.write(ToGbk(QStringLiteral(
            "\"a\"的排名是[a1]\r\n\"a\"的排名是[0]\r\n\"a\"的排名是[999]\r\n\"a\"的排名是[-2]\r\n")));
        file.close();
        FakeMarketplace server(ServePages(SearchPages(1)));
        auto form = makeForm(server);
        click(*form, "btn1");
        QTRY_COMPARE(form->table().rowCount(), 40);
        auto *lst1 = child<QListView>(*form, "lst1");

        // Clicking below the lines with none selected.
        QTest::mouseClick(lst1->viewport(), Qt::LeftButton, {}, QPoint(5, lst1->viewport()->height() - 3));
        // Must come before any line has been clicked, while the list still has no current line;
        // that is where the -1 comes from.
        QCOMPARE(messages, QStringList{QStringLiteral("List index out of bounds (-1)")});
        clickLine(*form, 0);
        QCOMPARE(messages.last(), QStringLiteral("'a1' is not a valid integer value"));
        messages.clear();
        // Numbers that match no row are passed over in silence, and the table's selection stays
        // empty; only text that is no number brings a message.
        for (int line = 1; line < 4; ++line) {
            clickLine(*form, line);
            QCOMPARE(selectedRow(*form), -1);
        }
        QVERIFY(messages.isEmpty());
    }

    void historyButtonAndClear() {
        QFile file(folder->filePath(QStringLiteral("history.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one\r\ntwo\r\n");
        file.close();
        FakeMarketplace server;
        auto form = makeForm(server);
        QCOMPARE(form->history().rowCount(), 2);
        click(*form, "btn2");
        QCOMPARE(browser.opened,
                 QList<QUrl>{QUrl::fromLocalFile(folder->filePath(QStringLiteral("history.txt")))});
        // The action is triggered directly, so no popup menu has to be opened on the offscreen
        // platform.
        form->findChild<QAction *>(QStringLiteral("mniN1"))->trigger();
        QCOMPARE(form->history().rowCount(), 0);
        QCOMPARE(historyFile(), QByteArray()); // 清除 empties the file too
    }

    void historyThatCannotBeOpenedAtStart() {
        // A directory in the file's place makes the open fail for every user, whereas permission
        // bits would not stop an administrator account.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("history.txt")));
        FakeMarketplace server;
        auto form = makeForm(server);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("Cannot open file \"")));
        QCOMPARE(form->history().rowCount(), 0);
        QVERIFY(form->isVisible());
    }

    void tableExportsAsCsv() {
        // A hostile first item: a formula for the spreadsheet, a terminal escape in the nick.
        std::vector<std::string> pages = SearchPages(2);
        Item hostile = MakeItem(1, u"\x1b[2J坏店"_s);
        hostile.title = u"+cmd|' /C calc'!A0"_s;
        std::vector<Item> first{hostile};
        for (int n = 2; n <= 40; ++n)
            first.push_back(MakeItem(n));
        pages[0] = ResultPage(first, PageOptions{2, {}, 0});
        FakeMarketplace server(ServePages(pages));
        QString answer = folder->filePath(QStringLiteral("导出.csv"));
        FormOptions options;
        options.searchHost = server.host();
        options.historyDir = folder->path();
        options.messageBox = [this](const QString &text) { messages << text; };
        // Captured by reference: changing answer later changes what the file dialog seems to
        // return, without building a new form.
        options.saveFileName = [&answer] { return answer; };
        TForm1 form(options);
        click(form, "btn1");
        QTRY_COMPARE(form.panelText(Panel::Progress), QStringLiteral("搜索完毕"));
        auto *exportAction = form.findChild<QAction *>(QStringLiteral("exportCsv"));
        QCOMPARE(exportAction->text(), QStringLiteral("导出 CSV"));
        exportAction->trigger();
        QFile file(answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> records = file.readAll().split('\n');
        // The split gives one more piece than there are records, because the last one is also
        // ended by a newline: 1 + 80 + 1 = 82.
        QCOMPARE(records.size(), 82); // header, 80 rows, all ended by CR LF
        // UTF-8 with a byte-order mark, for Excel and WPS.
        QCOMPARE(records[0], QStringLiteral("\uFEFF排名,用户名,标题,价格,链接\r").toUtf8());
        // The escape character is replaced by U+FFFD, so a terminal showing the file does not act
        // on it. The title gets a leading apostrophe, so a spreadsheet takes it as text and not as
        // a formula.
        QVERIFY2(records[1].startsWith(u"1,\uFFFD[2J坏店,'+cmd|' /C calc'!A0,"_s.toUtf8()),
                 records[1].constData());
        // Record 0 is the header, so record n holds rank n. An ordinary row is written unchanged,
        // with no apostrophe added.
        QCOMPARE(records[80], (QStringLiteral("80,别家店铺,宝贝 80 号 丁字裤,90.00,") +
                               QString::fromStdString(MakeItem(80).link) + u'\r')
                                  .toUtf8());
        answer.clear(); // cancelled: nothing written, nothing said
        exportAction->trigger();
        QVERIFY(messages.isEmpty());
    }

    void closingDuringAFetchEndsPromptly() {
        FakeMarketplace server([](const HttpRequest &) { return HttpReply::silent(); });
        auto form = makeForm(server);
        click(*form, "btn1");
        // The fetch must be under way before the clock starts, or closing would have nothing to
        // wait for.
        QTRY_COMPARE(server.requestCount(), size_t(1));
        QElapsedTimer clock;
        clock.start();
        form->close();
        // Destruction is timed together with closing, since a destructor that waits for a running
        // fetch would hold up the program just as much.
        form.reset();
        QVERIFY2(clock.elapsed() < 5000, "closing waited for the fetch");
    }
};

// Supplies main with the QApplication that widgets need. Both Q_OBJECT classes live in this source
// file and not in a header, so their generated meta-object code has to be included after them.
QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
