#include "cli/CliRunner.h"

#include "cli/Checks.h"
#include "cli/HeadlessSearch.h"
#include "cli/Interrupts.h"
#include "cli/ParseCommand.h"
#include "gbk/Gbk.h"
#include "history/DataFolder.h"
#include "history/HistoryImport.h"
#include "history/HistoryList.h"
#include "history/PageArchive.h"
#include "history/RankRecorder.h"
#include "results/ResultExport.h"
#include "scrape/CrackLink.h"
#include "scrape/PageFields.h"
#include "store/Changes.h"
#include "store/SharedStore.h"
#include "store/Trend.h"
#include "store/TrendFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <memory>

namespace shoprank {

namespace {

// Where this run keeps and reads its files: the folder of --history when given, else the data folder
// the window uses.
struct Places {
    QString folder;
    QString history;
    QString database;
    std::optional<QString> central;
};

Places placesOf(const CliOptions &options) {
    Places places;
    places.history = options.historyFile.isEmpty()
                         ? QDir(DataFolder()).filePath(QStringLiteral("history.txt"))
                         : options.historyFile;
    places.folder = QFileInfo(places.history).absolutePath();
    places.database = options.databaseFile.isEmpty()
                          ? QDir(places.folder).filePath(QStringLiteral("shoprank.sqlite"))
                          : options.databaseFile;
    if (!options.central.isEmpty())
        places.central = options.central;
    else
        places.central = ConfiguredSharedAddress(places.folder);
    return places;
}

QString modeWord(bool popular) {
    return popular ? QStringLiteral("popular") : QStringLiteral("normal");
}

QString ranksText(const std::vector<int> &ranks, const QString &separator) {
    QStringList texts;
    for (const int rank : ranks)
        texts << QString::number(rank);
    return texts.join(separator);
}

QString suspectNote(const std::vector<int> &pages) {
    return QCoreApplication::translate("Cli", "pages %1 could not be read completely: the shop may be there")
        .arg(ranksText(pages, QStringLiteral(", ")));
}

// The shared store: sends what it lacks (this run's searches and any left from before).
void sendToSharedStore(const Places &places, RankStore &local, Terminal &terminal) {
    if (!places.central || !local.usable())
        return;
    const auto address = ParseSharedAddress(*places.central);
    if (const auto *problem = std::get_if<QString>(&address)) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(*problem));
        return;
    }
    RankStore shared = OpenSharedStore(std::get<SharedAddress>(address));
    const SyncResult sync = SendUnsent(local, shared);
    if (sync.problem)
        terminal.err(
            QCoreApplication::translate(
                "Cli",
                "shoprank-cli: the shared store %1 was not reached (%2); %3 searches wait for the next "
                "run or shoprank-cli sync\n")
                .arg(std::get<SharedAddress>(address).text(), *sync.problem)
                .arg(sync.left));
}

// The store trend and changes read: the shared one when configured and reachable, else this machine's.
std::unique_ptr<RankStore> readingStore(const CliOptions &options, const Places &places, Terminal &terminal) {
    if (places.central && !options.local) {
        const auto address = ParseSharedAddress(*places.central);
        if (const auto *problem = std::get_if<QString>(&address)) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(*problem));
        } else {
            auto shared = std::make_unique<RankStore>(OpenSharedStore(std::get<SharedAddress>(address)));
            if (shared->usable())
                return shared;
            terminal.err(QCoreApplication::translate(
                             "Cli",
                             "shoprank-cli: the shared store %1 was not reached (%2); showing this machine's "
                             "searches only\n")
                             .arg(std::get<SharedAddress>(address).text(), shared->problem()));
        }
    }
    return std::make_unique<RankStore>(RankStore::openSqlite(places.database));
}

QByteArray bomFor(const CliOptions &options, const Terminal &terminal) {
    return options.bom && options.format == OutputFormat::Csv && terminal.utf8() ? QByteArray("\xEF\xBB\xBF")
                                                                                 : QByteArray();
}

// What all checks of a run share: the history, the database, the page folder.
struct Keeping {
    std::unique_ptr<HistoryList> history;
    std::unique_ptr<RankStore> store;
    std::unique_ptr<RankRecorder> recorder;
    std::unique_ptr<PageArchive> archive;
};

std::optional<Keeping> openKeeping(const Places &places, Terminal &terminal) {
    Keeping k;
    k.history = std::make_unique<HistoryList>(places.history);
    // A history that cannot be read would be overwritten by the first save: better not to start.
    if (const auto problem = k.history->load()) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(*problem));
        return std::nullopt;
    }
    k.store = std::make_unique<RankStore>(OpenRankStore(places.database, k.history->lines()));
    k.recorder = std::make_unique<RankRecorder>(*k.history, k.store.get());
    k.archive = std::make_unique<PageArchive>(places.folder);
    return k;
}

// One check run to its end, Ctrl-C stopping it.
struct Ran {
    CheckResult result;
    QByteArray rows;                   // in the output format
    std::vector<QStringList> rowCells; // rank, nick, title, price, link
    std::optional<Change> change;
};

Ran runCheck(const Check &check, const CliOptions &options, Keeping &keeping, Terminal &terminal,
             Interrupts &interrupts, const QString &progressPrefix) {
    HeadlessSearch::Settings settings;
    settings.host = options.host;
    settings.pages = options.pages;
    settings.progress = [&terminal, progressPrefix](int page, int total) {
        terminal.progress(progressPrefix +
                          QCoreApplication::translate("Cli", "page %1 of %2")
                              .arg(page)
                              .arg(total > 0 ? QString::number(total) : QStringLiteral("?")));
    };
    HeadlessSearch search(check, settings, *keeping.recorder, *keeping.archive);
    search.onWarning = [&terminal](const QString &message) { terminal.err(message + u'\n'); };
    const QMetaObject::Connection stop =
        QObject::connect(&interrupts, &Interrupts::interrupted, &search, [&search] { search.stop(); });
    Ran ran;
    if (interrupts.received() == 0)
        ran.result = search.run();
    else
        ran.result.end = SearchEnd::Stopped;
    QObject::disconnect(stop);
    terminal.endProgress();
    const ResultTable &table = search.table();
    ran.rows = options.format == OutputFormat::Csv    ? TableCsv(table)
               : options.format == OutputFormat::Json ? TableJson(table)
                                                      : TableText(table);
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < ResultTable::ColumnCount; ++c)
            cells << table.data(table.index(row, c), Qt::DisplayRole).toString();
        ran.rowCells.push_back(cells);
    }
    if (ran.result.searchId && keeping.store->usable())
        ran.change = QueryChange(*keeping.store, *ran.result.searchId);
    return ran;
}

QJsonArray rowsJson(const std::vector<QStringList> &rows) {
    QJsonArray array;
    for (const QStringList &cells : rows)
        array.append(QJsonObject{{QStringLiteral("rank"), cells[ResultTable::Rank].toInt()},
                                 {QStringLiteral("nick"), cells[ResultTable::Nick]},
                                 {QStringLiteral("title"), cells[ResultTable::Title]},
                                 {QStringLiteral("price"), cells[ResultTable::Price]},
                                 {QStringLiteral("link"), cells[ResultTable::Link]}});
    return array;
}

// Found, not found, could not tell, failed: what the exit status and a batch's summary say.
QString statusWord(const CheckResult &r) {
    if (r.found())
        return QStringLiteral("found");
    if (r.failed())
        return QStringLiteral("failed");
    if (r.uncertain())
        return QStringLiteral("uncertain");
    if (r.end == SearchEnd::Stopped)
        return QStringLiteral("stopped");
    return QStringLiteral("not_found");
}

int exitOf(const CheckResult &r) {
    if (r.failed())
        return kSearchFailed;
    if (r.found())
        return kFound;
    return r.uncertain() ? kUncertain : kNotFound;
}

int interruptedExit(const Interrupts &interrupts) {
    return kInterrupted + interrupts.received();
}

// The change as the summary of one check says it.
QString changeLine(const std::optional<Change> &change) {
    if (!change)
        return QString();
    QString text = QCoreApplication::translate("Cli", "change: %1").arg(ChangeMark(*change));
    if (change->previousBest)
        text += QCoreApplication::translate("Cli", " (best before: %1)").arg(*change->previousBest);
    return text + u'\n';
}

int outputFailed(Terminal &terminal) {
    terminal.err(
        QCoreApplication::translate("Cli", "shoprank-cli: standard output could not be written: %1\n")
            .arg(terminal.outProblem()));
    return kSearchFailed;
}

int runSearch(const CliOptions &options, Terminal &terminal) {
    const Places places = placesOf(options);
    auto keeping = openKeeping(places, terminal);
    if (!keeping)
        return kBadArguments;
    Interrupts interrupts;
    const Check check{options.keyword, options.seller, options.popular, 0};
    const Ran ran = runCheck(check, options, *keeping, terminal, interrupts, QString());
    terminal.outBytes(bomFor(options, terminal) + ran.rows);

    const CheckResult &r = ran.result;
    QString summary = QCoreApplication::translate("Cli", "pages fetched: %1\nrows: %2\n")
                          .arg(r.pagesRead)
                          .arg(ran.rowCells.size());
    if (r.found())
        summary += QCoreApplication::translate("Cli", "%1: rank %2\n")
                       .arg(options.seller, ranksText(r.ranks, QStringLiteral(", ")));
    else if (r.uncertain())
        summary += QCoreApplication::translate("Cli", "%1: not found, but %2\n")
                       .arg(options.seller, suspectNote(r.suspectPages));
    else
        summary += QCoreApplication::translate("Cli", "%1: not found\n").arg(options.seller);
    if (!r.failed() && r.end != SearchEnd::Stopped)
        summary += changeLine(ran.change);
    terminal.err(summary);
    if (r.failed())
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(r.problem));

    sendToSharedStore(places, *keeping->store, terminal);
    if (terminal.outFailed())
        return outputFailed(terminal);
    if (interrupts.received())
        return interruptedExit(interrupts);
    return exitOf(r);
}

int runBatch(const CliOptions &options, Terminal &terminal) {
    QFile file;
    const bool stdinFile = options.file == QStringLiteral("-");
    if (stdinFile ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(options.file), !file.open(QIODevice::ReadOnly))) {
        terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: %1: %2\n")
                         .arg(options.file, file.errorString()));
        return kBadArguments;
    }
    const auto read = ReadChecks(file.readAll());
    if (const auto *problem = std::get_if<QString>(&read)) {
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n")
                         .arg(stdinFile ? QCoreApplication::translate("Cli", "standard input") : options.file,
                              *problem));
        return kBadArguments;
    }
    std::vector<Check> checks = std::get<std::vector<Check>>(read);
    if (options.shard)
        checks = ShardOf(checks, options.shard->k, options.shard->n);

    const Places places = placesOf(options);
    auto keeping = openKeeping(places, terminal);
    if (!keeping)
        return kBadArguments;
    Interrupts interrupts;

    const bool csv = options.format == OutputFormat::Csv;
    const bool json = options.format == OutputFormat::Json;
    std::vector<QStringList> table{
        {QCoreApplication::translate("Cli", "keyword"), QCoreApplication::translate("Cli", "mode"),
         QCoreApplication::translate("Cli", "seller"), QCoreApplication::translate("Cli", "ranks"),
         QCoreApplication::translate("Cli", "pages"), QCoreApplication::translate("Cli", "change"),
         QCoreApplication::translate("Cli", "before")}};
    QString rowTables;
    bool headerWritten = false;
    int status = kFound;
    bool anyNotFound = false, anyFailed = false, anyUncertain = false;

    for (std::size_t i = 0; i < checks.size() && !interrupts.received(); ++i) {
        const Check &check = checks[i];
        // The same courtesy between checks as between pages.
        if (i > 0) {
            QEventLoop wait;
            QTimer::singleShot(100, Qt::PreciseTimer, &wait, &QEventLoop::quit);
            QObject::connect(&interrupts, &Interrupts::interrupted, &wait, &QEventLoop::quit);
            wait.exec();
            if (interrupts.received())
                break;
        }
        const QString prefix =
            QCoreApplication::translate("Cli", "check %1 of %2: ").arg(i + 1).arg(checks.size());
        const Ran ran = runCheck(check, options, *keeping, terminal, interrupts, prefix);
        const CheckResult &r = ran.result;
        anyFailed = anyFailed || r.failed();
        anyUncertain = anyUncertain || r.uncertain();
        anyNotFound = anyNotFound || (!r.found() && !r.failed() && !r.uncertain());
        const bool report = !options.changesOnly || r.failed() || r.uncertain() ||
                            (ran.change && ran.change->moved(options.threshold));
        if (!report)
            continue;

        const QString change = ran.change && !r.failed() ? ChangeField(*ran.change) : QString();
        // The best rank of the comparable search before, when there was one and it found the seller.
        const int before = ran.change && ran.change->previousBest ? *ran.change->previousBest : 0;
        QString ranksCell;
        if (r.found())
            ranksCell = ranksText(r.ranks, QStringLiteral(", "));
        else if (r.failed())
            ranksCell = QCoreApplication::translate("Cli", "failed: %1").arg(r.problem);
        else if (r.uncertain())
            ranksCell =
                QCoreApplication::translate("Cli", "not found, but %1").arg(suspectNote(r.suspectPages));
        else if (r.end == SearchEnd::Stopped)
            ranksCell = QCoreApplication::translate("Cli", "stopped");
        else
            ranksCell = QCoreApplication::translate("Cli", "not found");
        const QString reason =
            r.failed() ? r.problem : (r.uncertain() ? suspectNote(r.suspectPages) : QString());

        if (json) {
            QJsonArray ranks;
            for (const int rank : r.ranks)
                ranks.append(rank);
            QJsonObject line{
                {QStringLiteral("keyword"), check.keyword},
                {QStringLiteral("mode"), modeWord(check.popular)},
                {QStringLiteral("seller"), check.seller},
                {QStringLiteral("status"), statusWord(r)},
                {QStringLiteral("ranks"), ranks},
                {QStringLiteral("pages_read"), r.pagesRead},
                {QStringLiteral("previous_best"), before > 0 ? QJsonValue(before) : QJsonValue()},
                {QStringLiteral("change"), change.isEmpty() ? QJsonValue()
                                           : (change.toInt() != 0 || change == QStringLiteral("0"))
                                               ? QJsonValue(change.toInt())
                                               : QJsonValue(change)},
                {QStringLiteral("reason"), reason}};
            if (options.rows)
                line.insert(QStringLiteral("rows"), rowsJson(ran.rowCells));
            terminal.out(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n');
        } else if (csv) {
            QStringList head{
                QStringLiteral("keyword"),       QStringLiteral("mode"),   QStringLiteral("seller"),
                QStringLiteral("status"),        QStringLiteral("ranks"),  QStringLiteral("pages_read"),
                QStringLiteral("previous_best"), QStringLiteral("change"), QStringLiteral("reason")};
            const QStringList summary{check.keyword,
                                      modeWord(check.popular),
                                      check.seller,
                                      statusWord(r),
                                      ranksText(r.ranks, QStringLiteral(" ")),
                                      QString::number(r.pagesRead),
                                      before > 0 ? QString::number(before) : QString(),
                                      change,
                                      reason};
            QString text;
            if (!headerWritten) {
                text = QString::fromUtf8(bomFor(options, terminal));
                if (options.rows)
                    head << QStringLiteral("rank") << QStringLiteral("nick") << QStringLiteral("title")
                         << QStringLiteral("price") << QStringLiteral("link");
                text += CsvRecord(head);
                headerWritten = true;
            }
            // With --rows every record is a row, the check's summary repeated beside it: one table.
            if (options.rows && !ran.rowCells.empty())
                for (const QStringList &cells : ran.rowCells)
                    text += CsvRecord(summary + cells);
            else
                text += CsvRecord(options.rows ? summary + QStringList(5, QString()) : summary);
            terminal.out(text);
        } else {
            table.push_back({check.keyword,
                             check.popular ? QCoreApplication::translate("Cli", "popular")
                                           : QCoreApplication::translate("Cli", "normal"),
                             check.seller, ranksCell, QString::number(r.pagesRead),
                             ran.change && !r.failed() ? ChangeMark(*ran.change) : QString(),
                             before > 0 ? QString::number(before) : QString()});
            if (options.rows)
                rowTables += QStringLiteral("\n== %1 (%2) — %3\n")
                                 .arg(check.keyword,
                                      check.popular ? QCoreApplication::translate("Cli", "popular")
                                                    : QCoreApplication::translate("Cli", "normal"),
                                      check.seller) +
                             QString::fromUtf8(ran.rows);
        }
    }
    if (!csv && !json && table.size() > 1)
        terminal.out(TextTable(table) + rowTables);

    sendToSharedStore(places, *keeping->store, terminal);
    if (terminal.outFailed())
        return outputFailed(terminal);
    if (interrupts.received())
        return interruptedExit(interrupts);
    if (anyFailed)
        status = kSearchFailed;
    else if (anyUncertain)
        status = kUncertain;
    else if (anyNotFound)
        status = kNotFound;
    return status;
}

int runTrend(const CliOptions &options, Terminal &terminal) {
    const Places places = placesOf(options);
    auto store = readingStore(options, places, terminal);
    if (!store->usable()) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                .arg(store->name(), store->problem()));
        return kSearchFailed;
    }
    const auto trend = QueryTrend(*store, {options.keyword, options.popular, options.seller}, options.since);
    if (!trend) {
        terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read\n")
                         .arg(store->name()));
        return kSearchFailed;
    }
    terminal.outBytes(bomFor(options, terminal) + TrendText(*trend, options.format, false).toUtf8());
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

int runChanges(const CliOptions &options, Terminal &terminal) {
    const Places places = placesOf(options);
    auto store = readingStore(options, places, terminal);
    const auto changes = QueryChanges(*store, options.since, options.seller);
    if (!changes) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                .arg(store->name(), store->problem()));
        return kSearchFailed;
    }
    terminal.outBytes(bomFor(options, terminal) + ChangesText(*changes, options.format).toUtf8());
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

int runSync(const CliOptions &options, Terminal &terminal) {
    const Places places = placesOf(options);
    if (!places.central) {
        terminal.err(QCoreApplication::translate(
                         "Cli", "shoprank-cli: no shared store: give --central URL, or central= in %1\n")
                         .arg(QDir::toNativeSeparators(
                             QDir(places.folder).filePath(QStringLiteral("shoprank.conf")))));
        return kBadArguments;
    }
    const auto address = ParseSharedAddress(*places.central);
    if (const auto *problem = std::get_if<QString>(&address)) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(*problem));
        return kBadArguments;
    }
    RankStore local = RankStore::openSqlite(places.database);
    RankStore shared = OpenSharedStore(std::get<SharedAddress>(address));
    const SyncResult sync = SendUnsent(local, shared);
    if (sync.problem) {
        terminal.err(
            QCoreApplication::translate(
                "Cli",
                "shoprank-cli: %1 searches sent; the shared store %2 was not reached (%3); %4 searches "
                "wait\n")
                .arg(sync.sent)
                .arg(std::get<SharedAddress>(address).text(), *sync.problem)
                .arg(sync.left));
        return kSearchFailed;
    }
    terminal.err(QCoreApplication::translate("Cli", "%1 searches sent to %2\n")
                     .arg(sync.sent)
                     .arg(std::get<SharedAddress>(address).text()));
    return kFound;
}

} // namespace

int RunCli(const CliOptions &options, Terminal &terminal) {
    switch (options.command) {
    case Command::Search:
        return runSearch(options, terminal);
    case Command::Batch:
        return runBatch(options, terminal);
    case Command::Trend:
        return runTrend(options, terminal);
    case Command::Changes:
        return runChanges(options, terminal);
    case Command::Parse:
        return RunParse(options, terminal);
    case Command::Sync:
        return runSync(options, terminal);
    }
    return kBadArguments;
}

} // namespace shoprank
