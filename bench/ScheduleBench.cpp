// SPDX-License-Identifier: GPL-3.0-or-later
// The window asks for the next run after every run and at every start; the run lock is taken and released
// once a run. Run: build/bench/shoprank_schedule_bench

#include "schedule/NextRun.h"
#include "schedule/RunLock.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace shoprank;

namespace {

// The worst case for the search: an hourly schedule asked from late in the day, in a zone with DST.
void BM_NextRun(benchmark::State &state) {
    const Schedule schedule = state.range(0) == 0 ? Schedule::daily({QTime(8, 0), QTime(20, 0)}).value()
                                                  : Schedule::everyHours(1).value();
    const QDateTime after(QDate(2027, 3, 27), QTime(23, 30), QTimeZone("Europe/Berlin"));
    for (auto _ : state)
        benchmark::DoNotOptimize(NextRun(schedule, after));
}
BENCHMARK(BM_NextRun)->Arg(0)->Arg(1)->ArgName("hourly");

void BM_RunLockTakeAndRelease(benchmark::State &state) {
    QTemporaryDir folder;
    RunLock lock(folder.path());
    for (auto _ : state) {
        if (!lock.tryTake()) {
            state.SkipWithError("the lock could not be taken");
            break;
        }
        lock.release();
    }
}
BENCHMARK(BM_RunLockTakeAndRelease);

} // namespace

BENCHMARK_MAIN();
