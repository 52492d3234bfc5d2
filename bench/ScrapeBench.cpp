// SPDX-License-Identifier: GPL-3.0-or-later
// Scraping one realistic result page, and appending its rows to a large table, against the floor of one
// memchr pass over the same page; reading it through the built-in layout against the compiled-in reading;
// and reading 40 items out of a 1 MB object embedded in a page. Run: build/bench/shoprank_bench

#include "results/ResultTable.h"
#include "search/Layout.h"
#include "tests/reference/CrackLink.h"
#include "tests/reference/PageFields.h"
#include "tests/support/ResultPages.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

using namespace shoprank;
using namespace shoprank::test;

namespace {

// About 300 KB: scripts and styles before the list, 40 listings of a few kilobytes each, a footer, and
// the page form at the bottom as the marketplace lays it out.
const std::string &realisticPage() {
    // Built on the first call and kept, so the benchmarks that fetch it before their loop do not
    // time the building.
    static const std::string page = [] {
        std::string extra;
        // Every listing gets this same block of twelve attributes, which brings it to a few
        // kilobytes.
        for (int i = 0; i < 12; ++i)
            extra += "<div class=\"attr\" data-spm=\"d" + std::to_string(i) + "\"><span class=\"loc\">" +
                     Gbk(QStringLiteral("浙江 杭州")) + "</span><span class=\"dealing\">" +
                     Gbk(QStringLiteral("最近成交 123 笔，评价 45 条，包邮")) + "</span></div>\n";
        std::vector<Item> items;
        for (int n = 1; n <= 40; ++n) {
            // Only listing 17 belongs to the seller; the embedded page below keeps to the same
            // pattern.
            Item item = MakeItem(n, n == 17 ? QStringLiteral("小店A") : QStringLiteral("别家店铺"));
            item.extraMarkup = extra;
            items.push_back(item);
        }
        const std::string filler = "<script type=\"text/javascript\">var g_config={appId:1,title:'" +
                                   Gbk(QStringLiteral("淘宝网 - 淘！我喜欢")) + "',list:[1,2,3]};</script>\n";
        std::string page = "<!DOCTYPE html><html><head><meta charset=\"gbk\"/>\n";
        // Fills the head until the page reaches 122,880 bytes, so the list starts far into the
        // page.
        while (page.size() < std::size_t{120} * 1024)
            page += filler;
        page += "</head><body><ul class=\"list-view hlisting sell \">" + ResultBlockOfItems(items) +
                "<!-- end list view -->\n";
        // The limit is for the whole page so far, list included: the footer fills only what is
        // left up to 302,080 bytes.
        while (page.size() < std::size_t{295} * 1024)
            page += "<div class=\"footer-link\"><a href=\"http://www.taobao.com/about/\">" +
                    Gbk(QStringLiteral("关于淘宝")) + "</a></div>\n";
        // The page count stands at the very end, outside the list, so a reader coming from the
        // front has to pass everything else first. The benchmarks expect the 100 given here.
        page += "<form id=\"filterPageForm\" action=\"/search\"><span class=\"page-info\">" +
                Gbk(QStringLiteral("共 100 页")) + "</span></form></body></html>\n";
        return page;
    }();
    return page;
}

void BM_MemchrFloor(benchmark::State &state) {
    const std::string &page = realisticPage();
    // The page is text without a zero byte, so memchr never stops early and each call passes over
    // the whole page.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(page.data(), '\0', page.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_MemchrFloor);

void BM_ScrapePage(benchmark::State &state) {
    const std::string &page = realisticPage();
    for (auto _ : state) {
        // The block is a view, not a copy of the markup. The page count is read from the whole
        // page, because its form lies after the list.
        const std::string_view block = ResultBlockOf(page);
        const auto count = PageCountOf(page);
        // A new, empty set each time, so the memory it needs is part of the cost measured.
        PageItems items;
        CrackLink(block, items);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(items.Links.data());
        // A reading that is fast but wrong must not pass as a good time, so both results are
        // checked in every iteration.
        if (items.size() != 40 || count.value != 100)
            state.SkipWithError("the page was not read right");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(realisticPage().size()));
}
BENCHMARK(BM_ScrapePage);

void BM_ReadPageThroughLayout(benchmark::State &state) {
    const std::string &page = realisticPage();
    const PageLayout &layout = BuiltInLayout().layout;
    for (auto _ : state) {
        // The layout is looked up before the loop, so only the reading is timed, over the same
        // page as BM_ScrapePage; main() compares the two.
        const PageReading reading = ReadPage(layout, {page, 200, {}});
        benchmark::DoNotOptimize(reading.items.data());
        if (reading.items.size() != 40 || reading.pageCount != 100)
            state.SkipWithError("the page was not read right");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_ReadPageThroughLayout);

// A page whose script assigns a 1 MB object: 40 items, and a large block of other data before them.
const std::string &embeddedPage() {
    static const std::string page = [] {
        std::string json = "{\"filters\":[";
        // The loop ends by size, not by count: it adds filters until the text reaches 1,024,000
        // bytes. The comma goes before every entry but the first, which keeps the list valid JSON.
        for (int i = 0; json.size() < std::size_t{1000} * 1024; ++i)
            json += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"name\":\"" +
                    Gbk(QStringLiteral("筛选项")) + std::to_string(i) + "\",\"tags\":[1,2,3],\"on\":false}";
        json += "],\"items\":{\"list\":[";
        // The items come after the large block, so they are reached only by getting past it. Their
        // ids run from 600001 to 600040.
        for (int n = 1; n <= 40; ++n)
            json += std::string(n > 1 ? "," : "") + "{\"nid\":\"" + std::to_string(600000 + n) +
                    "\",\"title\":\"" + Gbk(QStringLiteral("丁字裤")) +
                    "\",\"price\":\"12.50\",\"shop\":{\"nick\":\"" +
                    Gbk(n == 17 ? QStringLiteral("小店A") : QStringLiteral("别家店铺")) + "\"}}";
        json += "]},\"pager\":{\"totalPage\":100}}";
        return "<html><head><script>var pageData = " + json + ";</script></head><body></body></html>";
    }();
    return page;
}

void BM_ReadEmbeddedObject(benchmark::State &state) {
    // The names and paths here must match what embeddedPage() writes: the variable pageData, the
    // list under items, the nick inside shop. The page has no links of its own, so each is made by
    // putting the item's nid in place of {id}.
    const Result<PageLayout> layout = LayoutFromJson(R"({
        "search": {"host": "s.example.com", "keyword": "q"},
        "read": "embedded", "variable": "pageData", "items": "items.list[*]",
        "fields": {"id": "nid", "title": "title", "price": "price", "nick": "shop.nick"},
        "link_from_id": "https://item.example.com/item.htm?id={id}",
        "page_count": "pager.totalPage"})");
    // Leaves before the loop with the reason, since there is no layout to read with.
    if (!layout) {
        state.SkipWithError(layout.reason().toStdString().c_str());
        return;
    }
    const std::string &page = embeddedPage();
    for (auto _ : state) {
        const PageReading reading = ReadPage(*layout, {page, 200, {}});
        if (reading.items.size() != 40 || reading.pageCount != 100)
            state.SkipWithError("the page was not read right");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_ReadEmbeddedObject)->Unit(benchmark::kMicrosecond);

// Appending one page of 40 rows; the argument is the number of rows the table holds before.
void appendPage(benchmark::State &state, bool withView) {
    // Read once, outside the loop: the time is that of adding the rows, not of reading the page.
    const PageReading reading = ReadPage(BuiltInLayout().layout, {realisticPage(), 200, {}});
    ResultTable table;
    table.setSeller(QStringLiteral("小店A"));
    // Declared after the table, so it is destroyed first and never outlives its model.
    QTableView view;
    // With the view attached, its handling of the table's row signals becomes part of the time of
    // each append.
    if (withView) {
        view.setModel(&table);
        view.resize(824, 542);
        view.show();
    }
    std::vector<Item> filler;
    filler.reserve(1000);
    for (int n = 0; n < 1000; ++n)
        filler.push_back(MakeItem(n));
    PageOptions options;
    options.pageCount = 100;
    const PageReading fillerPage = ReadPage(BuiltInLayout().layout, {ResultPage(filler, options), 200, {}});
    // Grows the table by up to 1,000 rows a call: ten calls for 10,000 rows when all are read, and
    // none for 0. The loop ends only because each call adds rows.
    while (table.rowCount() < state.range(0))
        table.show(fillerPage, 1);

    // The table is not emptied between iterations and grows by 40 rows each time, so the argument
    // is only the starting size. From 0, a run of 1,000 iterations ends at 40,000 rows, which
    // rows_at_end shows.
    for (auto _ : state)
        benchmark::DoNotOptimize(table.show(reading, 2));
    state.counters["rows_at_end"] = table.rowCount();
}

void BM_AppendPage(benchmark::State &state) {
    appendPage(state, false);
}
BENCHMARK(BM_AppendPage)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_AppendPageShown(benchmark::State &state) {
    appendPage(state, true);
}
BENCHMARK(BM_AppendPageShown)->Arg(0)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's median so the scrape can be read as a multiple of the memchr floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Seconds by function name, with the arguments after a slash where there are any, as in
    // BM_AppendPage/10000.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the single runs come first and the median after them under the same
        // key, so the median is what stays. Times arrive in the benchmark's own unit: microseconds
        // get their factor and all else is taken as nanoseconds, so a benchmark added here in
        // milliseconds would need a factor too.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.function_name +
                        (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e-6 : 1e-9);
    }
};

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform when the application is made, so this must come first. It replaces a
    // platform already set, and the table views need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto &s = reporter.seconds;
    // A filter on the command line can leave benchmarks out, and at() throws for a missing key, so
    // each line is printed only when its figures are there.
    if (s.count("BM_MemchrFloor") && s.count("BM_ScrapePage"))
        std::printf("\npage %zu bytes: scrape %.1f us = %.2f x one memchr pass (%.1f us)\n",
                    realisticPage().size(), s.at("BM_ScrapePage") * 1e6,
                    s.at("BM_ScrapePage") / s.at("BM_MemchrFloor"), s.at("BM_MemchrFloor") * 1e6);
    if (s.count("BM_ScrapePage") && s.count("BM_ReadPageThroughLayout"))
        std::printf("through the built-in layout %.1f us = %.2f x the compiled-in reading\n",
                    s.at("BM_ReadPageThroughLayout") * 1e6,
                    s.at("BM_ReadPageThroughLayout") / s.at("BM_ScrapePage"));
    // The map holds seconds, so 1e3 turns them into milliseconds.
    if (s.count("BM_ReadEmbeddedObject"))
        std::printf("40 items from a %zu-byte embedded object: %.2f ms\n", embeddedPage().size(),
                    s.at("BM_ReadEmbeddedObject") * 1e3);
    benchmark::Shutdown();
    return 0;
}
