// The trend window, offscreen, over a small rank database; and how the main window opens it and tracks
// shops.

#include "trend/TrendWindow.h"
#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/ResultPages.h"
#include "tests/support/WindowHarness.h"

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

const Check kCheck(Keyword(u"丁字裤"_s), Seller(u"小店A"_s), Mode::Normal);

// Searches at 08:00 on four days: found at 12, not found, found at 3 on a page that could not be read
// right, found at 5; a tracked shop at 20, 25, -, 9.
void fillFixture(const QString &file) {
    RankStore store = std::move(*RankStore::openSqlite(file));
    QVERIFY(store.track(u"对手"_s));
    const std::vector<std::map<int, QString>> days{{{12, u"小店A"_s}, {20, u"对手"_s}},
                                                   {{25, u"对手"_s}},
                                                   {{3, u"小店A"_s}},
                                                   {{5, u"小店A"_s}, {9, u"对手"_s}}};
    for (std::size_t day = 0; day < days.size(); ++day) {
        const QDateTime at(QDate(2026, 12, 1 + int(day)), QTime(8, 0), Qt::UTC);
        const auto id = store.beginSearch(kCheck, at);
        RankedPage page;
        page.page = 1;
        page.pageCount = 1;
        page.suspect = day == 2;
        for (int rank = 1; rank <= 40; ++rank) {
            const auto shop = days[day].find(rank);
            const QString nick = shop == days[day].end() ? u"别家"_s : shop->second;
            page.rows.push_back({rank, nick == u"小店A"_s, ToGbk(nick).toStdString(),
                                 ToGbk(u"宝贝 %1"_s.arg(rank)).toStdString(), "9.90", "http://x/"});
        }
        QVERIFY(store.recordPage(*id, page));
        QVERIFY(store.endSearch(*id, SearchEnd::LastPage, 1, at.addSecs(3)));
    }
}

int sharedSearches(const PostgresServer &server) {
    const QVariant count = server.scalar(u"SELECT COUNT(*) FROM searches"_s);
    return count.isValid() ? count.toInt() : -1;
}

QList<QPointF> pointsOf(QChart *chart, const QString &name, bool scatter) {
    for (QAbstractSeries *s : chart->series()) {
        auto *xy = qobject_cast<QXYSeries *>(s);
        if (xy && xy->name() == name && (qobject_cast<QScatterSeries *>(s) != nullptr) == scatter)
            return xy->points();
    }
    return {};
}

} // namespace

class TrendWindowTest : public QObject, WindowHarness {
    Q_OBJECT

private slots:
    void init() { reset(); }

    void chartAndTableShowTheSeriesWithGapsAndUncertainSearches() {
        fillFixture(folder->filePath(u"shoprank.sqlite"_s));
        SharedStoreWorker stores;
        StorePlace place;
        place.sqlitePath = folder->filePath(u"shoprank.sqlite"_s);
        TrendWindow window(stores, place, kCheck);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.loaded());
        QChart *chart = window.chart();

        // The seller: filled markers where found for sure, a hollow one for the uncertain search, and the
        // line broken where the shop was not found.
        const QList<QPointF> found = pointsOf(chart, u"小店A"_s, true);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].y(), 12.0);
        QCOMPARE(found[1].y(), 5.0);
        int pieces = 0;
        int hollow = 0;
        for (QAbstractSeries *s : chart->series()) {
            auto *line = qobject_cast<QLineSeries *>(s);
            if (line && !qobject_cast<QScatterSeries *>(s) && line->pen().color() == QColor(255, 0, 0))
                ++pieces;
            auto *points = qobject_cast<QScatterSeries *>(s);
            if (points && points->color() == QColor(Qt::white) &&
                points->borderColor() == QColor(255, 0, 0)) {
                hollow += int(points->count());
                QCOMPARE(points->at(0).y(), 3.0);
            }
        }
        QCOMPARE(pieces, 2); // 12 | gap | 3, 5
        QCOMPARE(hollow, 1);
        const QList<QPointF> rival = pointsOf(chart, u"对手"_s, true);
        QCOMPARE(rival.size(), 3);
        QCOMPARE(rival[2].y(), 9.0);

        auto *axis = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst());
        QVERIFY(axis->isReverse()); // rank 1 at the top
        // The range fits the ranks shown (3 to 25), with room beyond both, so no marker is cut in half.
        QVERIFY(axis->min() < 3.0 && axis->min() > 1.0);
        QVERIFY(axis->max() > 25.0 && axis->max() < 30.0);

        auto *table = window.findChild<QTableWidget *>(u"searches"_s);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->item(0, 1)->text(), u"5"_s); // newest first
        QCOMPARE(table->item(1, 1)->text(), u"3（不确定）"_s);
        QCOMPARE(table->item(2, 1)->text(), u"未找到"_s);
        // The change against the last comparable search: the uncertain one is none, so the last is compared
        // with the day the shop was not found.
        QCOMPARE(table->item(0, 2)->text(), u"新进"_s);
        QCOMPARE(table->item(2, 2)->text(), u"掉出"_s);
        QCOMPARE(table->item(3, 2)->text(), u"首次"_s);

        const QString picture = folder->filePath(u"trend.png"_s);
        QVERIFY(window.savePicture(picture));
        QVERIFY(!QImage(picture).isNull());
        const QString csv = folder->filePath(u"trend.csv"_s);
        QVERIFY(window.saveCsv(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "time,best_rank,ranks,pages_read,outcome,uncertain,machine,"));
        QCOMPARE(bytes.count("\r\n"), 5);
    }

    void withASharedStoreTheWindowSendsItsSearchesAndReadsEveryMachines() {
        PostgresServer server;
        if (!server.problem().isEmpty())
            QSKIP(qPrintable(server.problem()));
        qputenv("PGPASSFILE", server.passFile().toLocal8Bit());
        // Another machine's search, already in the shared store.
        {
            QTemporaryDir other;
            fillFixture(other.filePath(u"other.sqlite"_s));
            auto local = RankStore::openSqlite(other.filePath(u"other.sqlite"_s));
            auto shared = OpenSharedStore(*ParseSharedAddress(server.url()));
            QVERIFY(local.ok() && shared.ok());
            QCOMPARE(local->sendUnsentTo(*shared).sent, 4);
        }
        QFile conf(folder->filePath(u"shoprank.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write((u"central="_s + server.url() + u"\n"_s).toUtf8());
        conf.close();

        FakeMarketplace marketplace(ServePages(SearchPages(1, {{2, u"小店A"_s}})));
        auto form = makeForm(marketplace.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);
        // Sent in the background; the corner says so only when it fails.
        QTRY_COMPARE_WITH_TIMEOUT(sharedSearches(server), 5, 20000);
        QCOMPARE(form->panelText(Panel::Notice), u"ShopRank"_s);

        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        QTRY_VERIFY(trend->loaded());
        QCOMPARE(trend->trend()->searches.size(), std::size_t(5)); // four of the other machine, one of this
        QVERIFY(trend->findChild<QLabel *>(u"summary"_s)->text().contains(u"显示共享数据库"_s));

        // The server away: the window goes on, and says so in its corner.
        server.stop();
        click(*form, "btn1");
        QTRY_VERIFY_WITH_TIMEOUT(form->panelText(Panel::Notice).startsWith(u"共享库未连接"_s), 20000);
        QVERIFY(messages.isEmpty());
    }

    void theWindowAnswersWhileTheSharedStoreSaysNothing() {
        // A server that takes the connection and never says a word.
        FakeMarketplace silent([](const HttpRequest &) { return HttpReply::silent(); });
        QFile conf(folder->filePath(u"shoprank.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("central=postgresql://shoprank@127.0.0.1:%1/shoprank\ncentral_timeout=2\n")
                       .arg(silent.port())
                       .toUtf8());
        conf.close();
        FakeMarketplace marketplace(ServePages(SearchPages(1, {{2, u"小店A"_s}})));
        auto form = makeForm(marketplace.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);

        // 排名走势 opens at once and reads in the background; meanwhile the window answers a click.
        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        QVERIFY(!trend->loaded());
        auto *popular = child<QCheckBox>(*form, "chk1");
        QTest::mouseClick(popular, Qt::LeftButton, {}, QPoint(4, popular->height() / 2));
        QVERIFY(popular->isChecked());
        QVERIFY2(!trend->loaded(), "the click was answered while the store was still waited for");

        // Then the shared store gives up and this machine's own searches are shown.
        QTRY_VERIFY_WITH_TIMEOUT(trend->loaded(), 20000);
        QCOMPARE(trend->trend()->searches.size(), std::size_t(1));
        QVERIFY(trend->findChild<QLabel *>(u"summary"_s)->text().contains(u"无法连接共享数据库"_s));
        QTRY_VERIFY_WITH_TIMEOUT(form->panelText(Panel::Notice).startsWith(u"共享库未连接"_s), 20000);
    }

    void theMainWindowTracksAShopAndOpensTheTrend() {
        const QString seller = u"小店A"_s;
        FakeMarketplace server(ServePages(SearchPages(1, {{4, seller}, {9, u"对手"_s}})));
        auto form = makeForm(server.host());
        click(*form, "btn1");
        QTRY_COMPARE(form->panelText(Panel::Progress), u"搜索完毕"_s);

        // Right-click the row of the other shop: 跟踪此店铺.
        auto *lv1 = child<QTableView>(*form, "lv1");
        const QPoint row9 = lv1->visualRect(lv1->model()->index(8, 1)).center();
        QMetaObject::invokeMethod(lv1, "customContextMenuRequested", Q_ARG(QPoint, row9));
        auto *menu = child<QMenu>(*form, "lvMenu");
        QTRY_VERIFY(menu->isVisible());
        auto *track = form->findChild<QAction *>(u"trackShop"_s);
        QCOMPARE(track->text(), u"跟踪此店铺"_s);
        menu->hide();
        track->trigger();
        auto store = RankStore::openSqlite(folder->filePath(u"shoprank.sqlite"_s));
        QVERIFY(store.ok());
        QCOMPARE(store->trackedShops().valueOr({}), QSet<QString>{u"对手"_s});
        QMetaObject::invokeMethod(lv1, "customContextMenuRequested", Q_ARG(QPoint, row9));
        QCOMPARE(track->text(), u"取消跟踪"_s);
        menu->hide();

        form->findChild<QAction *>(u"tableTrend"_s)->trigger();
        auto *trend = form->findChild<TrendWindow *>(u"trendWindow"_s);
        QVERIFY(trend);
        QTRY_VERIFY(trend->isVisible());
        QTRY_VERIFY(trend->loaded());
        QCOMPARE(trend->trend()->check.keyword(), u"丁字裤"_s);
        QCOMPARE(trend->trend()->searches.size(), std::size_t(1));
        QCOMPARE(trend->trend()->searches[0].bestRank(), 4);
    }
};

QTEST_MAIN(TrendWindowTest)
#include "TrendWindowTest.moc"
