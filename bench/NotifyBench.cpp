// SPDX-License-Identifier: GPL-3.0-or-later
// Alerts after a run of 1,000 checks: picking what moved, and the digest's texts for every channel
// (the WeCom one cut to 4,096 bytes), in Chinese as a zh_CN seller gets them.
// Run: build/bench/shoprank_notify_bench

#include "notify/AlertRules.h"
#include "notify/Digest.h"

#include <QCoreApplication>
#include <QTranslator>

#include <benchmark/benchmark.h>

using namespace shoprank;

namespace {

// A run where most checks moved somehow: moves big and small, new, lost, failed, first searches.
QList<CheckOutcome> runOf(int count) {
    QList<CheckOutcome> run;
    run.reserve(count);
    // The divisors are different primes, so the cases overlap in many ways. Check 0 meets all of
    // them: in the group, popular, without a previous search or rank, and failed.
    for (int i = 0; i < count; ++i) {
        CheckOutcome c;
        c.keyword = QStringLiteral("夏季新款连衣裙 %1 号").arg(i);
        c.seller = QStringLiteral("小店A");
        c.group = i % 3 == 0 ? QStringLiteral("女装") : QString();
        c.popular = i % 2 == 0;
        c.hadPrevious = i % 17 != 0;
        // Both ranks stay within 1 to 200. Check 30 had 1 + 210 % 200 = 11 and now has 1 + 150 =
        // 151, a fall of 140 places.
        c.previousBest = i % 11 == 0 ? std::nullopt : std::optional<int>(1 + (i * 7) % 200);
        c.best = i % 13 == 0 ? std::nullopt : std::optional<int>(1 + (i * 5) % 200);
        c.status = c.best ? CheckStatus::Found : CheckStatus::NotFound;
        // Failure comes last and overrides the rest: a rank worked out above is dropped, so a
        // failed check never carries one. The reason holds brackets, which mean something in
        // Markdown.
        if (i % 29 == 0) {
            c.status = CheckStatus::Failed;
            c.best.reset();
            c.reason = QStringLiteral("连接被重置 [reset] (http://x)");
        }
        run << c;
    }
    return run;
}

// Only the one group gets rules of its own, and every third check of runOf() is in it; the other
// checks have an empty group name.
AlertRuleSet rules() {
    AlertRuleSet set;
    set.groups.insert(QStringLiteral("女装"),
                      AlertRules{20, 3, true, true, true, std::nullopt, std::nullopt});
    return set;
}

void BM_Evaluate1000Checks(benchmark::State &state) {
    // The run and the rules are built before the loop, so only Evaluate() is timed.
    const QList<CheckOutcome> run = runOf(1000);
    const AlertRuleSet set = rules();
    for (auto _ : state)
        benchmark::DoNotOptimize(Evaluate(run, set));
}
BENCHMARK(BM_Evaluate1000Checks)->Unit(benchmark::kMillisecond);

// A digest of exactly 1,000 items: every check moved by 10 places or more.
Digest digestOf1000() {
    QList<CheckOutcome> run = runOf(1000);
    for (int i = 0; i < 1000; ++i) {
        // A reference into the list, so the changes below land in the run itself and undo the
        // lost, failed and first-search cases of runOf().
        CheckOutcome &c = run[i];
        c.hadPrevious = true;
        c.previousBest = 100 + i;
        // The rise is never below 99 places: check 0 goes from 100 to 1, check 89 from 189 to 90,
        // and check 90 from 190 to 1.
        c.best = 1 + i % 90;
        c.status = CheckStatus::Found;
    }
    return Evaluate(run, AlertRules{}).value();
}

void BM_FormatDigestOf1000ItemsForEveryChannel(benchmark::State &state) {
    const Digest digest = digestOf1000();
    // An error set before the loop keeps the loop from running, so no time is reported for a
    // digest of another size.
    if (digest.items.size() != 1000)
        state.SkipWithError("the digest must have 1,000 items");
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Adding up the sizes uses the result of every channel, so none of the four calls can be
        // dropped as unused.
        bytes = DingTalkMessage(digest).size() + WeComMessage(digest).size() + WebhookMessage(digest).size() +
                DesktopMessage(digest).body.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FormatDigestOf1000ItemsForEveryChannel)->Unit(benchmark::kMillisecond);

// Each channel's share of the above.
template <auto Format> void BM_Format1000(benchmark::State &state) {
    // Format is a template argument, so each channel's function becomes a benchmark of its own
    // over the same digest.
    const Digest digest = digestOf1000();
    for (auto _ : state)
        benchmark::DoNotOptimize(Format(digest));
}
QByteArray dingTalk(const Digest &d) {
    return DingTalkMessage(d);
}
QByteArray weCom(const Digest &d) {
    return WeComMessage(d);
}
// The conversion of the body to UTF-8 is part of the time measured here.
QByteArray desktop(const Digest &d) {
    return DesktopMessage(d).body.toUtf8();
}
// Without a name of its own each would be listed as an instance of the template.
BENCHMARK(BM_Format1000<dingTalk>)->Name("BM_DingTalkOf1000Items")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format1000<weCom>)->Name("BM_WeComOf1000ItemsCut")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format1000<WebhookMessage>)->Name("BM_WebhookOf1000Items")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Format1000<desktop>)->Name("BM_DesktopOf1000Items")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The application keeps only a pointer to the translator, so it has to live until the
    // benchmarks are done. If loading fails, none is installed and the texts stay in their source
    // language.
    QTranslator chinese;
    if (chinese.load(QStringLiteral(":/i18n/shoprank_zh_CN.qm")))
        QCoreApplication::installTranslator(&chinese);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
