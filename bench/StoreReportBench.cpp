// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a rank database of 1,000 listed checks and 100,000 searches, end to end: shoprank-cli
// report run as its own process on the database file (its time and its peak memory), and the reading alone in
// this process. Run: build/bench/shoprank_store_report_bench
//
// The database is made once into SHOPRANK_BENCH_REPORT_DB when that names a file (and kept there for the
// next run), else into a temporary folder. Each search keeps the seller's row, two tracked shops' rows and
// ten others: the workbook reads rows only through the index on the shop's nick, so the other 90 rows a
// real search keeps would make the file larger, not the reading slower.

#include "core/StoreWorkbook.h"
#include "store/RankStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

extern char **environ; // NOLINT(readability-redundant-declaration): spawn.h does not declare it

using namespace shoprank;

namespace {

constexpr int kChecks = 1000;
constexpr int kSearchesPerCheck = 100;
const QString kSeller = QStringLiteral("小店A");
const QStringList kShops{QStringLiteral("对手店B"), QStringLiteral("对手店C")};

bool Exec(QSqlQuery &q, const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
    return false;
}

// A year of two searches a day for each check; the two tracked shops in every search, now and then out of
// the first 100; a note a month for all checks, a few for groups and single checks.
void MakeDatabase(const QString &path) {
    {
        RankStore store = std::move(*RankStore::openSqlite(path));
        std::vector<Check> checks;
        checks.reserve(kChecks);
        for (int c = 0; c < kChecks; ++c)
            checks.emplace_back(Keyword(QStringLiteral("连衣裙 夏季 新款 %1").arg(c)), Seller(kSeller),
                                ModeOf(c % 2 == 1));
        for (int g = 0; g < 10; ++g) {
            std::vector<Check> group;
            for (int c = g; c < kChecks; c += 10)
                group.push_back(checks[std::size_t(c)]);
            (void)store.checkList().addChecks(group, QStringLiteral("分组 %1").arg(g));
        }
        for (const QString &shop : kShops)
            (void)store.checkList().track(shop);
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        for (int month = 0; month < 12; ++month) {
            Note all;
            all.atUtc = start.addMonths(month).addDays(3).toUTC();
            all.text = QStringLiteral("降价 10 元");
            (void)store.noteBook().add(all);
            Note group;
            group.atUtc = start.addMonths(month).addDays(9).toUTC();
            group.scope = Note::Scope::Group;
            group.group = QStringLiteral("分组 %1").arg(month % 10);
            group.text = QStringLiteral("开直通车");
            (void)store.noteBook().add(group);
            Note check;
            check.atUtc = start.addMonths(month).addDays(20).toUTC();
            check.scope = Note::Scope::Check;
            check.check = checks[std::size_t(month) * 80];
            check.text = QStringLiteral("换主图");
            (void)store.noteBook().add(check);
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery search(db);
        search.prepare(QStringLiteral("INSERT INTO searches (seq, id, machine, started_at, ended_at, "
                                      "keyword, popular, seller, pages_announced,"
                                      " pages_read, outcome, best_rank, best_page, seller_ranks, sent) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 10, 10,"
                                      " 'complete', ?, ?, ?, 1)"));
        QSqlQuery row(db);
        row.prepare(QStringLiteral("INSERT INTO ranks (search_seq, rank, page, nick, title, price, link)"
                                   " VALUES (?, ?, ?, ?, '宝贝', '39.90', 'http://item.example/')"));
        const qint64 start = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
        qint64 seq = 0;
        for (int c = 0; c < kChecks; ++c)
            for (int s = 0; s < kSearchesPerCheck; ++s) {
                ++seq;
                const qint64 at = start + qint64(s) * 12 * 3600 * 1000 + c * 1000LL;
                const bool found = (s + c) % 9 != 0;
                const int best = 1 + (s * 7 + c) % 200;
                const QVariant none(QMetaType::fromType<int>());
                if (!Exec(search,
                          {seq, QUuid::createUuid().toString(QUuid::WithoutBraces),
                           QStringLiteral("office-pc"), at, at + 30000,
                           QStringLiteral("连衣裙 夏季 新款 %1").arg(c), c % 2, kSeller,
                           found ? QVariant(best) : none, found ? QVariant((best - 1) / 44 + 1) : none,
                           found ? QStringLiteral("%1 %2").arg(best).arg(best + 40) : QStringLiteral("")}))
                    return;
                std::vector<std::pair<int, QString>> rows;
                for (int r = 1; r <= 10; ++r)
                    rows.emplace_back(r, QStringLiteral("别家店铺 %1").arg(r));
                if (found)
                    rows.emplace_back(best + 100, kSeller);
                rows.emplace_back(11 + s % 20, kShops[0]);
                if (s % 5 != 0)
                    rows.emplace_back(31 + s % 40, kShops[1]);
                for (const auto &[rank, nick] : rows)
                    if (!Exec(row, {seq, rank, (rank - 1) / 44 + 1, nick}))
                        return;
            }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

const QString &Database() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString kept = qEnvironmentVariable("SHOPRANK_BENCH_REPORT_DB");
        QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("report.sqlite")) : kept;
        if (kept.isEmpty() || !QFileInfo::exists(kept))
            MakeDatabase(path);
        return path;
    }();
    return file;
}

// The whole program: shoprank-cli report on the database file, as a seller's cron job would run it.
void BM_CliReport1000Checks100000Searches(benchmark::State &state) {
    QTemporaryDir dir;
    const std::string out = dir.filePath(QStringLiteral("report.xlsx")).toStdString();
    const std::string history = dir.filePath(QStringLiteral("history.txt")).toStdString();
    const std::string db = Database().toStdString();
    std::vector<std::string> words{SHOPRANK_CLI, "report", "--local", "--db", db,
                                   "--history",  history,  "-o",      out};
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    double peak = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, SHOPRANK_CLI, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("shoprank-cli could not be started");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("shoprank-cli report failed");
            return;
        }
        peak = std::max(peak, double(usage.ru_maxrss) / 1024.0);
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(out)).size()) / 1e6;
}
BENCHMARK(BM_CliReport1000Checks100000Searches)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reading alone: the list, every search of every check, the tracked shops' rows and the notes, made
// into the workbook's content.
void BM_ReadReport1000Checks100000Searches(benchmark::State &state) {
    RankStore store = std::move(*RankStore::openSqlite(Database(), RankStore::Opening::ReadOnly));
    std::size_t searches = 0;
    for (auto _ : state) {
        const Result<Report> report = ReadReport(store, {});
        if (!report) {
            state.SkipWithError(report.reason().toUtf8().constData());
            return;
        }
        searches = report->searches.size();
    }
    state.counters["searches"] = double(searches);
}
BENCHMARK(BM_ReadReport1000Checks100000Searches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QElapsedTimer made;
    made.start();
    const QString &file = Database();
    std::printf("database %s: %.0f MB, ready in %.1f s\n", file.toLocal8Bit().constData(),
                double(QFileInfo(file).size()) / 1e6, double(made.elapsed()) / 1000.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
