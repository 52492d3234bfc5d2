// SPDX-License-Identifier: GPL-3.0-or-later
// The Excel workbook of 1,000 checks and 100,000 searches: time to write it, and the peak memory of the
// whole process (the report itself included). Run: build/bench/shoprank_report_bench

#include "report/Workbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace shoprank;

namespace {

// Builds one large report and times writing it as a workbook, with charts and without. The report
// is a static made on first use; main() asks for it before the benchmarks, so the memory printed
// there is the base to compare peak_MB with. Both benchmarks go through WriteBig(), which works on
// a copy of the report. The peak belongs to the process and never falls, so the benchmark that
// runs second also shows the peak of the first; run one alone to see its own.
constexpr int kChecks = 1000;
constexpr int kSearchesPerCheck = 100;

// Peak resident memory of this process so far, in MB.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A seller's checks of a year: two searches a day, two tracked shops on every tenth check, a note a month.
const Report &BigReport() {
    static const Report report = [] {
        Report r;
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        r.checks.reserve(kChecks);
        for (int c = 0; c < kChecks; ++c) {
            ReportCheck check;
            check.keyword = QStringLiteral("连衣裙 夏季 新款 %1").arg(c);
            check.seller = QStringLiteral("小店A");
            check.popular = c % 2 == 1;
            check.group = QStringLiteral("分组 %1").arg(c % 10);
            check.status = CheckStatus::Found;
            check.latestBest = 7;
            // The remainder 0 to 6 is measured from 3: check 5 went up 2 places, check 1 went down
            // 2.
            check.change = {c % 7 > 3 ? Change::Up : Change::Down, std::abs(c % 7 - 3), {}, {}};
            check.bestEver = 2;
            check.bestEverAt = start.addDays(3);
            // 100 searches twelve hours apart cover 50 days.
            check.lastChecked = start.addDays(kSearchesPerCheck / 2);
            if (c % 10 == 0)
                check.competitors = {QStringLiteral("对手店B"), QStringLiteral("对手店C")};
            r.checks.push_back(check);
        }
        // Room for all 100,000 searches at once: a growing vector would hold its old and new
        // buffers together for a moment and raise the peak.
        r.searches.reserve(size_t(kChecks) * kSearchesPerCheck);
        for (int c = 0; c < kChecks; ++c)
            for (int s = 0; s < kSearchesPerCheck; ++s) {
                ReportSearch search;
                // Searches and notes name a check by its index in r.checks, so the order of the
                // checks must not change after this.
                search.check = c;
                // Searches of one round are a second apart from check to check: search 1 of check
                // 5 is 12 hours and 5 seconds after the start.
                search.at = start.addSecs(qint64(s) * 12 * 3600 + c);
                // Every ninth search found nothing and keeps best and ranks empty. Otherwise best
                // is the first of three rising ranks: search 3 of check 10 gives 1 + 31 = 32, then
                // 72 and 145.
                if ((s + c) % 9 != 0) {
                    search.best = 1 + (s * 7 + c) % 200;
                    search.ranks = {*search.best, *search.best + 40, *search.best + 113};
                }
                search.pagesRead = 10;
                search.ended = QStringLiteral("读完全部页");
                search.machine = QStringLiteral("office-pc");
                // One entry for each of the check's two competitors, in the same order: the first
                // ranks from 30 to 49, the second is never found.
                if (!r.checks[size_t(c)].competitors.isEmpty())
                    search.competitorBest = {std::optional<int>(30 + s % 20), std::nullopt};
                r.searches.push_back(search);
            }
        for (int month = 0; month < 2; ++month) {
            r.notes.push_back(
                {start.addMonths(month).addDays(3), ReportNote::All, -1, {}, QStringLiteral("降价 10 元")});
            r.notes.push_back({start.addMonths(month).addDays(9), ReportNote::Group, -1,
                               QStringLiteral("分组 3"), QStringLiteral("开直通车")});
        }
        // Only these notes carry a check's index; those for all checks or a group have -1. With
        // the four above they make 204.
        for (int c = 0; c < kChecks; c += 5)
            r.notes.push_back({start.addDays(20), ReportNote::Check, c, {}, QStringLiteral("换主图")});
        return r;
    }();
    return report;
}

void WriteBig(benchmark::State &state, bool charts) {
    // The shared report is const, so the charts setting goes on a copy. The copy counts towards
    // the peak too.
    Report report = BigReport();
    report.charts = charts;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    for (auto _ : state) {
        // Every iteration writes to the same path, so the size read below is that of the last
        // workbook.
        const Done written = WriteWorkbook(path, report);
        if (!written)
            state.SkipWithError(written.reason().toUtf8().constData());
    }
    // file_MB counts millions of bytes, while peak_MB counts units of 1,024 kilobytes.
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Workbook1000Checks100000Searches(benchmark::State &state) {
    WriteBig(state, true);
}
BENCHMARK(BM_Workbook1000Checks100000Searches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Workbook100000SearchesWithoutCharts(benchmark::State &state) {
    WriteBig(state, false);
}
BENCHMARK(BM_Workbook100000SearchesWithoutCharts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The report itself, before any workbook: what the writer adds is the rest of the peak.
    BigReport();
    std::printf("peak memory with the report built: %.1f MB\n", PeakMegabytes());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
