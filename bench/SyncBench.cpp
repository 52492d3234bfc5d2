// SPDX-License-Identifier: GPL-3.0-or-later
// Sending searches to a shared PostgreSQL store on this machine (a server started here, on loopback):
// one deep search, and a thousand waiting ones. Run: build/bench/shoprank_sync_bench

#include "gbk/Gbk.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"
#include "tests/support/PostgresServer.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace shoprank;

namespace {

// Points at the server object on main's stack. main sets it before the benchmarks run, so the
// functions below dereference it without a null check and must not be called earlier.
test::PostgresServer *server = nullptr;

SharedAddress address() {
    // The parse result is dereferenced unchecked, so each benchmark tests server->problem() first
    // and returns before it gets here.
    return *ParseSharedAddress(server->url());
}

// A search of `pages` pages with the seller on every tenth: what the database keeps of it.
void recordSearch(RankStore &store, int pages) {
    // The id ties the pages and the end to this search, so beginSearch has to come first and
    // endSearch last.
    const auto id = store.searchLog().beginSearch(
        Check(Keyword(QStringLiteral("丁字裤")), Seller(QStringLiteral("小店A")), Mode::Normal),
        QDateTime::currentDateTimeUtc());
    for (int page = 1; page <= pages; ++page) {
        RankedPage p;
        p.page = page;
        p.pageCount = pages;
        for (int rank = (page - 1) * 40 + 1; rank <= page * 40; ++rank) {
            // With 100 pages the seller stands at ranks 397, 797 and so on up to 3997, ten rows in
            // all. With 3 pages the condition is never true and the seller is on none of them.
            const bool sellers = page % 10 == 0 && rank == page * 40 - 3;
            p.rows.push_back(
                {rank, sellers, sellers ? QStringLiteral("小店A") : QStringLiteral("别家店铺"),
                 QStringLiteral("宝贝 %1 号 丁字裤 2026 新款").arg(rank), QStringLiteral("39.90"),
                 QStringLiteral("http://item.taobao.com/item.htm?id=") + QString::number(500000 + rank)});
        }
        (void)store.searchLog().recordPage(*id, p);
    }
    (void)store.searchLog().endSearch(*id, SearchEnd::LastPage, pages, QDateTime::currentDateTimeUtc());
}

void BM_PushOne100PageSearch(benchmark::State &state) {
    if (!server->problem().isEmpty()) {
        state.SkipWithError(server->problem().toStdString().c_str());
        return;
    }
    QTemporaryDir dir;
    RankStore local = std::move(*RankStore::openSqlite(dir.filePath(QStringLiteral("local.sqlite"))));
    RankStore shared = std::move(*OpenSharedStore(address()));
    for (auto _ : state) {
        state.PauseTiming();
        // One new search is recorded per iteration, untimed. The earlier ones have been sent by
        // then, so the send below is expected to report exactly 1.
        recordSearch(local, 100);
        state.ResumeTiming();
        if (local.sync().sendUnsentTo(shared.connection()).sent != 1)
            state.SkipWithError("not sent");
    }
}
BENCHMARK(BM_PushOne100PageSearch)->Unit(benchmark::kMillisecond);

void BM_Sync1000UnsentSearches(benchmark::State &state) {
    if (!server->problem().isEmpty()) {
        state.SkipWithError(server->problem().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh local store each time keeps the number waiting at exactly 1000. The folder is
        // declared before the store so that the store is closed before its files are removed.
        QTemporaryDir dir;
        RankStore local = std::move(*RankStore::openSqlite(dir.filePath(QStringLiteral("local.sqlite"))));
        for (int i = 0; i < 1000; ++i)
            recordSearch(local, 3);
        RankStore shared = std::move(*OpenSharedStore(address()));
        state.ResumeTiming();
        if (local.sync().sendUnsentTo(shared.connection()).sent != 1000)
            state.SkipWithError("not all sent");
    }
}
// One iteration is enough: the untimed setup alone records 1000 searches of 3 pages, 120,000 rows.
BENCHMARK(BM_Sync1000UnsentSearches)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    test::PostgresServer postgres;
    server = &postgres;
    // libpq looks up passwords in the file PGPASSFILE names, so this is set before a benchmark
    // opens its first connection.
    qputenv("PGPASSFILE", postgres.passFile().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
