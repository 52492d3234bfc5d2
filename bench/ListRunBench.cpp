// SPDX-License-Identifier: GPL-3.0-or-later
// A list of 20 checks of 5 pages each run through the tracking core against the loopback marketplace: how
// long the 100 requests take beside their courtesy floor (99 pauses of 100 ms), and the shortest pause the
// marketplace saw between two requests. Run: build/bench/shoprank_listrun_bench

#include "core/ListRun.h"
#include "core/Tracker.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/ResultPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>

using namespace shoprank;
using namespace shoprank::test;

namespace {

// Times whole list runs from start() to the finished signal, while the server's request callback
// notes when each request arrived. The checks are built once; every iteration gets a new tracker
// over an empty folder, clears the noted times and starts the same list. The callback and the
// benchmark share the vector of times, so both hold the mutex when they touch it. The counters
// carry the worst values of all iterations, not those of the last one.
constexpr int kChecks = 20;
constexpr int kPages = 5;
// 20 checks of 5 pages make 100 requests with 99 gaps between them, so 9,900 ms.
constexpr double kFloorMs = (kChecks * kPages - 1) * 100.0;

void BM_ListOf20ChecksOf5Pages(benchmark::State &state) {
    const std::vector<std::string> pages = SearchPages(kPages, {{130, QStringLiteral("小店A")}});
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;
    FakeMarketplace server([&](const HttpRequest &request) {
        {
            // The lock is held only for the note of the time and is released before the page is
            // served.
            const std::lock_guard lock(mutex);
            times.push_back(std::chrono::steady_clock::now());
        }
        return ServePages(pages)(request);
    });
    std::vector<Check> checks;
    checks.reserve(kChecks);
    for (int i = 0; i < kChecks; ++i)
        checks.emplace_back(Keyword(QStringLiteral("关键字 %1").arg(i)), Seller(QStringLiteral("小店A")),
                            Mode::Normal);
    // The worst run of all: the longest, and the shortest pause of any.
    double ratio = 0;
    // Larger than any real gap, so the first measured one replaces it.
    double shortest = 1e9;
    double elapsed = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        TrackerOptions options;
        options.host = server.host();
        Tracker tracker(DataFiles::in(folder.path()), options);
        (void)tracker.loadHistory();
        tracker.prepareRecording();
        ListRun run(tracker);
        // The spy sees only signals emitted after it is made, so it must exist before start().
        QSignalSpy finished(&run, &ListRun::finished);
        {
            // Times left from the iteration before would break the count below and add a false gap
            // between two runs.
            const std::lock_guard lock(mutex);
            times.clear();
        }
        QElapsedTimer clock;
        clock.start();
        (void)run.start(checks);
        // Runs the event loop until the signal comes; 60 s is about six times the floor.
        if (!finished.wait(60000)) {
            state.SkipWithError("the list did not end");
            return;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        elapsed = std::max(elapsed, ms);
        const std::lock_guard lock(mutex);
        // With fewer or more requests than 100 the floor would not fit the run, so the ratio would
        // mean nothing.
        if (times.size() != std::size_t(kChecks) * std::size_t(kPages)) {
            state.SkipWithError("not every page was asked for");
            return;
        }
        // With GAPS set in the environment, each gap goes to stderr with the index of the request
        // that ended it.
        if (qEnvironmentVariableIsSet("GAPS"))
            for (std::size_t i = 1; i < times.size(); ++i)
                fprintf(stderr, "%zu %.2f\n", i,
                        std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
        for (std::size_t i = 1; i < times.size(); ++i)
            shortest = std::min(shortest,
                                std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
        ratio = elapsed / kFloorMs;
        // Manual time is given in seconds, and leaves out the set-up of the tracker.
        state.SetIterationTime(ms / 1000);
    }
    state.counters["elapsed_ms"] = elapsed;
    state.counters["floor_ms"] = kFloorMs;
    state.counters["ratio_to_floor"] = ratio;
    state.counters["shortest_gap_ms"] = shortest;
}
BENCHMARK(BM_ListOf20ChecksOf5Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    // Proxy settings could send the loopback requests elsewhere, so they go before anything makes
    // a request.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
