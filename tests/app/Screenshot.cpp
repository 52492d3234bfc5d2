// Renders the README's pictures:
//   build/tests/shoprank_screenshot window docs/window.png   the window after a loopback search
//   build/tests/shoprank_screenshot trend docs/trend.png     排名走势 over three weeks of searches

#include "app/TForm1.h"
#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace shoprank;
using namespace shoprank::test;

namespace {

int window(const QString &output) {
    const QString seller = QStringLiteral("小店A");
    FakeMarketplace server(ServePages(SearchPages(3, {{1, seller}, {6, seller}, {87, seller}})));
    QTemporaryDir folder;
    FormOptions options;
    options.searchHost = server.host();
    options.historyDir = folder.path();
    options.messageBox = [](const QString &) {};
    TForm1 form(options);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return form.panelText(Panel::Progress) == QStringLiteral("搜索完毕"); },
                         10000))
        return 1;
    QTest::qWait(100);
    return form.grab().save(output) ? 0 : 1;
}

// Three weeks of morning and evening checks: the seller climbs after a title change, drops out for a
// day, and one check met a page it could not read; two competitors beside, one of them tracked only from
// the second week on; the seller's notes.
int trend(const QString &output) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shoprank.sqlite"));
    const QString seller = QStringLiteral("小店A");
    const Check shown(Keyword(QStringLiteral("丁字裤")), Seller(seller), Mode::Normal);
    const QString rivals[] = {QStringLiteral("潮流女装旗舰店"), QStringLiteral("小美优选")};
    {
        RankStore store = std::move(*RankStore::openSqlite(file));
        for (const QString &rival : rivals)
            (void)store.track(rival);
        QRandomGenerator random(7);
        const QDateTime start(QDate(2026, 11, 22), QTime(8, 0));
        for (int check = 0; check < 42; ++check) {
            const QDateTime at = start.addDays(check / 2).addSecs(check % 2 ? 11 * 3600 : 0);
            const auto id = store.beginSearch(shown, at.toUTC());
            const int day = check / 2;
            const int mine = day == 9 ? 0 : std::max(2, 60 - day * 3 + int(random.bounded(7)));
            const int first = 18 + int(random.bounded(5));
            const int second = 30 - day + int(random.bounded(4));
            for (int page = 1; page <= 3; ++page) {
                RankedPage p;
                p.page = page;
                p.pageCount = 3;
                p.suspect = check == 27 && page == 2;
                for (int rank = (page - 1) * 40 + 1; rank <= page * 40; ++rank) {
                    QString nick = QStringLiteral("别家店铺");
                    if (rank == mine)
                        nick = seller;
                    else if (rank == first)
                        nick = rivals[0];
                    else if (rank == second)
                        nick = rivals[1];
                    p.rows.push_back({rank, nick == seller, ToGbk(nick).toStdString(),
                                      ToGbk(QStringLiteral("宝贝 %1 号 丁字裤").arg(rank)).toStdString(),
                                      "19.90", "http://item.taobao.com/item.htm?id=1"});
                }
                (void)store.recordPage(*id, p);
            }
            (void)store.endSearch(*id, SearchEnd::LastPage, 3, at.toUTC().addSecs(2));
        }
        for (const auto &[day, text] :
             {std::pair{3, QStringLiteral("改标题")}, std::pair{12, QStringLiteral("降价 10 元")}}) {
            Note note;
            note.atUtc = start.addDays(day).addSecs(2LL * 3600).toUTC();
            note.scope = Note::Scope::Check;
            note.check = shown;
            note.text = text;
            (void)store.addNote(note);
        }
    }
    {
        // The first shop tracked all along, the second from the eighth day on.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("since"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE tracked_shops SET since = ? WHERE nick = ?"));
            for (const auto &[since, rival] :
                 {std::pair{qint64(0), rivals[0]},
                  std::pair{QDateTime(QDate(2026, 11, 29), QTime(12, 0)).toMSecsSinceEpoch(), rivals[1]}}) {
                q.addBindValue(since);
                q.addBindValue(rival);
                q.exec();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("since"));
    SharedStoreWorker stores;
    StorePlace place;
    place.sqlitePath = file;
    TrendWindow trendWindow(stores, place, shown);
    trendWindow.show();
    for (int wait = 0; wait < 200 && !trendWindow.loaded(); ++wait)
        QTest::qWait(50);
    QTest::qWait(300);
    return trendWindow.grab().save(output) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (what == QStringLiteral("window"))
        return window(output);
    if (what == QStringLiteral("trend"))
        return trend(output);
    return 2;
}
