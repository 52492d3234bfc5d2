// SPDX-License-Identifier: GPL-3.0-or-later
// 我的关键词 over a rank database of 1,000 listed checks and 100,000 searches (100 each, two tracked shops
// in them): the store's one overview() call, the window filled and painted with its sparklines, and the
// memory the open window holds above the main window alone. Run (offscreen unless a display is named):
//   build/bench/shoprank_overview_bench
// SHOPRANK_OVERVIEW_BENCH_DIR names a folder to keep the database in between runs (it takes a minute to
// make).

#include "app/TForm1.h"
#include "core/Tracker.h"
#include "gbk/Gbk.h"
#include "overview/OverviewWindow.h"
#include "store/RankStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace shoprank;

namespace {

constexpr int kChecks = 1000;
constexpr int kSearchesEach = 100;

// The folder holding shoprank.sqlite, made once.
const QString &dataFolder() {
    static QTemporaryDir temporary;
    static const QString folder = [] {
        const QString kept = qEnvironmentVariable("SHOPRANK_OVERVIEW_BENCH_DIR");
        QString path = kept.isEmpty() ? temporary.path() : kept;
        QDir().mkpath(path);
        const QString file = QDir(path).filePath(QStringLiteral("shoprank.sqlite"));
        const bool made = QFileInfo::exists(file);
        // Brought up to this program's schema before anything is measured.
        RankStore store = std::move(*RankStore::openSqlite(file));
        if (made)
            return path;
        const QString rivals[] = {QStringLiteral("对手一"), QStringLiteral("对手二")};
        for (const QString &rival : rivals)
            (void)store.checkList().track(rival);
        std::vector<Check> checks;
        checks.reserve(kChecks);
        for (int i = 0; i < kChecks; ++i)
            checks.emplace_back(Keyword(QStringLiteral("关键字 %1").arg(i / 2)),
                                Seller(QStringLiteral("小店%1").arg(QChar(u'A' + i % 5))),
                                ModeOf(i % 2 == 1));
        for (std::size_t i = 0; i < checks.size(); ++i)
            (void)store.checkList().addCheck(checks[i], QStringLiteral("分组 %1").arg(i % 8));
        // Twice a day, every check in turn: the searches of a check are spread over the whole table.
        const QDateTime start(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC);
        for (int round = 0; round < kSearchesEach; ++round)
            for (int i = 0; i < kChecks; ++i) {
                const QDateTime at = start.addSecs(qint64(round) * 43200 + qint64(i) * 30);
                const auto id = store.searchLog().beginSearch(checks[std::size_t(i)], at);
                RankedPage page;
                page.page = 1;
                page.pageCount = 3;
                page.suspect = (round + i) % 97 == 0;
                // The seller on an odd rank, the other rows on every eighth: never two on one rank.
                const int mine = (round * 7 + i) % 11 == 0 ? 0 : 1 + 2 * ((i * 13 + round * 3) % 45);
                const int first = 1 + (round + i) % 12;
                for (int row = 1; row <= 12; ++row) {
                    QString nick = QStringLiteral("别家店铺");
                    if (row == first)
                        nick = rivals[0];
                    else if (row == 3)
                        nick = rivals[1];
                    page.rows.push_back({row * 8, false, nick, QStringLiteral("t"), QStringLiteral("19.90"),
                                         QStringLiteral("l")});
                }
                if (mine > 0)
                    page.rows.push_back({mine, true, checks[std::size_t(i)].seller(), QStringLiteral("t"),
                                         QStringLiteral("19.90"), QStringLiteral("l")});
                (void)store.searchLog().recordPage(*id, page);
                const bool failed = (round + i) % 89 == 0;
                (void)store.searchLog().endSearch(
                    *id, failed ? SearchEnd::Failed : SearchEnd::LastPage, 3, at.addSecs(4),
                    failed ? QStringLiteral("page 2 could not be fetched") : QString());
            }
        return path;
    }();
    return folder;
}

// Kilobytes of a field of /proc/self/status.
double statusKb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// The main window on screen, then 我的关键词 opened from it: what the process holds more.
void BM_OverviewMemoryAboveTheMainWindow(benchmark::State &state) {
    for (auto _ : state) {
        FormOptions options;
        options.historyDir = dataFolder();
        options.messageBox = [](const QString &) {};
        TForm1 form(options);
        form.show();
        QTest::qWait(200);
        const double rss = statusKb("VmRSS:");
        const double anonymous = statusKb("RssAnon:");
        const double file = statusKb("RssFile:");
        form.findChild<QPushButton *>(QStringLiteral("btn5"))->click();
        form.overview()->resize(1200, 800);
        benchmark::DoNotOptimize(form.overview()->grab());
        QTest::qWait(200);
        state.counters["rss_above_main_MB"] = (statusKb("VmRSS:") - rss) / 1024;
        state.counters["anonymous_above_main_MB"] = (statusKb("RssAnon:") - anonymous) / 1024;
        // Mostly the database's pages, which SQLite reads through a memory map: the kernel's page cache.
        state.counters["file_pages_above_main_MB"] = (statusKb("RssFile:") - file) / 1024;
        state.counters["rows"] = form.overview()->rows().rowCount();
    }
}
BENCHMARK(BM_OverviewMemoryAboveTheMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StoreOverviewOf1000Checks(benchmark::State &state) {
    RankStore store =
        std::move(*RankStore::openSqlite(QDir(dataFolder()).filePath(QStringLiteral("shoprank.sqlite"))));
    std::size_t checks = 0;
    for (auto _ : state) {
        const auto overview = store.overviews().read(30);
        checks = overview ? overview->size() : 0;
    }
    state.counters["checks"] = double(checks);
}
BENCHMARK(BM_StoreOverviewOf1000Checks)->Unit(benchmark::kMillisecond);

// From nothing to the window on screen: made, read, shown and painted, sparklines included.
void BM_OverviewWindowOnScreen(benchmark::State &state) {
    Tracker tracker(DataFiles::in(dataFolder()));
    (void)tracker.store();
    int rows = 0;
    for (auto _ : state) {
        OverviewWindow window(tracker);
        window.resize(1200, 800);
        window.show();
        // Painted whole, every visible row and its sparkline.
        benchmark::DoNotOptimize(window.grab());
        rows = window.rows().rowCount();
        state.PauseTiming();
        window.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OverviewWindowOnScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
