// SPDX-License-Identifier: GPL-3.0-or-later
// The rank database: recording a page, the trend of one keyword over 10,000 searches, and how much a deep
// search adds to the file. Run: build/bench/shoprank_store_bench

#include "core/Market.h"
#include "gbk/Gbk.h"
#include "store/Changes.h"
#include "store/RankStore.h"
#include "store/Trend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace shoprank;

namespace {

const QString kSeller = QStringLiteral("小店A");

// Page `page` of a search: 40 rows, the seller at `sellerRank` when that falls on the page.
RankedPage pageOf(int page, int sellerRank = 0) {
    RankedPage p;
    p.page = page;
    p.pageCount = 100;
    for (int rank = (page - 1) * 40 + 1; rank <= page * 40; ++rank) {
        const bool sellers = rank == sellerRank;
        p.rows.push_back(
            {rank, sellers, sellers ? kSeller : QStringLiteral("别家店铺"),
             QStringLiteral("宝贝 %1 号 丁字裤 2026 新款 夏季 透气").arg(rank), QStringLiteral("39.90"),
             QStringLiteral("http://item.taobao.com/item.htm?id=") + QString::number(500000 + rank)});
    }
    return p;
}

Check check(const QString &keyword) {
    return Check(Keyword(keyword), Seller(kSeller), Mode::Normal);
}

void BM_RecordPageOf40Rows(benchmark::State &state) {
    QTemporaryDir dir;
    RankStore store = std::move(*RankStore::openSqlite(dir.filePath(QStringLiteral("bench.sqlite"))));
    const RankedPage page = pageOf(1, 7);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        state.PauseTiming();
        const auto id = store.searchLog().beginSearch(check(QStringLiteral("丁字裤")), now);
        state.ResumeTiming();
        if (!store.searchLog().recordPage(*id, page))
            state.SkipWithError("not recorded");
    }
}
BENCHMARK(BM_RecordPageOf40Rows)->Unit(benchmark::kMicrosecond);

// 10,000 searches of one keyword, each with its first 100 ranks, the seller's rows and two tracked shops,
// beside 10,000 of another keyword. Built once into SHOPRANK_BENCH_DB when that names a file (and kept
// there for the next run), else into a temporary folder.
const QString &bigDatabase() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString kept = qEnvironmentVariable("SHOPRANK_BENCH_DB");
        QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("big.sqlite")) : kept;
        if (!kept.isEmpty() && QFileInfo::exists(kept))
            return path;
        RankStore store = std::move(*RankStore::openSqlite(path));
        (void)store.checkList().track(QStringLiteral("对手一"));
        (void)store.checkList().track(QStringLiteral("对手二"));
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < 20000; ++i) {
            const QString keyword = i % 2 ? QStringLiteral("连衣裙") : QStringLiteral("丁字裤");
            const auto id = store.searchLog().beginSearch(check(keyword), start.addSecs(i * 1800LL));
            for (int page = 1; page <= 3; ++page) {
                RankedPage p = pageOf(page, i % 7 == 0 ? 0 : 5 + i % 90);
                for (RankedRow &row : p.rows)
                    if (row.rank == 20 + i % 5 || row.rank == 110)
                        row.nick = row.rank == 110 ? QStringLiteral("对手二") : QStringLiteral("对手一");
                (void)store.searchLog().recordPage(*id, p);
            }
            (void)store.searchLog().endSearch(*id, SearchEnd::LastPage, 3, start.addSecs(i * 1800LL + 5));
        }
        return path;
    }();
    return file;
}

void BM_TrendOver10000Searches(benchmark::State &state) {
    RankStore store = std::move(*RankStore::openSqlite(bigDatabase()));
    std::size_t searches = 0;
    for (auto _ : state) {
        const auto trend = store.series().trend(check(QStringLiteral("丁字裤")));
        searches = trend ? trend->searches.size() : 0;
        benchmark::DoNotOptimize(searches);
    }
    state.counters["searches"] = double(searches);
}
BENCHMARK(BM_TrendOver10000Searches)->Unit(benchmark::kMillisecond);

// Who held the top 10 of each of 10,000 searches, and who came and went (shoprank-cli rivals, the rivals'
// alert rule).
void BM_RivalsOver10000Searches(benchmark::State &state) {
    RankStore store = std::move(*RankStore::openSqlite(bigDatabase()));
    std::size_t searches = 0;
    for (auto _ : state) {
        const auto top = store.series().topRows(check(QStringLiteral("丁字裤")), shoprank::kDefaultRivalTop);
        const std::vector<shoprank::RivalsAt> along =
            shoprank::RivalsAlong(top ? *top : std::vector<SearchTop>{});
        searches = along.size();
        benchmark::DoNotOptimize(searches);
    }
    state.counters["searches"] = double(searches);
}
BENCHMARK(BM_RivalsOver10000Searches)->Unit(benchmark::kMillisecond);

// 10,000 searches over 200 keyword/mode pairs (100 keywords in both modes), one page each.
const QString &manyChecks() {
    static QTemporaryDir dir;
    static const QString file = [] {
        QString path = dir.filePath(QStringLiteral("checks.sqlite"));
        RankStore store = std::move(*RankStore::openSqlite(path));
        const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < 10000; ++i) {
            const int pair = i % 200;
            const Check key(Keyword(QStringLiteral("关键字 %1").arg(pair / 2)), Seller(kSeller),
                            ModeOf(pair % 2 == 1));
            const auto id = store.searchLog().beginSearch(key, start.addSecs(i * 600LL));
            (void)store.searchLog().recordPage(*id, pageOf(1, (i * 7) % 50));
            (void)store.searchLog().endSearch(*id, i % 13 == 0 ? SearchEnd::Stopped : SearchEnd::LastPage, 1,
                                              start.addSecs(i * 600LL + 5));
        }
        return path;
    }();
    return file;
}

void BM_ChangesOver200Checks(benchmark::State &state) {
    RankStore store = std::move(*RankStore::openSqlite(manyChecks()));
    std::size_t checks = 0;
    for (auto _ : state) {
        const auto changes = store.moves().changes();
        checks = changes ? changes->size() : 0;
        benchmark::DoNotOptimize(checks);
    }
    state.counters["checks"] = double(checks);
}
BENCHMARK(BM_ChangesOver200Checks)->Unit(benchmark::kMillisecond);

// The change of the check just made, against 10,000 searches of its keyword.
void BM_ChangeOfOneCheck(benchmark::State &state) {
    RankStore store = std::move(*RankStore::openSqlite(bigDatabase()));
    const auto id =
        store.searchLog().beginSearch(check(QStringLiteral("丁字裤")), QDateTime::currentDateTimeUtc());
    (void)store.searchLog().recordPage(*id, pageOf(1, 9));
    (void)store.searchLog().endSearch(*id, SearchEnd::LastPage, 1, QDateTime::currentDateTimeUtc());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.moves().changeOf(*id));
}
BENCHMARK(BM_ChangeOfOneCheck)->Unit(benchmark::kMicrosecond);

// Searches of 100 pages with the seller on ten of them: what each adds to the file, on average over 20.
void BM_GrowthPer100PageSearch(benchmark::State &state) {
    double bytes = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("growth.sqlite"));
        auto size = [&path] {
            // Closing the last connection checkpoints the WAL into the file.
            return QFileInfo(path).size();
        };
        { (void)RankStore::openSqlite(path); }
        const qint64 before = size();
        {
            RankStore store = std::move(*RankStore::openSqlite(path));
            for (int search = 0; search < 20; ++search) {
                const auto id = store.searchLog().beginSearch(check(QStringLiteral("丁字裤")),
                                                              QDateTime::currentDateTimeUtc());
                for (int page = 1; page <= 100; ++page)
                    (void)store.searchLog().recordPage(*id, pageOf(page, page % 10 == 0 ? page * 40 - 3 : 0));
                (void)store.searchLog().endSearch(*id, SearchEnd::LastPage, 100,
                                                  QDateTime::currentDateTimeUtc());
            }
        }
        bytes = double(size() - before) / 20;
    }
    state.counters["bytes_per_search"] = bytes;
}
BENCHMARK(BM_GrowthPer100PageSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
