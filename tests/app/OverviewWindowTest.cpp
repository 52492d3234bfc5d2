// SPDX-License-Identifier: GPL-3.0-or-later
// 我的关键词, offscreen, over a real rank database filled by real searches of the loopback marketplace:
// the list kept through the window, the rows after real searches, 全部查询 and 停止, the main window and
// the list never searching at once, and what the windows remember across a restart.

#include "overview/OverviewWindow.h"
#include "alerts/AlertsDialog.h"
#include "alerts/ScheduleDialog.h"
#include "core/ListRun.h"
#include "core/Tracker.h"
#include "gbk/Gbk.h"
#include "gui/ElidedLabel.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <atomic>
#include <map>
#include <mutex>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSeller = u"小店A"_s;

// A marketplace that answers each keyword as the test says: the pages of a search, or a login page.
class Marketplace {
public:
    std::mutex mutex;
    std::map<QString, std::vector<std::string>> pages; // by keyword; a keyword not named finds nothing
    std::atomic<int> delayMs{0};
    FakeMarketplace server{[this](const HttpRequest &request) {
        const QString keyword = FromGbk(request.query("q").value_or(std::string()));
        std::vector<std::string> served;
        {
            const std::lock_guard lock(mutex);
            const auto found = pages.find(keyword);
            served = found == pages.end() ? SearchPages(1) : found->second;
        }
        HttpReply reply = ServePages(served)(request);
        reply.delayMs = delayMs;
        return reply;
    }};

    void serve(const QString &keyword, std::vector<std::string> searchPages) {
        const std::lock_guard lock(mutex);
        pages[keyword] = std::move(searchPages);
    }
    // How many requests asked for `keyword`.
    int asked(const QString &keyword) const {
        int count = 0;
        for (const HttpRequest &r : server.requests())
            count += FromGbk(r.query("q").value_or(std::string())) == keyword ? 1 : 0;
        return count;
    }
};

// One page of 40 items that have lost their nicks and links: read, but not read right.
std::string UnreadablePage() {
    std::vector<Item> items;
    for (int n = 1; n <= 40; ++n) {
        Item item = MakeItem(n);
        item.nick.clear();
        item.link.clear();
        items.push_back(item);
    }
    return ResultPage(items);
}

// The keywords of the rows shown, top to bottom.
QStringList keywordsShown(OverviewWindow &window) {
    QStringList keywords;
    for (const CheckOverview *o : window.rows().shown())
        keywords << o->listed.check.keyword();
    return keywords;
}

// The view's row of `keyword` (and its popular twin when asked), in the order shown.
QModelIndex rowOf(OverviewWindow &window, const QString &keyword, int column = 0, bool popular = false) {
    for (int row = 0; row < window.rows().rowCount(); ++row) {
        const QModelIndex at = window.rows().index(row, column);
        const CheckOverview *o = window.model().overviewAt(window.rows().mapToSource(at));
        if (o && o->listed.check.keyword() == keyword && o->listed.check.popular() == popular)
            return at;
    }
    return {};
}

QString cell(OverviewWindow &window, const QString &keyword, int column, int role = Qt::DisplayRole) {
    return rowOf(window, keyword, column).data(role).toString();
}

} // namespace

class OverviewWindowTest : public QObject, WindowHarness {
    Q_OBJECT

    QStringList questions;
    QString fileToOpen;
    QString fileToSave;
    std::optional<QString> groupToImport; // none: the one suggested
    QString groupSuggested;

    static void selectRow(OverviewWindow &window, const QString &keyword, bool popular = false) {
        QTreeView *view = window.view();
        const QRect place = view->visualRect(rowOf(window, keyword, OverviewModel::Seller, popular));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
    }

    OverviewWindowOptions windowOptions() {
        OverviewWindowOptions options;
        options.messageBox = [this](const QString &text) { messages << text; };
        options.confirm = [this](const QString &question) {
            questions << question;
            return true;
        };
        options.openFileName = [this](const QString &, const QString &) { return fileToOpen; };
        options.importGroup = [this](const QStringList &, const QString &suggested) {
            groupSuggested = suggested;
            return std::optional<QString>(groupToImport.value_or(suggested));
        };
        options.saveFileName = [this](const QString &, const QString &, const QString &) {
            return fileToSave;
        };
        return options;
    }

    std::unique_ptr<Tracker> makeTracker(const FakeMarketplace &server) {
        TrackerOptions options;
        options.host = server.host();
        options.retry = {std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
        auto tracker = std::make_unique<Tracker>(DataFiles::in(folder->path()), options);
        (void)tracker->loadHistory();
        return tracker;
    }

    std::unique_ptr<OverviewWindow> makeWindow(Tracker &tracker) {
        auto window = std::make_unique<OverviewWindow>(tracker, windowOptions());
        window->show();
        if (QTest::qWaitForWindowExposed(window.get()))
            QTest::qWait(20);
        return window;
    }

    void addInBoxes(OverviewWindow &window, const QString &keyword, const QString &nick,
                    bool popular = false) {
        child<QLineEdit>(window, "keyword")->setText(keyword);
        child<QLineEdit>(window, "nick")->setText(nick);
        child<QCheckBox>(window, "popular")->setChecked(popular);
        click(window, "addCheck");
    }

    // Runs every check shown, through the button, to the end.
    static void runAll(OverviewWindow &window, Tracker &tracker) {
        QSignalSpy finished(&tracker.listRun(), &ListRun::finished);
        window.view()->clearSelection();
        click(window, "runAll");
        QVERIFY(finished.wait(30000));
    }

    static QByteArray fileBytes(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() {
        reset();
        questions.clear();
    }

    // The marketplace asks for a sign-in: the row says 需要登录 with what to do, the run ends there; the
    // cookies pasted in 登录状态… are kept out of sight and sent with the next run, which finds the seller.
    void aSignInPageIsSaidAndThePastedSessionGoesOut() {
        FakeMarketplace server([](const HttpRequest &r) {
            if (r.header("Cookie") != "cna=abc")
                return HttpReply::ok(LoginPage());
            return HttpReply::ok(SearchPages(1, {{9, kSeller}})[0]);
        });
        auto tracker = makeTracker(server);
        for (const QString &keyword : {u"一"_s, u"二"_s})
            QVERIFY(tracker->store()->checkList().addCheck(
                Check(Keyword(keyword), Seller(kSeller), Mode::Normal)));
        auto window = makeWindow(*tracker);
        runAll(*window, *tracker);
        QCOMPARE(server.requestCount(), 1u);
        QCOMPARE(cell(*window, u"一"_s, OverviewModel::Latest), u"需要登录"_s);
        QVERIFY2(cell(*window, u"一"_s, OverviewModel::Latest, Qt::ToolTipRole).contains(u"登录淘宝…"_s),
                 qPrintable(cell(*window, u"一"_s, OverviewModel::Latest, Qt::ToolTipRole)));
        // The run says it was cut short, and the row it did not reach says why.
        const QString progress = child<QLabel>(*window, "progress")->text();
        QVERIFY2(progress.startsWith(u"已查询 2 个关键词中的 1 个：因需要登录而停止"_s),
                 qPrintable(progress));
        QVERIFY2(progress.endsWith(u"其余 1 个未查询"_s), qPrintable(progress));
        QCOMPARE(cell(*window, u"二"_s, OverviewModel::Latest), u"未查询（需要登录）"_s);

        click(*window, "session");
        SessionDialog *dialog = window->sessionDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(child<QLabel>(*dialog, "state")->text().startsWith(u"未设置登录状态"_s));
        // The layout names no sign-in page: the scan is not offered, and the button says why.
        QVERIFY(!child<QPushButton>(*dialog, "signIn")->isEnabled());
        QVERIFY2(child<QPushButton>(*dialog, "signIn")->toolTip().contains(u"不用登录"_s),
                 qPrintable(child<QPushButton>(*dialog, "signIn")->toolTip()));
        child<QPlainTextEdit>(*dialog, "cookies")->setPlainText(u"cna=abc"_s);
        click(*dialog, "save");
        QVERIFY2(child<QLabel>(*dialog, "state")->text().startsWith(u"已设置登录状态"_s),
                 qPrintable(child<QLabel>(*dialog, "message")->text()));
        QVERIFY(child<QPlainTextEdit>(*dialog, "cookies")->toPlainText().isEmpty());
        dialog->close();

        runAll(*window, *tracker);
        QCOMPARE(cell(*window, u"一"_s, OverviewModel::Latest), u"9"_s);
        QCOMPARE(cell(*window, u"二"_s, OverviewModel::Latest), u"9"_s);
    }

    // A verification page ends the run; the window says where the seller solves it (ShopRank never does),
    // and 登录淘宝… offers that page until a page is read right again.
    void aVerificationIsOfferedToTheSeller() {
        std::atomic<bool> blocked = true;
        FakeMarketplace server([&](const HttpRequest &) {
            if (blocked) {
                HttpReply reply = HttpReply::ok("<html>nocaptcha</html>");
                reply.status = 403;
                return reply;
            }
            return HttpReply::ok(SearchPages(1, {{9, kSeller}})[0]);
        });
        auto tracker = makeTracker(server);
        QVERIFY(
            tracker->store()->checkList().addCheck(Check(Keyword(u"一"_s), Seller(kSeller), Mode::Normal)));
        auto window = makeWindow(*tracker);
        runAll(*window, *tracker);
        QCOMPARE(cell(*window, u"一"_s, OverviewModel::Latest), u"被拦截"_s);
        const QString counts = child<QLabel>(*window, "counts")->text();
        QVERIFY2(counts.contains(u"请自己完成验证：登录淘宝… → 打开验证页面"_s), qPrintable(counts));
        QVERIFY(tracker->verificationAddress().startsWith(u"http://127.0.0.1:"_s));
        // The page it stood on: the first, not the one after it.
        QVERIFY2(tracker->verificationAddress().contains(u"/search?q=%D2%BB"_s) &&
                     !tracker->verificationAddress().contains(u"s=40"_s),
                 qPrintable(tracker->verificationAddress()));

        click(*window, "session");
        SessionDialog *dialog = window->sessionDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(child<QPushButton>(*dialog, "verify")->isEnabled());
        dialog->close();

        blocked = false;
        runAll(*window, *tracker);
        QCOMPARE(cell(*window, u"一"_s, OverviewModel::Latest), u"9"_s);
        QVERIFY(tracker->verificationAddress().isEmpty());
        click(*window, "session");
        QVERIFY(!child<QPushButton>(*window->sessionDialog(), "verify")->isEnabled());
    }

    void whatIsSelectedIsWhatRunsAndLooksSo() {
        Marketplace market;
        auto tracker = makeTracker(market.server);
        auto window = makeWindow(*tracker);
        auto *runAll = child<QPushButton>(*window, "runAll");
        child<QLineEdit>(*window, "keyword")->setFocus();
        addInBoxes(*window, u"丁字裤"_s, kSeller);
        addInBoxes(*window, u"连衣裙"_s, kSeller);
        // Adding a keyword never changes what 全部查询 runs: the row added is the current one, not selected,
        // and the focus stays in the boxes.
        QCOMPARE(runAll->text(), u"全部查询"_s);
        QVERIFY(!window->view()->hasFocus());
        QVERIFY(window->view()->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(window->view()->currentIndex().data().toString(), u"连衣裙"_s);
        // A row the seller picks is what runs.
        selectRow(*window, u"丁字裤"_s);
        QCOMPARE(runAll->text(), u"查询所选（1）"_s);
        const QModelIndex row =
            window->view()->selectionModel()->selectedRows(OverviewModel::BestEver).value(0);
        const QRect place = window->view()->visualRect(row);
        const QImage drawn = window->view()->viewport()->grab().toImage();
        const QColor seen = drawn.pixelColor(place.right() - 2, place.center().y());
        const QColor highlight = window->view()->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY2(std::abs(seen.red() - highlight.red()) + std::abs(seen.green() - highlight.green()) +
                         std::abs(seen.blue() - highlight.blue()) <
                     12,
                 qPrintable(seen.name()));

        // An import reloads the list and selects nothing: the button says it runs the whole list.
        fileToOpen = folder->filePath(u"list.txt"_s);
        QFile list(fileToOpen);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(u"连衣裙\t小店A\n短裙\t小店A\n"_s.toUtf8());
        list.close();
        click(*window, "importList");
        QVERIFY(window->view()->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(runAll->text(), u"全部查询"_s);
    }

    // A screen reader can tell what each control is: every box, list, table and bar has a name of its own,
    // never its value, the boxes are labelled by their labels, and the seller's rows say so in words.
    void everyControlHasANameOfItsOwn() {
        FakeMarketplace server(ServePages(SearchPages(1, {{3, kSeller}})));
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_VERIFY(idle(*form));
        click(*form, "btn5");
        QTRY_VERIFY(form->overview() && form->overview()->isVisible());
        for (QWidget *window :
             {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(form->overview())}) {
            const QList<QWidget *> controls = window->findChildren<QWidget *>();
            for (QWidget *w : controls) {
                // A header is read by its sections' names.
                if (!w->isVisibleTo(window) || qobject_cast<QHeaderView *>(w) ||
                    !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                      qobject_cast<QAbstractItemView *>(w) || qobject_cast<QProgressBar *>(w) ||
                      qobject_cast<QAbstractButton *>(w)))
                    continue;
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
                QVERIFY(face);
                const QString name = face->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(w->objectName() + u" "_s +
                                                     QString::fromLatin1(w->metaObject()->className())));
                // Qt names a box that picks from a list by its value, as AT-SPI wants, and tells what it is
                // by the label it is labelled by.
                if (qobject_cast<QComboBox *>(w))
                    QVERIFY2(!face->relations(QAccessible::Label).isEmpty(), qPrintable(w->objectName()));
            }
        }
        QAccessibleInterface *keyword =
            QAccessible::queryAccessibleInterface(child<QLineEdit>(*form, "edt1"));
        QVERIFY(!keyword->relations(QAccessible::Label).isEmpty());
        const QModelIndex mine = form->table().index(2, 0);
        QCOMPARE(mine.data(Qt::AccessibleDescriptionRole).toString(), u"你的店铺的宝贝"_s);
        QVERIFY(form->table().index(0, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty());
    }

    void noMessageWidensTheWindow() {
        Marketplace market;
        auto tracker = makeTracker(market.server);
        auto window = makeWindow(*tracker);
        const int width = window->width();
        // An import from a deep folder: its whole path is in the message.
        const QString deep =
            folder->filePath(QString(5, u'子') + u"/"_s + QString(40, u'很') + u"长的文件夹"_s);
        QVERIFY(QDir().mkpath(deep));
        fileToOpen = deep + u"/list.txt"_s;
        QFile list(fileToOpen);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QString(100, u'词').toUtf8() + "\t" + kSeller.toUtf8() + "\n");
        list.close();
        click(*window, "importList");
        auto *progress = child<ElidedLabel>(*window, "progress");
        QVERIFY(progress->text().contains(QDir::toNativeSeparators(fileToOpen)));
        QCOMPARE(window->width(), width);
        // Cut where it is drawn, whole on hover.
        QVERIFY(progress->shownText().endsWith(QChar(0x2026)));
        QVERIFY(progress->shownText().size() < progress->text().size());
        // A run of a long keyword says its progress in the same room.
        market.delayMs = 200;
        QSignalSpy finished(&tracker->listRun(), &ListRun::finished);
        click(*window, "runAll");
        QTRY_VERIFY(progress->text().contains(QString(100, u'词')));
        QCOMPARE(window->width(), width);
        QVERIFY(finished.wait(20000));
        QCOMPARE(window->width(), width);
    }

    // A keyword added for the phone too is a row of its own, its 端 says which, and the device filter shows
    // one device's rows.
    void aKeywordIsListedForTheComputerAndThePhoneSideBySide() {
        Marketplace market;
        auto tracker = makeTracker(market.server);
        auto window = makeWindow(*tracker);
        addInBoxes(*window, u"丁字裤"_s, kSeller);
        child<QCheckBox>(*window, "phone")->setChecked(true);
        addInBoxes(*window, u"丁字裤"_s, kSeller);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QCOMPARE(keywordsShown(*window), (QStringList{u"丁字裤"_s, u"丁字裤"_s}));
        QCOMPARE(window->rows().index(0, OverviewModel::Device).data().toString(), u"电脑"_s);
        QCOMPARE(window->rows().index(1, OverviewModel::Device).data().toString(), u"手机"_s);
        QCOMPARE(window->rows().headerData(OverviewModel::Device, Qt::Horizontal).toString(), u"端"_s);
        auto *filter = child<QComboBox>(*window, "deviceFilter");
        filter->setCurrentIndex(filter->findText(u"手机"_s));
        QCOMPARE(window->rows().shown().size(), std::size_t(1));
        QCOMPARE(window->rows().shown().front()->listed.check.device(), Device::Phone);
        filter->setCurrentIndex(0);
        QCOMPARE(window->rows().shown().size(), std::size_t(2));
    }

    void theListIsAddedToImportedExportedChangedAndRemovedThroughTheWindow() {
        Marketplace market;
        auto tracker = makeTracker(market.server);
        auto window = makeWindow(*tracker);
        QCOMPARE(child<QLabel>(*window, "counts")->text(),
                 u"共 0 个关键词 · 上升 0 · 新进 0 · 下降 0 · 掉出 0 · 失败/无法确定 0"_s);

        addInBoxes(*window, u"丁字裤"_s, kSeller);
        QCOMPARE(keywordsShown(*window), QStringList{u"丁字裤"_s});
        QCOMPARE(cell(*window, u"丁字裤"_s, OverviewModel::Latest), u"尚未查询"_s);
        // Refused with a clear word: the same check again, an empty keyword, a character GBK cannot hold.
        addInBoxes(*window, u"丁字裤"_s, kSeller);
        addInBoxes(*window, u"  "_s, kSeller);
        addInBoxes(*window, u"连衣裙"_s, u"小店😀"_s);
        QCOMPARE(messages.size(), 3);
        QVERIFY2(messages[0].contains(u"已在列表中"_s), qPrintable(messages[0]));
        QVERIFY2(messages[1].contains(u"关键字为空"_s), qPrintable(messages[1]));
        QVERIFY2(messages[2].contains(u"用户名中有 GBK 无法表示的字符：😀"_s), qPrintable(messages[2]));
        QCOMPARE(tracker->store()->checkList().listedChecks()->size(), std::size_t(1));

        // A list file in the batch format: a comment, a check already listed, a popular one.
        fileToOpen = folder->filePath(u"list.txt"_s);
        QFile list(fileToOpen);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(u"# 我的关键词\n丁字裤\t小店A\n连衣裙\t小店A\tpopular\n=SUM(1)\t小店A\n"_s.toUtf8());
        list.close();
        click(*window, "importList");
        QCOMPARE(keywordsShown(*window), (QStringList{u"丁字裤"_s, u"连衣裙"_s, u"=SUM(1)"_s}));
        QVERIFY(child<QLabel>(*window, "progress")->text().endsWith(u"读入 3 个关键词，新增 2 个"_s));
        // A malformed file is refused whole, with its line.
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write("T\xE6\x81\xA4\t\xE5\xB0\x8F\xE5\xBA\x97"
                   "A\nno tab here\n");
        list.close();
        click(*window, "importList");
        QCOMPARE(messages.size(), 4);
        QVERIFY2(messages[3].contains(u"第 2 行"_s), qPrintable(messages[3]));
        QCOMPARE(tracker->store()->checkList().listedChecks()->size(), std::size_t(3));

        // Exported as the batch format, read back whole; and as CSV for a spreadsheet, formula-safe.
        fileToSave = folder->filePath(u"out.txt"_s);
        click(*window, "exportList");
        QCOMPARE(fileBytes(fileToSave),
                 u"丁字裤\t小店A\n连衣裙\t小店A\tpopular\n=SUM(1)\t小店A\n"_s.toUtf8());
        fileToSave = folder->filePath(u"out.csv"_s);
        click(*window, "exportList");
        QVERIFY(fileBytes(fileToSave).startsWith("\xEF\xBB\xBF"));
        const QString csv = QString::fromUtf8(fileBytes(fileToSave).mid(3));
        QVERIFY2(csv.startsWith(u"关键字,用户名,方式,分组,最新排名,变化,最佳排名,最佳日期,最后查询,端\r\n"_s),
                 qPrintable(csv));
        QVERIFY2(csv.contains(u"\r\n连衣裙,小店A,人气宝贝,,尚未查询,,,,,电脑\r\n"_s), qPrintable(csv));
        QVERIFY2(csv.contains(u"\r\n'=SUM(1),小店A,"_s), qPrintable(csv));

        // Changed in place: the selected check in the boxes, saved with a group.
        selectRow(*window, u"连衣裙"_s, true);
        QCOMPARE(child<QLineEdit>(*window, "keyword")->text(), u"连衣裙"_s);
        QVERIFY(child<QCheckBox>(*window, "popular")->isChecked());
        child<QLineEdit>(*window, "keyword")->setText(u"连衣裙 夏"_s);
        child<QComboBox>(*window, "group")->setCurrentText(u"童装"_s);
        click(*window, "saveCheck");
        const auto changed = tracker->store()->checkList().listedChecks(u"童装"_s);
        QCOMPARE(changed->size(), std::size_t(1));
        QCOMPARE(changed->front().check, Check(Keyword(u"连衣裙 夏"_s), Seller(kSeller), Mode::Popular));
        QCOMPARE(child<QComboBox>(*window, "groupFilter")->findText(u"童装"_s) > 0, true);

        // Removed after a question; the searches kept are not touched.
        selectRow(*window, u"丁字裤"_s);
        click(*window, "removeChecks");
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(u"“丁字裤”（普通搜索，小店A）"_s), qPrintable(questions[0]));
        QCOMPARE(keywordsShown(*window), (QStringList{u"连衣裙 夏"_s, u"=SUM(1)"_s}));
        QCOMPARE(tracker->store()->checkList().listedChecks()->size(), std::size_t(2));
        QCOMPARE(messages.size(), 4);
    }

    // The first day: an empty list says how to fill it. An agency's day: shops side by side, a shop's rows
    // alone, several rows moved to a group at once, an import asked for its group.
    void shopsSideBySideAndManyRowsRegroupedAtOnce() {
        Marketplace market;
        auto tracker = makeTracker(market.server);
        auto window = makeWindow(*tracker);
        QVERIFY(child<QLabel>(*window, "emptyHint")->isVisible());
        QVERIFY2(child<QLabel>(*window, "emptyHint")->text().contains(u"导入"_s),
                 qPrintable(child<QLabel>(*window, "emptyHint")->text()));

        fileToOpen = folder->filePath(u"list.txt"_s);
        QFile list(fileToOpen);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(u"连衣裙\t小店A\n短裙\t小店A\n衬衫\t小店B\n"_s.toUtf8());
        list.close();
        groupToImport = u"客户甲"_s;
        click(*window, "importList");
        QCOMPARE(tracker->store()->checkList().listedChecks(u"客户甲"_s)->size(), std::size_t(3));
        QVERIFY(!child<QLabel>(*window, "emptyHint")->isVisible());
        QVERIFY(child<QLabel>(*window, "shopCounts")->isVisible());
        // An item is named as a person knows it, never by its stored form.
        QVERIFY(tracker->store()->checkList().addCheck(
            Check(Keyword(u"外套"_s), Check::ItemSeller(u"60010"_s), Mode::Normal)));
        window->reload();
        const QString shops = child<QLabel>(*window, "shopCounts")->text();
        QVERIFY2(shops.contains(u"小店A："_s) && shops.contains(u"小店B："_s), qPrintable(shops));
        QVERIFY2(shops.contains(u"宝贝 60010："_s) && !shops.contains(u"item:"_s), qPrintable(shops));
        QVERIFY(child<QComboBox>(*window, "sellerFilter")->findText(u"宝贝 60010"_s) > 0);

        auto *sellers = child<QComboBox>(*window, "sellerFilter");
        sellers->setCurrentIndex(sellers->findData(u"小店B"_s));
        QCOMPARE(keywordsShown(*window), QStringList{u"衬衫"_s});
        QVERIFY(!child<QLabel>(*window, "shopCounts")->isVisible());
        sellers->setCurrentIndex(0);

        // Two rows selected: 修改 is on and moves both to the group typed.
        selectRow(*window, u"连衣裙"_s);
        QTreeView *view = window->view();
        view->selectionModel()->select(rowOf(*window, u"短裙"_s),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(child<QPushButton>(*window, "saveCheck")->isEnabled());
        child<QComboBox>(*window, "group")->setCurrentText(u"客户乙"_s);
        click(*window, "saveCheck");
        QCOMPARE(tracker->store()->checkList().listedChecks(u"客户乙"_s)->size(), std::size_t(2));
        QCOMPARE(tracker->store()->checkList().listedChecks(u"客户甲"_s)->size(), std::size_t(1));
        QCOMPARE(keywordsShown(*window).size(), 4);

        // A check added elsewhere (shoprank-cli checks add, another window) shows without reopening.
        auto elsewhere = RankStore::openSqlite(tracker->files().database);
        QVERIFY(elsewhere);
        QVERIFY(elsewhere->checkList().addCheck(Check(Keyword(u"外套"_s), Seller(u"小店B"_s), Mode::Normal)));
        QTRY_VERIFY_WITH_TIMEOUT(keywordsShown(*window).contains(u"外套"_s), 10000);
    }

    void theRowsAndCountsTellWhatRealSearchesFound() {
        Marketplace market;
        market.serve(u"上升"_s, SearchPages(2, {{52, kSeller}}));
        // A page in a markup the layout does not know: that check fails, the others run on.
        market.serve(u"失败"_s, {"<html><body><div class=\"grid\">new markup</div></body></html>"});
        market.serve(u"不确定"_s, {UnreadablePage()});
        market.serve(u"首次"_s, SearchPages(1, {{30, kSeller}}));
        auto tracker = makeTracker(market.server);
        for (const QString &keyword : {u"上升"_s, u"未找到"_s, u"失败"_s, u"不确定"_s})
            QVERIFY(tracker->store()->checkList().addCheck(
                Check(Keyword(keyword), Seller(kSeller), Mode::Normal)));
        QVERIFY(tracker->store()->checkList().track(u"对手"_s));
        auto window = makeWindow(*tracker);
        runAll(*window, *tracker);
        QCOMPARE(child<QLabel>(*window, "progress")->text(), u"全部查询完毕：4 个关键词"_s);

        // The second time: risen to 7, beside a tracked shop; one check more, searched for the first time.
        market.serve(u"上升"_s, SearchPages(2, {{7, kSeller}, {3, u"对手"_s}}));
        addInBoxes(*window, u"首次"_s, kSeller);
        // Each row shows its new search as soon as its check ends, before the run does.
        QStringList seenAtEnd;
        connect(&tracker->listRun(), &ListRun::checkFinished, this,
                [&](int, const ListedCheck &check, const CheckResult &) {
                    seenAtEnd << cell(*window, check.check.keyword(), OverviewModel::Latest);
                });
        runAll(*window, *tracker);
        QCOMPARE(seenAtEnd, (QStringList{u"7"_s, u"未找到"_s, u"页面格式已变"_s, u"无法确定"_s, u"30"_s}));

        QCOMPARE(cell(*window, u"上升"_s, OverviewModel::Change), u"↑45"_s);
        QVERIFY(cell(*window, u"上升"_s, OverviewModel::BestEver).startsWith(u"7（"_s));
        QCOMPARE(cell(*window, u"未找到"_s, OverviewModel::Change), u"="_s);
        QCOMPARE(cell(*window, u"未找到"_s, OverviewModel::Latest, Qt::ToolTipRole),
                 u"读了 1 页，没有找到你的店铺"_s);
        QVERIFY2(cell(*window, u"失败"_s, OverviewModel::Latest, Qt::ToolTipRole)
                     .contains(u"新的页面格式发布后，ShopRank 会自动更新"_s),
                 qPrintable(cell(*window, u"失败"_s, OverviewModel::Latest, Qt::ToolTipRole)));
        QCOMPARE(cell(*window, u"不确定"_s, OverviewModel::Latest, Qt::ToolTipRole),
                 u"第 1 页无法完整识别"_s);
        QCOMPARE(cell(*window, u"不确定"_s, OverviewModel::Change), u"无法确定"_s);
        QCOMPARE(cell(*window, u"首次"_s, OverviewModel::Change), u"首次"_s);
        // Visibility by hand: 7th 74, not found 0, 30th 23: mean 32. Against the searches before of the two
        // that had one: (74 + 0) / 2 = 37 now, (52nd 7 + 0) / 2 = 4 then: ↑33.
        QCOMPARE(
            child<QLabel>(*window, "counts")->text(),
            u"共 5 个关键词 · 上升 1 · 新进 0 · 下降 0 · 掉出 0 · 失败/无法确定 2 · 可见度 32（比上次 ↑33）"_s);
        // Its sparkline: the run before, the two searches then read whole, (52nd 7 + not found 0) / 2 = 4;
        // then today's 32, the header's.
        QCOMPARE(child<QLabel>(*window, "visibilitySpark")->toolTip(), u"最近 2 次搜索的可见度：4 → 32"_s);

        // The tracked shop under its check: rank 3 now, not among the first 100 rows kept before.
        const QModelIndex rising = rowOf(*window, u"上升"_s);
        QCOMPARE(window->rows().rowCount(rising), 1);
        QCOMPARE(window->rows().index(0, OverviewModel::Seller, rising).data().toString(), u"对手"_s);
        QCOMPARE(window->rows().index(0, OverviewModel::Latest, rising).data().toString(), u"3"_s);
        const auto marks = rowOf(*window, u"上升"_s, OverviewModel::Recent)
                               .data(OverviewModel::SparkRole)
                               .value<Sparkline>()
                               .marks;
        QCOMPARE(marks.size(), std::size_t(2));
        QCOMPARE(marks[0].rank, 52);
        QCOMPARE(marks[1].rank, 7);

        // Sorted by the latest rank with a click on its header: ranks as numbers, then no rank.
        QHeaderView *header = window->view()->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(OverviewModel::Latest) + 10, header->height() / 2));
        QCOMPARE(keywordsShown(*window),
                 (QStringList{u"上升"_s, u"首次"_s, u"未找到"_s, u"不确定"_s, u"失败"_s}));
        child<QLineEdit>(*window, "textFilter")->setText(u"确定"_s);
        QCOMPARE(keywordsShown(*window), QStringList{u"不确定"_s});
        QCOMPARE(child<QLabel>(*window, "counts")->text(),
                 u"共 1 个关键词 · 上升 0 · 新进 0 · 下降 0 · 掉出 0 · 失败/无法确定 1"_s);
        child<QLineEdit>(*window, "textFilter")->clear();

        // 重新查询失败项: the failed check and the one that could not tell, nothing else.
        const int asked = int(market.server.requestCount());
        QSignalSpy finished(&tracker->listRun(), &ListRun::finished);
        click(*window, "runTroubled");
        QVERIFY(finished.wait(30000));
        QCOMPARE(tracker->listRun().checks().size(), std::size_t(2));
        QCOMPARE(int(market.server.requestCount()) - asked, 2);
        QCOMPARE(market.asked(u"失败"_s), 3);

        // A double-click opens 排名走势 of the check.
        const QRect place = window->view()->visualRect(rowOf(*window, u"上升"_s, OverviewModel::Keyword));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(window->view()->viewport(), Qt::LeftButton, {}, place.center());
        QVERIFY(window->trend());
        QTRY_VERIFY(window->trend()->loaded());
        QCOMPARE(window->trend()->trend()->check.keyword(), u"上升"_s);
        QCOMPARE(window->trend()->trend()->searches.size(), std::size_t(2));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
    }

    void stopEndsTheRunAtOnceInTheMiddle() {
        Marketplace market;
        market.delayMs = 150;
        for (const QString &keyword : {u"一"_s, u"二"_s, u"三"_s})
            market.serve(keyword, SearchPages(3, {{5, kSeller}}));
        auto tracker = makeTracker(market.server);
        for (const QString &keyword : {u"一"_s, u"二"_s, u"三"_s})
            QVERIFY(tracker->store()->checkList().addCheck(
                Check(Keyword(keyword), Seller(kSeller), Mode::Normal)));
        auto window = makeWindow(*tracker);
        click(*window, "runAll");
        QVERIFY(!child<QPushButton>(*window, "runAll")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(*window, "progress")->text(), u"第 2/3 个：二 第 2/3 页"_s,
                                  20000);
        QCOMPARE(cell(*window, u"一"_s, OverviewModel::Latest), u"5"_s);
        QCOMPARE(cell(*window, u"二"_s, OverviewModel::Latest), u"正在查询…"_s);

        click(*window, "stopRun");
        QVERIFY(!tracker->listRun().running());
        QCOMPARE(child<QLabel>(*window, "progress")->text(), u"已停止：3 个关键词查询了 2 个"_s);
        QVERIFY(child<QPushButton>(*window, "runAll")->isEnabled());
        QVERIFY(!child<QPushButton>(*window, "stopRun")->isEnabled());
        QCOMPARE(cell(*window, u"二"_s, OverviewModel::Latest), u"5"_s);
        QCOMPARE(cell(*window, u"二"_s, OverviewModel::LastChecked, Qt::ToolTipRole).left(4), u"用户终止"_s);
        QCOMPARE(cell(*window, u"三"_s, OverviewModel::Latest), u"尚未查询"_s);
        // Nothing more is asked for, not even the page that was on its way.
        const std::size_t asked = market.server.requestCount();
        QTest::qWait(400);
        QCOMPARE(market.server.requestCount(), asked);
        QCOMPARE(market.asked(u"三"_s), 0);
    }

    void theMainWindowAndTheListNeverSearchAtOnce() {
        Marketplace market;
        market.delayMs = 150;
        market.serve(u"连衣裙"_s, SearchPages(3));
        market.serve(u"丁字裤"_s, SearchPages(3, {{2, kSeller}}));
        auto form = makeForm(market.server.host());
        QVERIFY(form->tracker().store()->checkList().addCheck(
            Check(Keyword(u"连衣裙"_s), Seller(kSeller), Mode::Normal)));
        click(*form, "btn5");
        OverviewWindow *window = form->overview();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(keywordsShown(*window), QStringList{u"连衣裙"_s});

        // The list runs: the main window's 查询 says why it waits, and asks for nothing.
        click(*window, "runAll");
        QVERIFY(form->tracker().listRun().running());
        click(*form, "btn1");
        QCOMPARE(messages, QStringList{u"“我的关键词”的查询正在进行；请等它结束，或先停止它"_s});
        QVERIFY(idle(*form));
        click(*window, "stopRun");
        QCOMPARE(market.asked(u"丁字裤"_s), 0);

        // The main window searches a listed check: 全部查询 says why it waits; the row shows the search.
        child<QLineEdit>(*form, "edt1")->setText(u"连衣裙"_s);
        click(*form, "btn1");
        QVERIFY(!idle(*form));
        click(*window, "runAll");
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], u"主窗口的查询正在进行；请等它结束，或先停止它"_s);
        QVERIFY(!form->tracker().listRun().running());
        QTRY_VERIFY_WITH_TIMEOUT(idle(*form), 20000);
        QCOMPARE(cell(*window, u"连衣裙"_s, OverviewModel::Latest), u"未找到"_s);
        QCOMPARE(cell(*window, u"连衣裙"_s, OverviewModel::Change), u"首次"_s);

        // Once it has ended, the list runs again.
        QSignalSpy finished(&form->tracker().listRun(), &ListRun::finished);
        click(*window, "runAll");
        QVERIFY(finished.wait(20000));
        QCOMPARE(form->tracker().listRun().results().size(), std::size_t(1));
        QCOMPARE(messages.size(), 2);
    }

    void theRowsShownGoToAWorkbookAndTheScheduleAndAlertsOpenFromTheList() {
        Marketplace market;
        market.serve(u"连衣裙"_s, SearchPages(1, {{4, kSeller}}));
        FormOptions options;
        options.searchHost = market.server.host();
        options.historyDir = folder->path();
        options.messageBox = [this](const QString &text) { messages << text; };
        options.overview = windowOptions();
        TForm1 form(options);
        form.show();
        for (const QString &keyword : {u"连衣裙"_s, u"丁字裤"_s})
            QVERIFY(form.tracker().store()->checkList().addCheck(
                Check(Keyword(keyword), Seller(kSeller), Mode::Normal)));
        click(form, "btn5");
        OverviewWindow *window = form.overview();
        QVERIFY(window);
        runAll(*window, form.tracker());

        // Only the rows the filter shows, written on the store's thread.
        child<QLineEdit>(*window, "textFilter")->setText(u"连衣裙"_s);
        fileToSave = folder->filePath(u"周报.xlsx"_s);
        QSignalSpy saved(window, &OverviewWindow::workbookSaved);
        click(*window, "exportWorkbook");
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
        QCOMPARE(saved[0][1].toString(), QString());
        QProcess python;
        python.start(u"/usr/bin/python3"_s, {QStringLiteral(READ_WORKBOOK), fileToSave});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                      .object()[u"worksheets"_s][u"总览"_s][u"cells"_s]
                                      .toObject();
        QCOMPARE(cells[u"A2"_s][1].toString(), u"连衣裙"_s);
        QCOMPARE(cells[u"E2"_s][1].toInt(), 4);
        QVERIFY(!cells.contains(u"A3"_s));
        QVERIFY(child<QLabel>(*window, "progress")->text().startsWith(u"已把 1 个关键词导出到"_s));

        // 定时查询 and 提醒设置 open the main window's settings, once each.
        click(*window, "schedule");
        QTRY_VERIFY(form.findChild<ScheduleDialog *>() && form.findChild<ScheduleDialog *>()->isVisible());
        click(*window, "alerts");
        QTRY_VERIFY(form.findChild<AlertsDialog *>() && form.findChild<AlertsDialog *>()->isVisible());
        click(*window, "schedule");
        QCOMPARE(form.findChildren<ScheduleDialog *>().size(), 1);
        QVERIFY(messages.isEmpty());
    }

    void withAScheduleClosingTheMainWindowKeepsTheProgramInTheTrayUntilQuit() {
        FormOptions options;
        options.historyDir = folder->path();
        options.messageBox = [this](const QString &text) { messages << text; };
        options.overview = windowOptions();
        options.automation.tray.trayAvailable = [] { return true; };
        TForm1 form(options);
        form.show();
        click(form, "btn5");
        QVERIFY(form.overview()->isVisible());
        // Without a schedule, closing ends the program as ever.
        QVERIFY(!form.automation().keepOnClose());
        Schedule daily = *Schedule::daily({QTime(8, 0)});
        daily.setEnabled(true);
        QVERIFY(form.automation().scheduler().save(daily));

        QVERIFY(!form.close());
        QVERIFY(form.isHidden());
        QVERIFY(form.overview()->isHidden());
        QVERIFY(form.automation().tray().icon() && form.automation().tray().icon()->isVisible());
        form.automation().tray().menu()->findChild<QAction *>(u"trayOpen"_s)->trigger();
        QVERIFY(form.isVisible());
        // 退出 in the tray's menu ends it whatever the schedule.
        form.automation().tray().menu()->findChild<QAction *>(u"trayQuit"_s)->trigger();
        QVERIFY(form.isHidden());
        QVERIFY(messages.isEmpty());
    }

    void theWindowsRememberTheirPlaceAndTheLastCheckAcrossARestart() {
        Marketplace market;
        market.serve(u"连衣裙"_s, SearchPages(1, {{3, u"小店B"_s}}));
        {
            auto form = makeForm(market.server.host());
            child<QLineEdit>(*form, "edt2")->setText(u"小店B"_s);
            child<QLineEdit>(*form, "edt1")->setText(u"连衣裙"_s);
            child<QCheckBox>(*form, "chk1")->setChecked(true);
            click(*form, "btn1");
            QTRY_VERIFY(idle(*form));
            form->resize(1000, 760);
            // 我的关键词 from the history list's menu, and again from the table's.
            form->findChild<QAction *>(u"historyOverview"_s)->trigger();
            QVERIFY(form->overview() && form->overview()->isVisible());
            form->overview()->close();
            form->findChild<QAction *>(u"tableOverview"_s)->trigger();
            QVERIFY(form->overview()->isVisible());
            form->overview()->resize(900, 500);
            QVERIFY(form->close());
            QVERIFY(!form->overview()->isVisible());
        }
        auto form = makeForm(market.server.host());
        QCOMPARE(child<QLineEdit>(*form, "edt2")->text(), u"小店B"_s);
        QCOMPARE(child<QLineEdit>(*form, "edt1")->text(), u"连衣裙"_s);
        QVERIFY(child<QCheckBox>(*form, "chk1")->isChecked());
        QCOMPARE(form->size(), QSize(1000, 760));
        QCOMPARE(child<QTableView>(*form, "lv1")->geometry(), QRect(0, 114, 1000, 610));
        click(*form, "btn5");
        QCOMPARE(form->overview()->size(), QSize(900, 500));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
    }
};

QTEST_MAIN(OverviewWindowTest)
#include "OverviewWindowTest.moc"
