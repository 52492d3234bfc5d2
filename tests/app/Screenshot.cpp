// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's pictures:
//   build/tests/shoprank_screenshot window docs/window.png   the window after a loopback search
//   build/tests/shoprank_screenshot trend docs/trend.png     排名走势 over three weeks of searches
//   build/tests/shoprank_screenshot overview docs/overview.png   我的关键词 over three weeks of a dozen
//   checks

#include "app/TForm1.h"
#include "core/Tracker.h"
#include "gbk/Gbk.h"
#include "overview/OverviewWindow.h"
#include "store/RankStore.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace shoprank;
using namespace shoprank::test;

namespace {

// Renders one picture per run: puts made-up data in a temporary folder, opens a real window of the
// program on it, grabs the widget and saves it to the given path. The first picture comes from a
// real search against a loopback server; the others write weeks of searches straight into the rank
// database and then open a window that reads them. There the store is closed before the window
// opens, so the window finds finished data. The random generators have fixed seeds, so the ranks
// are the same on each run. Each renderer returns the process exit status, which main passes on.
int window(const QString &output) {
    const QString seller = QStringLiteral("小店A");
    // Three pages of 40 ranks: the seller stands at 1 and 6 on page 1 and at 87 on page 3 (81 to
    // 120), so the search has to read to the end to find the last one.
    FakeMarketplace server(ServePages(SearchPages(3, {{1, seller}, {6, seller}, {87, seller}})));
    QTemporaryDir folder;
    FormOptions options;
    options.searchHost = server.host();
    options.historyDir = folder.path();
    options.messageBox = [](const QString &) {};
    TForm1 form(options);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    // Waiting here runs the event loop, which the search needs to make progress. After ten seconds
    // without the finished text the run fails and no picture is written.
    if (!QTest::qWaitFor([&] { return form.panelText(Panel::Progress) == QStringLiteral("搜索完毕"); },
                         10000))
        return 1;
    // Lets pending layout and paint events run before the grab.
    QTest::qWait(100);
    return form.grab().save(output) ? 0 : 1;
}

// Three weeks of morning and evening checks: the seller climbs after a title change, drops out for a
// day, and one check met a page it could not read; two competitors beside, one of them tracked only from
// the second week on; the seller's notes.
int trend(const QString &output, int tab = 0) {
    // Declared first, so it is destroyed last: the folder is deleted only after the window and the
    // tracker that use its files are gone.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shoprank.sqlite"));
    const QString seller = QStringLiteral("小店A");
    const Check shown(Keyword(QStringLiteral("丁字裤")), Seller(seller), Mode::Normal);
    const QString rivals[] = {QStringLiteral("潮流女装旗舰店"), QStringLiteral("小美优选")};
    {
        // The store lives only in this block. It must be gone before the same file is opened again
        // below, first by plain SQL and then by the tracker.
        RankStore store = std::move(*RankStore::openSqlite(file));
        for (const QString &rival : rivals)
            (void)store.checkList().track(rival);
        // The seed fixes the whole sequence of draws, so adding or removing one call to bounded()
        // shifts every rank after it.
        QRandomGenerator random(7);
        const QDateTime start(QDate(2026, 11, 22), QTime(8, 0));
        for (int check = 0; check < 42; ++check) {
            // Two checks a day, at 08:00 and eleven hours later at 19:00. Check 0 is the morning
            // of 22 November, check 41 the evening of 12 December.
            const QDateTime at = start.addDays(check / 2).addSecs(check % 2 ? 11 * 3600 : 0);
            const auto id = store.searchLog().beginSearch(shown, at.toUTC());
            const int day = check / 2;
            // Rank 0 matches no row, so both checks of day 9 (18 and 19) miss the seller.
            // Otherwise day 0 gives 60 to 66 and day 20 gives 0 to 6, which the lower bound turns
            // into 2 to 6.
            const int mine = day == 9 ? 0 : std::max(2, 60 - day * 3 + int(random.bounded(7)));
            const int first = 18 + int(random.bounded(5));
            // Climbs one place a day: 30 to 33 on day 0, 10 to 13 on day 20. The first competitor
            // stays between 18 and 22, so the two cross on the way.
            const int second = 30 - day + int(random.bounded(4));
            for (int page = 1; page <= 3; ++page) {
                RankedPage p;
                p.page = page;
                p.pageCount = 3;
                // Check 27 is the evening of day 13. The seller is then between 21 and 27, on page
                // 1, so the check still has a rank although page 2 (41 to 80) is marked.
                p.suspect = check == 27 && page == 2;
                for (int rank = (page - 1) * 40 + 1; rank <= page * 40; ++rank) {
                    // The first places go round a few shops, one of them coming in as the weeks go.
                    static const char16_t *const pool[] = {u"花花世界", u"小熊家居", u"韩都衣舍", u"优衣小铺",
                                                           u"森女部落", u"初语",     u"裂帛",     u"茵曼",
                                                           u"三彩",     u"太平鸟",   u"乐町",     u"拉夏"};
                    // Twelve neighbouring ranks take twelve different names. The offset grows by
                    // one every four days, moving a name up one place: the entry at index 2 is at
                    // rank 2 on day 0 and at rank 1 on day 4.
                    QString nick = rank <= 12 ? QString::fromUtf16(pool[(rank + day / 4) % 12])
                                              : QStringLiteral("别家店铺");
                    // The order of these tests settles a shared rank: the seller wins, then the
                    // first competitor. If both competitors draw 20, the second has no row in that
                    // check.
                    if (rank == mine)
                        nick = seller;
                    else if (rank == first)
                        nick = rivals[0];
                    else if (rank == second)
                        nick = rivals[1];
                    p.rows.push_back({rank, nick == seller, nick,
                                      QStringLiteral("宝贝 %1 号 丁字裤").arg(rank), QStringLiteral("19.90"),
                                      QStringLiteral("http://item.taobao.com/item.htm?id=1")});
                }
                (void)store.searchLog().recordPage(*id, p);
            }
            (void)store.searchLog().endSearch(*id, SearchEnd::LastPage, 3, at.toUTC().addSecs(2));
        }
        for (const auto &[day, text] :
             {std::pair{3, QStringLiteral("改标题")}, std::pair{12, QStringLiteral("降价 10 元")}}) {
            Note note;
            // Two hours after the morning check, so 10:00 on 25 November and on 4 December,
            // between the two checks of the day.
            note.atUtc = start.addDays(day).addSecs(2LL * 3600).toUTC();
            note.scope = Note::Scope::Check;
            // Ties the note to the same check the trend window is opened for.
            note.check = shown;
            note.text = text;
            (void)store.noteBook().add(note);
        }
    }
    {
        // The first shop tracked all along, the second from the eighth day on.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("since"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // track() above is given only a nick, so the start times are written straight into the
            // table.
            q.prepare(QStringLiteral("UPDATE tracked_shops SET since = ? WHERE nick = ?"));
            // Milliseconds since the epoch. Zero lies before every check; noon on 29 November lies
            // after the morning check of day 7, so checks 0 to 14 come before the second shop's
            // start and check 15 is the first after it.
            for (const auto &[since, rival] :
                 {std::pair{qint64(0), rivals[0]},
                  std::pair{QDateTime(QDate(2026, 11, 29), QTime(12, 0)).toMSecsSinceEpoch(), rivals[1]}}) {
                // Values bind by position, so they must be added in the order of the placeholders:
                // since, then nick.
                q.addBindValue(since);
                q.addBindValue(rival);
                q.exec();
            }
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the block
    // above has just destroyed both.
    QSqlDatabase::removeDatabase(QStringLiteral("since"));
    Tracker tracker(DataFiles::in(QFileInfo(file).absolutePath()));
    TrendWindow trendWindow(tracker.stores(), shown);
    trendWindow.resize(1000, 760);
    trendWindow.show();
    // Polls for up to ten seconds (200 times 50 ms) while the event loop runs. If loading takes
    // longer, the picture is taken as the window then stands.
    for (int wait = 0; wait < 200 && !trendWindow.loaded(); ++wait)
        QTest::qWait(50);
    // Tab 0 is the default; main passes 1 for the competition picture, made from the same data.
    if (auto *views = trendWindow.findChild<QTabWidget *>(QStringLiteral("views")))
        views->setCurrentIndex(tab);
    QTest::qWait(300);
    return trendWindow.grab().save(output) ? 0 : 1;
}

// A dozen checks of two shops, twice a day for three weeks: rising, falling, lost, found anew, one whose
// last search failed and one that met a page it could not read; two competitors tracked, a note or two.
int overview(const QString &output) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shoprank.sqlite"));
    const QString rivals[] = {QStringLiteral("潮流女装旗舰店"), QStringLiteral("小美优选")};
    struct Row {
        const char *keyword;
        const char *seller;
        bool popular;
        const char *group;
        int start;       // rank on the first day; 0: not found
        // Positive means the rank number falls: 60 with slope 3 is about 30 on day 10. A negative
        // slope sinks: 18 with slope -2 is about 58 on day 20.
        int slope;       // places won a day
        const char *end; // how the last search ends: "", "lost", "failed", "unsure", "new"
    };
    const Row rows[] = {
        {"丁字裤", "小店A", false, "女装店", 60, 3, ""},
        {"丁字裤", "小店A", true, "女装店", 25, 1, ""},
        {"蕾丝内裤", "小店A", false, "女装店", 14, -1, ""},
        {"无痕内裤 女", "小店A", false, "女装店", 80, 2, "new"},
        {"冰丝内裤", "小店A", false, "女装店", 33, 0, "lost"},
        {"睡衣 女 夏", "小店A", false, "女装店", 9, 0, "failed"},
        {"连衣裙 夏季", "小店B", false, "童装店", 120, 4, ""},
        {"儿童连衣裙", "小店B", true, "童装店", 18, -2, ""},
        {"女童 凉鞋", "小店B", false, "童装店", 44, 1, "unsure"},
        {"宝宝 袜子", "小店B", false, "童装店", 6, 0, ""},
        {"男童 短裤", "小店B", false, "童装店", 0, 0, ""},
    };
    {
        RankStore store = std::move(*RankStore::openSqlite(file));
        // One generator serves all rows in turn, so inserting or reordering a row changes the
        // ranks of those after it.
        QRandomGenerator random(11);
        const QDateTime start(QDate(2026, 11, 22), QTime(8, 0));
        for (const Row &row : rows) {
            const Check check(Keyword(QString::fromUtf8(row.keyword)), Seller(QString::fromUtf8(row.seller)),
                              ModeOf(row.popular));
            (void)store.checkList().addCheck(check, QString::fromUtf8(row.group));
            const QString end = QString::fromUtf8(row.end);
            for (int search = 0; search < 42; ++search) {
                const bool last = search == 41;
                const QDateTime at = start.addDays(search / 2).addSecs(search % 2 ? 11 * 3600 : 0);
                const int day = search / 2;
                // The draw adds -2 to 2. Start 60 with slope 3 comes to 0 on day 20 and is held at
                // 1 or 2; start 120 can give 121 or 122 on day 0, past the three pages, and so not
                // found.
                int mine = row.start == 0
                               ? 0
                               : std::max(1, row.start - day * row.slope + int(random.bounded(5)) - 2);
                // Search 17, the evening of day 8, misses the seller in every row. A "new" row
                // also misses it in searches 31 to 40 and finds it in 41; "lost" and "unsure" miss
                // it in 41.
                if ((end == QStringLiteral("lost") && last) ||
                    (end == QStringLiteral("new") && search > 30 && !last) ||
                    (end == QStringLiteral("unsure") && last) || search == 17)
                    mine = 0;
                // The competitors stand a little apart from the seller, never on the same row.
                int first = 15 + (search + int(random.bounded(4))) % 9;
                int second = 40 - day + int(random.bounded(3));
                // Needs the final value of mine, and must precede the next line, which compares
                // with the moved first: with mine and first both 20, first goes to 21, and a
                // second of 21 goes to 23.
                first += first == mine ? 1 : 0;
                second += second == mine || second == first ? 2 : 0;
                const auto id = store.searchLog().beginSearch(check, at.toUTC());
                // The failing search stores page 1 only. That row's seller ranks between 7 and 11,
                // so its last search still holds a rank although it ended in failure.
                const int pages = end == QStringLiteral("failed") && last ? 1 : 3;
                for (int page = 1; page <= pages; ++page) {
                    RankedPage p;
                    p.page = page;
                    p.pageCount = 3;
                    // The seller is absent from this same search, so its "not found" rests on a
                    // page marked as unreadable.
                    p.suspect = end == QStringLiteral("unsure") && last && page == 2;
                    for (int rank = (page - 1) * 40 + 1; rank <= page * 40; ++rank) {
                        QString nick = QStringLiteral("别家店铺");
                        if (rank == mine)
                            nick = check.seller();
                        else if (rank == first)
                            nick = rivals[0];
                        else if (rank == second)
                            nick = rivals[1];
                        // On the last day the first competitor cut its price where the seller climbs, and
                        // the seller raised one.
                        const bool mineRow = nick == check.seller();
                        const char *price = "19.90";
                        // Only search 41 differs; the morning search of that day still has 19.90.
                        // Rows with slope 0 keep one price throughout.
                        if (last && nick == rivals[0] && row.slope > 0)
                            price = "16.90";
                        else if (last && mineRow && row.slope < 0)
                            price = "22.90";
                        // The seller and each competitor keep one item id through all searches, so
                        // the changed price belongs to an item already seen at the old one.
                        const char *link = mineRow             ? "http://item.taobao.com/item.htm?id=5001"
                                           : nick == rivals[0] ? "http://item.taobao.com/item.htm?id=6001"
                                           : nick == rivals[1] ? "http://item.taobao.com/item.htm?id=6002"
                                                               : "http://item.taobao.com/item.htm?id=1";
                        p.rows.push_back({rank, mineRow, nick, QStringLiteral("宝贝 %1 号").arg(rank),
                                          QString::fromLatin1(price), QString::fromLatin1(link)});
                    }
                    (void)store.searchLog().recordPage(*id, p);
                }
                const bool failed = end == QStringLiteral("failed") && last;
                (void)store.searchLog().endSearch(
                    *id, failed ? SearchEnd::Failed : SearchEnd::LastPage, pages, at.toUTC().addSecs(4),
                    failed ? QStringLiteral("第 2 页无法获取：连接超时") : QString());
            }
        }
        // Tracked from the start: their rows beyond rank 100 would have been kept too.
        for (const QString &rival : rivals)
            (void)store.checkList().track(rival);
        Note note;
        note.atUtc = QDateTime(QDate(2026, 12, 1), QTime(10, 0)).toUTC();
        note.scope = Note::Scope::Group;
        // Must be spelled as the group in the rows above, since the note names its group by text.
        note.group = QStringLiteral("女装店");
        note.text = QStringLiteral("换主图");
        (void)store.noteBook().add(note);
    }
    // No search host is set: the form only reads the stored searches, and none is started here.
    FormOptions options;
    options.historyDir = folder.path();
    options.messageBox = [](const QString &) {};
    TForm1 form(options);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn5")), Qt::LeftButton);
    OverviewWindow *window = form.overview();
    if (!window)
        return 1;
    window->resize(1180, 560);
    auto *view = window->findChild<QTreeView *>(QStringLiteral("checks"));
    // Two competitors shown under the first check; the others folded.
    view->collapseAll();
    // Index 0, 0 is the first top-level row; it is expanded after the collapse, which would fold
    // it again.
    view->expand(view->model()->index(0, 0));
    QTest::qWait(300);
    return window->grab().save(output) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Status 2 means a wrong call, with too few arguments or an unknown picture name; 1 means that
    // the picture could not be made or saved.
    if (argc < 3)
        return 2;
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    if (what == QStringLiteral("window"))
        return window(output);
    if (what == QStringLiteral("trend"))
        return trend(output);
    if (what == QStringLiteral("competition"))
        return trend(output, 1);
    if (what == QStringLiteral("overview"))
        return overview(output);
    return 2;
}
