/*
 * Runs one parsed command to its end and turns its outcome into the exit code of the process.
 * RunCli hands the options to the function of the command, which builds a Tracker over the chosen
 * files, works through it or its RankStore and prints through the Terminal: results go to standard
 * output, progress, summaries and problems to standard error. The two commands that search load
 * the history first, then wait in a Qt event loop for the run to finish, with Interrupts stopping
 * it on a signal. After a search the order is fixed: results, then sending to the shared store,
 * then alerts for a batch. The exit code comes last, because a failed write or a signal outranks
 * what the search found.
 */
#include "cli/CliRunner.h"

#include "base/ReadAtMost.h"
#include "cli/Interrupts.h"
#include "cli/ParseCommand.h"
#include "core/ChangeWords.h"
#include "core/CheckFile.h"
#include "core/CheckRun.h"
#include "core/DataFolder.h"
#include "core/ListRun.h"
#include "core/RunAlerts.h"
#include "core/StoreWorkbook.h"
#include "core/Tracker.h"
#include "notify/DesktopNotifier.h"
#include "output/ChangesFormat.h"
#include "output/TrendFormat.h"
#include "results/ResultExport.h"
#include "schedule/RunLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace shoprank {

namespace {

// A list file holds a few hundred lines; one this large is no list.
constexpr qint64 kListFileLimit = 16LL * 1024 * 1024;

// Where this run keeps and reads its files: the folder of --history when given, else the data folder the
// window uses.
DataFiles filesOf(const CliOptions &options) {
    // Only the history path is taken from the default set; the others are worked out from it
    // again, so a given history file moves the whole set to its folder. The database path goes
    // along as given, empty included.
    const QString history =
        options.historyFile.isEmpty() ? DataFiles::in(DataFolder()).history : options.historyFile;
    return DataFiles::beside(history, options.databaseFile);
}

// The empty host and the page limit 0 are passed on as they are, with the meaning they have in
// CliOptions: the layout's host and every page.
TrackerOptions trackerOptions(const CliOptions &options) {
    TrackerOptions tracker;
    tracker.host = options.host;
    tracker.pageLimit = options.pages;
    return tracker;
}

// The caller owns the tracker, and the pointers that its store() gives out are used only while it
// lives.
std::unique_ptr<Tracker> trackerFor(const CliOptions &options) {
    auto tracker = std::make_unique<Tracker>(filesOf(options), trackerOptions(options));
    // Set only when given: setting an empty address here would put it in place of the one from the
    // settings file.
    if (!options.central.isEmpty())
        tracker->setSharedAddress(options.central);
    return tracker;
}

// The terminal has no boxes: the check is the one given, and what the search would show in a box it
// ends with is printed in the summary instead.
class TerminalDisplay : public SearchDisplay {
public:
    explicit TerminalDisplay(Check check) : m_check(std::move(check)) {}
    QString keyword() const override { return m_check.keyword(); }
    bool popular() const override { return m_check.popular(); }
    void showMessage(const QString &) override {}

private:
    Check m_check;
};

// Ranks 3 and 17 with ", " give "3, 17"; no ranks give an empty string. The batch's CSV passes a
// single space instead, so the list of ranks brings no comma into its field.
QString ranksText(const std::vector<int> &ranks, const QString &separator) {
    QStringList texts;
    for (const int rank : ranks)
        texts << QString::number(rank);
    return texts.join(separator);
}

// Used by the summary of one search and by the note column of a batch, so both say it alike. Pages
// 2 and 5 give "pages 2, 5 could not be read completely: the shop may be there".
QString suspectNote(const std::vector<int> &pages) {
    return QCoreApplication::translate("Cli", "pages %1 could not be read completely: the shop may be there")
        .arg(ranksText(pages, QStringLiteral(", ")));
}

// The default takes NotFound and also Stopped. A search stopped by a signal does not get its code
// from here, since runSearch returns the interrupt code before it asks.
int exitOf(CheckStatus status) {
    switch (status) {
    case CheckStatus::Failed:
        return kSearchFailed;
    case CheckStatus::Found:
        return kFound;
    case CheckStatus::Uncertain:
        return kUncertain;
    default:
        return kNotFound;
    }
}

// Asked for at the end of a command, ahead of its own result: output cut short by a full disk or a
// closed pipe must not end with a code that says all went well.
int outputFailed(Terminal &terminal) {
    terminal.err(
        QCoreApplication::translate("Cli", "shoprank-cli: standard output could not be written: %1\n")
            .arg(terminal.outProblem()));
    return kSearchFailed;
}

// The change, when there is one to tell: a check that failed has none.
std::optional<Change> changeOf(const CheckResult &r) {
    // A stopped check is treated like a failed one, because neither read enough to be compared.
    // For the other statuses the stored change is passed on, and it may be empty as well.
    return r.status() == CheckStatus::Failed || r.status() == CheckStatus::Stopped ? std::nullopt : r.change;
}

// The change as the summary of one check says it.
QString changeLine(const std::optional<Change> &change) {
    // An empty string rather than an optional, so the caller can append it without a test. The
    // line feed is part of the text for the same reason.
    if (!change)
        return QString();
    QString text = QCoreApplication::translate("Cli", "change: %1").arg(ChangeMark(*change));
    if (change->previousBest)
        text += QCoreApplication::translate("Cli", " (best before: %1)").arg(*change->previousBest);
    return text + u'\n';
}

// The table goes through its JSON text and back, so the rows nested in a batch line have the same
// keys and values as the rows a single search prints. Text that is not a JSON array would give an
// empty array.
QJsonArray rowsJson(const ResultTable &table) {
    return QJsonDocument::fromJson(TableJson(table).toUtf8()).array();
}

// The aligned text table is the fallback for a format that is neither CSV nor JSON.
QString rowsAs(const ResultTable &table, OutputFormat format) {
    return format == OutputFormat::Csv    ? TableCsv(table)
           : format == OutputFormat::Json ? TableJson(table)
                                          : TableText(table);
}

// Sends what the shared store lacks, after the run; Ctrl-C stops it between two searches.
void share(Tracker &tracker, Terminal &terminal) {
    // The address has three states: none configured, which is normal and passes without a word;
    // configured but unusable, which is told; and usable. The outer optional has to be tested
    // before the Result inside it is looked at.
    const auto address = tracker.sharedAddress();
    if (!address)
        return;
    if (!*address) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(address->reason()));
        return;
    }
    // The static pending() is asked because no event loop runs in this function that could bring
    // the interrupted signal.
    const RankStore::Sent sent = tracker.shareNow([] { return Interrupts::pending() != 0; });
    // Nothing is returned to the caller in either case: the searches are kept locally, so a failed
    // sending is only told and leaves the exit code of the command as it was.
    if (!sent.problem)
        return;
    // Two different faults end up here. With localFailure set this machine's own database could
    // not be read; otherwise the shared store did not answer, and only then does the count of
    // waiting searches mean something to the user.
    if (sent.localFailure)
        terminal.err(
            QCoreApplication::translate(
                "Cli",
                "shoprank-cli: the rank database %1 could not be read to send its searches to the shared "
                "store: %2\n")
                .arg(QDir::toNativeSeparators(tracker.files().database), *sent.problem));
    else
        terminal.err(
            QCoreApplication::translate(
                "Cli",
                "shoprank-cli: the shared store %1 was not reached (%2); %3 searches wait for the next "
                "run or shoprank-cli sync\n")
                .arg(address->value().text(), *sent.problem)
                .arg(sent.left));
}

// The run's alerts, sent as the window would send them; each channel's outcome in one line on stderr. The
// sending is bounded in time; Ctrl-C keeps what is not sent yet for the next run.
void notify(NotifyTarget target, Tracker &tracker, const std::vector<ListedCheck> &checks,
            const std::vector<CheckResult> &results, Interrupts &interrupts, Terminal &terminal) {
    // Returns nothing, as notify does, so "return cannot(...)" tells the reason and leaves in one
    // statement. A failed alert does not change the exit code of the batch.
    const auto cannot = [&terminal](const QString &why) {
        terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: no alert was sent: %1\n").arg(why));
    };
    // Asked before the store is opened and the plan made: without a reachable desktop there is
    // nothing to plan for.
    if (target == NotifyTarget::Desktop)
        if (const auto why = DesktopNotifier().unreachable())
            return cannot(*why);
    // The pointer belongs to the tracker. Null means the database could not be opened, and
    // storeProblem() then says why.
    RankStore *store = tracker.store();
    if (!store)
        return cannot(tracker.storeProblem());
    const QString folder = tracker.files().folder;
    // The checks bring the groups, the results bring what was found. Both must come from the same
    // run, which is why runBatch passes the list as it stood after the shard was cut.
    const QList<CheckOutcome> outcomes = OutcomesOf(checks, results);
    // Only the plan for the channels opens the secret store; a desktop notification goes without
    // it, so a problem there cannot hold it back.
    const Result<AlertPlan> plan = target == NotifyTarget::Desktop
                                       ? PlanDesktopAlert(*store, outcomes)
                                       : PlanAlerts(*store, SecretStore::Open(folder), folder, outcomes);
    if (!plan)
        return cannot(plan.reason());
    // Warnings are told, but the rest of the plan is still sent.
    for (const QString &warning : plan->warnings)
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(warning));
    // A desktop plan needs no channel, so the lack of one ends the function only when channels
    // were asked for.
    if (plan->noChannels && target == NotifyTarget::Channels)
        return cannot(QCoreApplication::translate(
            "Cli", "no alert channel is set up; add one in the window's 提醒设置"));

    // Read from the tracker before the thread starts; the sender then works with this copy, the
    // plan and the folder and does not touch the tracker.
    const SendSettings settings = AlertSendSettings(tracker);
    // Starts as true when a signal came during the search or the sharing. The connection below
    // hears only later signals, so an earlier Ctrl-C would otherwise be missed. It is atomic
    // because this thread sets it while the sender reads it.
    std::atomic<bool> cancel{interrupts.received() != 0 || Interrupts::pending() != 0};
    const QMetaObject::Connection stop =
        QObject::connect(&interrupts, &Interrupts::interrupted, [&cancel] { cancel = true; });
    QList<DeliveryReport> reports;
    QEventLoop loop;
    // The sending blocks, so it has a thread of its own while this one stays in the event loop and
    // can hear Ctrl-C. The quit is queued: if the sender is done before exec() begins, the event
    // waits in the queue and still ends the loop, where a direct call would be lost and the loop
    // would run on.
    std::thread sender([&] {
        reports = DeliverPlan(*plan, folder, settings, &cancel);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop ends when the quit arrives, which may be a moment before the thread itself ends.
    // The join makes the reports complete and visible here, and a std::thread destroyed without it
    // would end the program.
    sender.join();
    // The Interrupts object outlives this function, but the lambda refers to the local cancel, so
    // the connection must not stay.
    QObject::disconnect(stop);
    // A delivery that worked is printed as plain information; every other outcome carries the
    // program name in front, as the problems do elsewhere.
    for (const DeliveryReport &report : reports)
        terminal.err(report.outcome == DeliveryReport::Outcome::Sent
                         ? report.line + u'\n'
                         : QStringLiteral("shoprank-cli: %1\n").arg(report.line));
}

// Runs one check to its end, Ctrl-C stopping it.
void runToEnd(CheckRun &run, const Check &check, Interrupts &interrupts) {
    // The search works through signals, so this loop turns it into a call that returns when the
    // run is over. The finished signal is connected before the start, because the run may end
    // inside start().
    QEventLoop loop;
    QObject::connect(&run, &CheckRun::finished, &loop, &QEventLoop::quit);
    const QMetaObject::Connection stop =
        QObject::connect(&interrupts, &Interrupts::interrupted, &run, [&run] { run.stop(); });
    // A signal that came before the connection was made would not stop anything, so the run is
    // then not started at all.
    if (interrupts.received() == 0) {
        run.start(check);
        // A run that ended inside start() has already called quit() on a loop that was not
        // running, which does nothing. Entering the loop then would wait for a signal that does
        // not come again.
        if (run.running())
            loop.exec();
    }
    // From here on Ctrl-C belongs to what follows, such as the sending to the shared store, and
    // has no run left to stop.
    QObject::disconnect(stop);
}

// Prints the rows first, then the summary, and only then contacts the shared store, so a slow or
// missing server does not hold back the result. The search status decides the exit code only if
// the output was written and no signal came.
int runSearch(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    // A history that cannot be read would be overwritten by the first save: better not to start.
    if (Done loaded = tracker->loadHistory(); !loaded) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(loaded.reason()));
        return kBadArguments;
    }
    // Lives until the function returns, because the exit code is still read from it after the
    // sharing.
    Interrupts interrupts;
    const Check check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
    // Tracker and display are declared before the run that is given them, so they are destroyed
    // after it.
    TerminalDisplay display(check);
    CheckRun run(*tracker, display);
    QObject::connect(&run, &CheckRun::warning,
                     [&terminal](const QString &message) { terminal.err(message + u'\n'); });
    // The total can still be unknown when a page starts. It is then 0 or less and shown as "page 1
    // of ?".
    QObject::connect(&run, &CheckRun::fetching, [&terminal](int page, int total) {
        terminal.progress(QCoreApplication::translate("Cli", "page %1 of %2")
                              .arg(page)
                              .arg(total > 0 ? QString::number(total) : QStringLiteral("?")));
    });
    runToEnd(run, check, interrupts);
    // The progress line is closed before the table is printed, so that the two do not run into
    // each other on a terminal.
    terminal.endProgress();
    const CheckResult &r = run.result();
    // The table is printed whatever the status, so the rows read before a failure or a stop are
    // not lost. The byte-order mark is for CSV alone, since in front of JSON it would disturb a
    // reader.
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 rowsAs(run.table(), options.format));

    QString summary = QCoreApplication::translate("Cli", "pages fetched: %1\nrows: %2\n")
                          .arg(r.pagesRead)
                          .arg(run.table().rowCount());
    // The status is kept because it is needed three times: for the words of the summary, for the
    // problem line and for the exit code.
    const CheckStatus status = r.status();
    if (r.found())
        summary += QCoreApplication::translate("Cli", "%1: rank %2\n")
                       .arg(options.seller, ranksText(r.ranks, QStringLiteral(", ")));
    else if (status == CheckStatus::Uncertain)
        summary += QCoreApplication::translate("Cli", "%1: not found, but %2\n")
                       .arg(options.seller, suspectNote(r.suspectPages));
    else
        summary += QCoreApplication::translate("Cli", "%1: not found\n").arg(options.seller);
    // Adds nothing when the check failed, was stopped or has no change to tell.
    summary += changeLine(changeOf(r));
    terminal.err(summary);
    if (status == CheckStatus::Failed)
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(r.problem));

    // After the results, as it may take as long as the server takes to answer or time out.
    share(*tracker, terminal);
    if (terminal.outFailed())
        return outputFailed(terminal);
    // received() is what this object was told through its signal, pending() what is noted even
    // when no event loop ran to deliver it; either is the number of the signal. SIGINT has the
    // number 2, so it gives kInterrupted + 2.
    if (const int signal = interrupts.received() ? interrupts.received() : Interrupts::pending())
        return kInterrupted + signal;
    return exitOf(status);
}

// The summary of one check of a batch, in the format asked for.
class BatchOutput {
public:
    // The translated heading is the first row of the table from the start, which is why finish()
    // asks for more than one row. Its order must match the row that add() appends. Options and
    // terminal are held by reference and must outlive this object.
    BatchOutput(const CliOptions &options, Terminal &terminal) : m_options(options), m_terminal(terminal) {
        m_table.push_back(
            {QCoreApplication::translate("Cli", "keyword"), QCoreApplication::translate("Cli", "mode"),
             QCoreApplication::translate("Cli", "seller"), QCoreApplication::translate("Cli", "status"),
             QCoreApplication::translate("Cli", "ranks"), QCoreApplication::translate("Cli", "pages"),
             QCoreApplication::translate("Cli", "change"), QCoreApplication::translate("Cli", "before"),
             QCoreApplication::translate("Cli", "note")});
    }

    // CSV and JSON are written as each check ends, so a reader down the pipe can follow a long
    // batch and an interrupted one keeps its lines. The text table is only collected here.
    void add(const CheckResult &r, const ResultTable &rows) {
        const Check &check = r.check;
        const CheckStatus status = r.status();
        // Empty for a failed check, and the change and before fields then stay empty or null in
        // all three formats.
        const std::optional<Change> change = changeOf(r);
        const QString changeField = change ? ChangeField(*change) : QString();
        // The best rank of the comparable search before, when there was one and it found the seller.
        const int before = change && change->previousBest ? *change->previousBest : 0; // 0: none
        // One field serves two cases: why the check failed, or which pages are in doubt. A check
        // with a clear answer leaves it empty.
        const QString note = status == CheckStatus::Failed      ? r.problem
                             : status == CheckStatus::Uncertain ? suspectNote(r.suspectPages)
                                                                : QString();
        // One compact object on a line for each check, not one array around them all, so every
        // line can be parsed by itself while the batch still runs.
        if (m_options.format == OutputFormat::Json) {
            QJsonArray ranks;
            for (const int rank : r.ranks)
                ranks.append(rank);
            // Keys and words here are not translated, so that programs can rely on them. A before
            // of 0 becomes null, not the rank 0. The change is null when there is none, a number
            // for Up, Down and Same, and a word for the other kinds, so a reader has to look at
            // its type.
            QJsonObject line{
                {QStringLiteral("keyword"), check.keyword()},
                {QStringLiteral("mode"), ModeWord(check.mode())},
                {QStringLiteral("seller"), check.seller()},
                {QStringLiteral("status"), StatusWord(status)},
                {QStringLiteral("ranks"), ranks},
                {QStringLiteral("pages_read"), r.pagesRead},
                {QStringLiteral("previous_best"), before > 0 ? QJsonValue(before) : QJsonValue()},
                {QStringLiteral("change"), !change ? QJsonValue()
                                           : (change->kind == Change::Up || change->kind == Change::Down ||
                                              change->kind == Change::Same)
                                               ? QJsonValue(changeField.toInt())
                                               : QJsonValue(changeField)},
                {QStringLiteral("reason"), note}};
            // The key is there only when rows were asked for; a check without rows then has an
            // empty array.
            if (m_options.rows)
                line.insert(QStringLiteral("rows"), rowsJson(rows));
            m_terminal.out(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n');
        } else if (m_options.format == OutputFormat::Csv) {
            // The order follows the heading below, with previous_best before change. The text
            // table has these two the other way round, so the lists cannot be swapped.
            const QStringList summary{check.keyword(),
                                      ModeWord(check.mode()),
                                      check.seller(),
                                      StatusWord(status),
                                      ranksText(r.ranks, QStringLiteral(" ")),
                                      QString::number(r.pagesRead),
                                      before > 0 ? QString::number(before) : QString(),
                                      changeField,
                                      note};
            QString text;
            // Written with the first record and not in the constructor, so a batch that has
            // nothing to report leaves standard output empty. The byte-order mark goes in front of
            // it, once, at the very start of the stream.
            if (!m_headerWritten) {
                QStringList head{
                    QStringLiteral("keyword"),       QStringLiteral("mode"),   QStringLiteral("seller"),
                    QStringLiteral("status"),        QStringLiteral("ranks"),  QStringLiteral("pages_read"),
                    QStringLiteral("previous_best"), QStringLiteral("change"), QStringLiteral("reason")};
                if (m_options.rows)
                    head << QStringLiteral("rank") << QStringLiteral("nick") << QStringLiteral("title")
                         << QStringLiteral("price") << QStringLiteral("link");
                text = (m_options.bom ? m_terminal.byteOrderMark() : QString()) + CsvRecord(head);
                m_headerWritten = true;
            }
            // With --rows every record is a row, the check's summary repeated beside it: one table.
            if (m_options.rows && rows.rowCount() > 0) {
                // A check with 40 rows gives 40 records, each starting with the same nine summary
                // fields. The cells are taken as displayed, in column order, which has to match
                // the five names added to the heading.
                for (int row = 0; row < rows.rowCount(); ++row) {
                    QStringList cells;
                    for (int c = 0; c < ResultTable::ColumnCount; ++c)
                        cells << rows.data(rows.index(row, c), Qt::DisplayRole).toString();
                    text += CsvRecord(summary + cells);
                }
            } else {
                // With rows asked for but none found, the check still gets one record. Five empty
                // fields stand for the five row columns, so each record has the width of the
                // heading: 9 + 5 = 14.
                text += CsvRecord(m_options.rows ? summary + QStringList(5, QString()) : summary);
            }
            m_terminal.out(text);
        } else {
            // For people: modes and statuses are translated here, and the change is given as its
            // mark, where CSV and JSON use fixed words.
            m_table.push_back({check.keyword(), ModeText(check.mode()), check.seller(), StatusText(status),
                               ranksText(r.ranks, QStringLiteral(", ")), QString::number(r.pagesRead),
                               change ? ChangeMark(*change) : QString(),
                               before > 0 ? QString::number(before) : QString(), note});
            // Kept apart from the summary table, since aligned lines of another shape cannot stand
            // between its rows; finish() prints them after it, each under its own heading.
            if (m_options.rows)
                m_rowTables += QStringLiteral("\n== %1 (%2) — %3\n")
                                   .arg(check.keyword(), ModeText(check.mode()), check.seller()) +
                               TableText(rows);
        }
    }

    // A table is aligned over all its lines, so it is printed at the end.
    void finish() {
        // One row is only the heading: nothing was reported, and nothing is printed. For CSV and
        // JSON there is nothing left to do here.
        if (m_options.format == OutputFormat::Table && m_table.size() > 1)
            m_terminal.out(TextTable(m_table) + m_rowTables);
    }

private:
    const CliOptions &m_options;
    Terminal &m_terminal;
    std::vector<QStringList> m_table;
    QString m_rowTables;
    // Set by the first CSV record; the other two formats do not use it.
    bool m_headerWritten = false;
};

// The checks of a list file, refused whole with the line that is wrong.
Result<std::vector<Check>> readListFile(const QString &path, Terminal &terminal, int *status) {
    // The status is set to kBadArguments before anything can fail, so each early return already
    // carries it, and to kFound only when the whole list was read. Callers return it as it is when
    // the Result is a failure.
    QFile file;
    const bool stdinFile = path == QStringLiteral("-");
    const QString name = stdinFile ? QCoreApplication::translate("Cli", "standard input") : path;
    *status = kBadArguments;
    // True when opening failed. The second branch uses the comma operator to set the name before
    // it opens the file; standard input has no name to set and is opened from the C stream
    // instead.
    if (stdinFile ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(path), !file.open(QIODevice::ReadOnly)))
        return Fail(QStringLiteral("%1: %2").arg(name, file.errorString()));
    // The limit is 16 * 1024 * 1024 = 16777216 bytes. It is applied while reading, because a pipe
    // on standard input has no size that could be checked beforehand.
    const Result<QByteArray> bytes = ReadAtMost(file, kListFileLimit);
    if (!bytes)
        return Fail(QStringLiteral("%1: %2").arg(name, bytes.reason()));
    Result<std::vector<Check>> read = ReadCheckFile(*bytes);
    if (!read)
        return Fail(QStringLiteral("%1: %2").arg(name, read.reason()));
    (void)terminal;
    *status = kFound;
    return read;
}

// The checks come from the stored list or from a file, and from there on take the same way: cut to
// the shard, run, print, share, alert. The exit code speaks for the whole run.
int runBatch(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    // With their groups, for the alerts; a file's checks have none.
    std::vector<ListedCheck> listedChecks;
    // The stored list is the one the window runs too: one run of it at a time, here or there.
    std::unique_ptr<RunLock> runLock;
    // No file means the stored list, which needs the database to open before anything can run. A
    // batch from a file does not pass through here and takes no lock.
    if (options.file.isEmpty()) {
        if (!tracker->store()) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                    .arg(QDir::toNativeSeparators(tracker->files().database), tracker->storeProblem()));
            return kSearchFailed;
        }
        // Without a group this gives the whole list.
        const auto listed = tracker->store()->listedChecks(options.group);
        if (!listed) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                    .arg(QDir::toNativeSeparators(tracker->files().database), listed.reason()));
            return kSearchFailed;
        }
        listedChecks = *listed;
        // Refused and not passed as a run of nothing, because a mistyped group name in a scheduled
        // job would otherwise look like success day after day. The two messages tell that case
        // from a list with no checks yet.
        if (listedChecks.empty()) {
            terminal.err(
                options.group
                    ? QCoreApplication::translate("Cli",
                                                  "shoprank-cli: no check in group \"%1\" of the list\n")
                          .arg(*options.group)
                    : QCoreApplication::translate(
                          "Cli",
                          "shoprank-cli: the list of checks is empty: add checks with shoprank-cli checks "
                          "add or import, or in the window's 我的关键词\n"));
            return kBadArguments;
        }
        // Held by the pointer declared outside this block, so the lock lasts until the function
        // returns and covers the sharing and the alerts too.
        runLock = std::make_unique<RunLock>(tracker->files().folder);
        // Does not wait for the other run: this one gives up with the reason, and its exit code
        // says that the list was not checked.
        if (Done taken = runLock->tryTake(); !taken) {
            terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: %1 This run skips the list.\n")
                             .arg(taken.reason()));
            return kSearchFailed;
        }
    } else {
        int status = kFound;
        Result<std::vector<Check>> read = readListFile(options.file, terminal, &status);
        if (!read) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(read.reason()));
            return status;
        }
        // Number 0 and an empty group mark a check that is not from the stored list. The checks
        // are moved out of the read list, which is not used again.
        for (Check &check : *read)
            listedChecks.push_back({0, std::move(check), QString()});
    }
    // Cut after the tests for an empty list, so a slice that comes out empty is not refused: with
    // more slices than checks, some have nothing to do.
    if (options.shard)
        listedChecks = ShardOf(listedChecks, options.shard->k, options.shard->n);
    // The run wants bare checks, the alerts want them with their groups. Copies in the same order
    // keep both lists in step.
    std::vector<Check> checks;
    checks.reserve(listedChecks.size());
    for (const ListedCheck &listed : listedChecks)
        checks.push_back(listed.check);

    if (Done loaded = tracker->loadHistory(); !loaded) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(loaded.reason()));
        return kBadArguments;
    }
    Interrupts interrupts;
    // The run, the output and the flags are declared before the connections below, whose lambdas
    // refer to them.
    ListRun list(*tracker);
    BatchOutput output(options, terminal);
    // Gathered over all checks, as a single code has to speak for them together; the last status
    // alone would hide an earlier failure.
    bool anyFailed = false, anyUncertain = false, anyNotFound = false;
    QObject::connect(&list, &ListRun::warning,
                     [&terminal](const QString &message) { terminal.err(message + u'\n'); });
    // The index counts from 0 and the text from 1: index 0 of 12 checks reads "check 1 of 12: page
    // 2 of ?" while the total of pages is unknown.
    QObject::connect(&list, &ListRun::fetching, [&](int index, int page, int total) {
        terminal.progress(
            QCoreApplication::translate("Cli", "check %1 of %2: ").arg(index + 1).arg(checks.size()) +
            QCoreApplication::translate("Cli", "page %1 of %2")
                .arg(page)
                .arg(total > 0 ? QString::number(total) : QStringLiteral("?")));
    });
    QObject::connect(&list, &ListRun::checkFinished, [&](int, const CheckResult &r) {
        const CheckStatus status = r.status();
        // A stopped check has no answer, so it leaves no line and sets no flag; the exit code then
        // comes from the signal.
        if (status == CheckStatus::Stopped)
            return;
        // Set before it is decided whether to print the check, so one that is left out for not
        // having moved still counts in the exit code.
        anyFailed = anyFailed || status == CheckStatus::Failed;
        anyUncertain = anyUncertain || status == CheckStatus::Uncertain;
        anyNotFound = anyNotFound || status == CheckStatus::NotFound;
        // With changesOnly set, a check is printed when it failed, is uncertain or has a change
        // that moved() accepts for the threshold. A clear answer without a change is then left
        // out.
        const std::optional<Change> change = changeOf(r);
        // A failed check is always told: a cron mail must show it.
        const bool report = !options.changesOnly || status == CheckStatus::Failed ||
                            status == CheckStatus::Uncertain || (change && change->moved(options.threshold));
        // The table is read while this signal is handled, when the current run is still the one of
        // the check just finished.
        if (report)
            output.add(r, list.current().table());
    });
    QEventLoop loop;
    QObject::connect(&list, &ListRun::finished, &loop, &QEventLoop::quit);
    QObject::connect(&interrupts, &Interrupts::interrupted, &list, [&list] { list.stop(); });
    list.start(checks);
    // As in runToEnd: a list that ended inside start() has already sent its finished signal, and
    // the loop would wait for another in vain.
    if (list.running())
        loop.exec();
    terminal.endProgress();
    // Also after Ctrl-C, so the table format still shows the checks that were finished.
    output.finish();
    // The run in one line, counted as the window's list and the alerts count it.
    terminal.err(CountsLine(CountsOf(list.results())) + u'\n');

    // Neither step returns an outcome, so a shared store out of reach or an alert not sent is told
    // on standard error but does not make the batch a failure.
    share(*tracker, terminal);
    if (options.notify != NotifyTarget::None)
        notify(options.notify, *tracker, listedChecks, list.results(), interrupts, terminal);
    if (terminal.outFailed())
        return outputFailed(terminal);
    if (const int signal = interrupts.received() ? interrupts.received() : Interrupts::pending())
        return kInterrupted + signal;
    // The gravest outcome wins. With one check failed, one uncertain and two not found the code is
    // kSearchFailed; without the failed one it is kUncertain. A seller found in the other checks
    // does not soften it.
    if (anyFailed)
        return kSearchFailed;
    if (anyUncertain)
        return kUncertain;
    return anyNotFound ? kNotFound : kFound;
}

// The store trend and changes read: the shared one when configured and reachable, else this machine's,
// which is only read: a command that reads never makes a database.
Result<RankStore> readingStore(const CliOptions &options, Tracker &tracker, Terminal &terminal) {
    // Each way the shared store can fall short is told and then leads on to the local one, so the
    // command still shows something. With the local option set, the shared store is not even asked
    // for.
    if (!options.local) {
        if (const auto address = tracker.sharedAddress()) {
            if (!*address) {
                terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(address->reason()));
            } else {
                // The opened store is returned by value and belongs to the caller, as the local
                // one does.
                Result<RankStore> shared = OpenSharedStore(address->value(), tracker.sharedTimeout());
                if (shared)
                    return shared;
                terminal.err(
                    QCoreApplication::translate(
                        "Cli",
                        "shoprank-cli: the shared store %1 was not reached (%2); showing this machine's "
                        "searches only\n")
                        .arg(address->value().text(), shared.reason()));
            }
        }
    }
    return tracker.readStore();
}

// Returns the code as well, so callers tell and leave in one statement. The name is the database's
// path while no store is open, and later the store's own name, since what was opened may be the
// shared one.
int cannotRead(Terminal &terminal, const QString &name, const QString &why) {
    terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                     .arg(name, why));
    return kSearchFailed;
}

int runTrend(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    Result<RankStore> store = readingStore(options, *tracker, terminal);
    // A failure can only come from the local database, because readingStore falls back to it; so
    // its path is the one to name.
    if (!store)
        return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), store.reason());
    const Check check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
    const Result<Trend> trend = store->trend(check, options.since);
    // From here the store is open and may be the shared one, so it names itself.
    if (!trend)
        return cannotRead(terminal, store->name(), trend.reason());
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 TrendText(*trend, options.format, false));
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

// Takes the way of runTrend with one query over many checks. kFound means only that the changes
// were read and written, not that something moved, so a script has to look at the output for that.
int runChanges(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    Result<RankStore> store = readingStore(options, *tracker, terminal);
    if (!store)
        return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), store.reason());
    const auto changes = store->changes(options.since, options.seller);
    if (!changes)
        return cannotRead(terminal, store->name(), changes.reason());
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 ChangesText(*changes, options.format));
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

// Sends what share() sends after a search, but here the sending is the task itself, so a missing
// address, a failure or a stop sets the exit code.
int runSync(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    // Ctrl-C stops the sending between two searches; the rest wait for the next time.
    const Interrupts interrupts;
    const auto address = tracker->sharedAddress();
    // In share() a missing address passes in silence; here the user asked for the sending, so it
    // is an error, and the message names the settings file to put it in.
    if (!address) {
        terminal.err(QCoreApplication::translate(
                         "Cli", "shoprank-cli: no shared store: give --central URL, or central= in %1\n")
                         .arg(QDir::toNativeSeparators(tracker->files().settings)));
        return kBadArguments;
    }
    if (!*address) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(address->reason()));
        return kBadArguments;
    }
    // Nothing kept here yet: nothing to send, once the shared store has answered.
    if (!QFile::exists(tracker->files().database)) {
        // The store is opened only to see whether it answers. Without this a wrong address would
        // go unnoticed and the command would report 0 searches sent as a success.
        if (Result<RankStore> shared = OpenSharedStore(address->value(), tracker->sharedTimeout()); !shared) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: the shared store %1 was not reached (%2)\n")
                    .arg(address->value().text(), shared.reason()));
            return kSearchFailed;
        }
        terminal.err(
            QCoreApplication::translate("Cli", "0 searches sent to %1\n").arg(address->value().text()));
        return kFound;
    }
    // Reached only when the database file exists, so a failure here means that the file is there
    // but cannot be used.
    if (!tracker->store())
        return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database),
                          tracker->storeProblem());
    const RankStore::Sent sent = tracker->shareNow([] { return Interrupts::pending() != 0; });
    // A problem is looked at before a stop, and a stop before success, because the counts are
    // filled in part in the first two cases.
    if (sent.problem) {
        if (sent.localFailure)
            return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), *sent.problem);
        // What was sent before the break stays sent, so both numbers are told: with 52 to send and
        // a break after 40, it says 40 sent and 12 waiting.
        terminal.err(
            QCoreApplication::translate(
                "Cli",
                "shoprank-cli: %1 searches sent; the shared store %2 was not reached (%3); %4 searches "
                "wait\n")
                .arg(sent.sent)
                .arg(address->value().text(), *sent.problem)
                .arg(sent.left));
        return kSearchFailed;
    }
    if (sent.stopped) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: %1 searches sent; stopped, %2 searches wait\n")
                .arg(sent.sent)
                .arg(sent.left));
        // The callback stops the sending when pending() is not 0, so it is the number of the
        // signal here.
        return kInterrupted + Interrupts::pending();
    }
    // Notes travel with the searches but get a line only when there were some; the line for the
    // searches is printed even when it says 0.
    if (sent.notesSent > 0)
        terminal.err(QCoreApplication::translate("Cli", "%1 notes sent to %2\n")
                         .arg(sent.notesSent)
                         .arg(address->value().text()));
    terminal.err(QCoreApplication::translate("Cli", "%1 searches sent to %2\n")
                     .arg(sent.sent)
                     .arg(address->value().text()));
    return kFound;
}

// Works on this machine's list in every action; the shared store is not asked. List and export
// write to standard output, while add, remove and import only confirm on standard error.
int runChecks(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    RankStore *store = tracker->store();
    auto cannot = [&](const QString &why) {
        return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), why);
    };
    if (!store)
        return cannot(tracker->storeProblem());
    // Built for all actions, but read only by add and remove; for the others its fields may be
    // empty.
    const Check given(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
    switch (options.checksAction) {
    case ChecksAction::List: {
        const auto listed = store->listedChecks(options.group);
        if (!listed)
            return cannot(listed.reason());
        // CSV and the text table share their rows below. This decides between fixed words for
        // programs and translated ones for people.
        const bool csv = options.format == OutputFormat::Csv;
        if (options.format == OutputFormat::Json) {
            QString lines;
            // One object on a line. An empty list prints nothing at all in this format, where CSV
            // and the text table still have their heading.
            for (const ListedCheck &l : *listed)
                lines += QString::fromUtf8(
                             QJsonDocument(QJsonObject{{QStringLiteral("number"), l.id},
                                                       {QStringLiteral("keyword"), l.check.keyword()},
                                                       {QStringLiteral("mode"), ModeWord(l.check.mode())},
                                                       {QStringLiteral("seller"), l.check.seller()},
                                                       {QStringLiteral("group"), l.group}})
                                 .toJson(QJsonDocument::Compact)) +
                         u'\n';
            terminal.out(lines);
        } else {
            std::vector<QStringList> rows{csv ? QStringList{QStringLiteral("number"),
                                                            QStringLiteral("keyword"), QStringLiteral("mode"),
                                                            QStringLiteral("seller"), QStringLiteral("group")}
                                              : QStringList{QCoreApplication::translate("Cli", "number"),
                                                            QCoreApplication::translate("Cli", "keyword"),
                                                            QCoreApplication::translate("Cli", "mode"),
                                                            QCoreApplication::translate("Cli", "seller"),
                                                            QCoreApplication::translate("Cli", "group")}};
            for (const ListedCheck &l : *listed)
                rows.push_back({QString::number(l.id), l.check.keyword(),
                                csv ? ModeWord(l.check.mode()) : ModeText(l.check.mode()), l.check.seller(),
                                l.group});
            QString text;
            if (csv) {
                text = options.bom ? terminal.byteOrderMark() : QString();
                for (const QStringList &row : rows)
                    text += CsvRecord(row);
            } else {
                text = TextTable(rows);
            }
            terminal.out(text);
        }
        break;
    }
    case ChecksAction::Add: {
        // A check added without a group gets the empty name, which is also what the list shows for
        // it.
        const auto id = store->addCheck(given, options.group.value_or(QString()));
        if (!id)
            return cannot(id.reason());
        terminal.err(QCoreApplication::translate("Cli", "check %1 in the list: %2 (%3), %4\n")
                         .arg(*id)
                         .arg(given.keyword(), ModeText(given.mode()), given.seller()));
        break;
    }
    case ChecksAction::Remove: {
        // The list is read first, so that the message can name the check that went and a missing
        // one can be told as kNotFound and not as a database problem.
        const auto listed = store->listedChecks();
        if (!listed)
            return cannot(listed.reason());
        // A number above 0 decides alone; 0 means none was given, and then the whole check has to
        // be equal, not just its keyword.
        const auto found = std::find_if(listed->begin(), listed->end(), [&](const ListedCheck &l) {
            return options.checkNumber > 0 ? l.id == options.checkNumber : l.check == given;
        });
        if (found == listed->end()) {
            terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: no such check in the list\n"));
            return kNotFound;
        }
        if (Done removed = store->removeCheck(found->id); !removed)
            return cannot(removed.reason());
        terminal.err(QCoreApplication::translate("Cli", "removed from the list: %1 (%2), %3\n")
                         .arg(found->check.keyword(), ModeText(found->check.mode()), found->check.seller()));
        break;
    }
    case ChecksAction::Import: {
        // The file is read and parsed whole before the first check is added, so a bad line leaves
        // the list as it was.
        int status = kFound;
        const Result<std::vector<Check>> read = readListFile(options.file, terminal, &status);
        if (!read) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(read.reason()));
            return status;
        }
        const auto added = store->addChecks(*read, options.group.value_or(QString()));
        if (!added)
            return cannot(added.reason());
        // The two numbers differ when the list already had some: 30 checks read with 26 known
        // gives "30 checks read, 4 new in the list".
        terminal.err(QCoreApplication::translate("Cli", "%1 checks read, %2 new in the list\n")
                         .arg(read->size())
                         .arg(*added));
        break;
    }
    case ChecksAction::Export: {
        const auto listed = store->listedChecks(options.group);
        if (!listed)
            return cannot(listed.reason());
        // Only the bare checks go into the text, without numbers or groups. An import of it takes
        // one group for the whole file from its own option.
        std::vector<Check> checks;
        for (const ListedCheck &l : *listed)
            checks.push_back(l.check);
        terminal.out(CheckFileText(checks));
        break;
    }
    }
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

// Uses two stores that may differ: the searches come from the shared store when there is one, the
// list and its groups from this machine.
int runReport(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    // The list, its groups and the tracked shops are this machine's; a database not made yet has none.
    Result<RankStore> local = tracker->readStore();
    Result<RankStore> store = readingStore(options, *tracker, terminal);
    if (!store)
        return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), store.reason());
    // A local database that cannot be opened is no error yet, since a report on the shared store
    // may not need it. The pointer is then null, and the reason comes up only where numbers or a
    // group need the list. It points into local, which has to live as long.
    RankStore *list = local ? &*local : nullptr;

    WorkbookRequest request;
    request.since = options.since;
    request.group = options.group;
    // Each keyword makes one check with the same seller and the same mode.
    for (const QString &keyword : options.keywords)
        request.checks.emplace_back(Keyword(keyword), Seller(options.seller), ModeOf(options.popular));
    if (!options.checkNumbers.empty()) {
        // With no list to ask, the failure from opening the local database takes its place, so one
        // test covers both cases.
        const auto listed = list ? list->listedChecks() : Result<std::vector<ListedCheck>>(local.failure());
        if (!listed)
            return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        // Taken in the order given. The first number that is not in the list refuses the whole
        // report, so 3 and 99 without a check 99 writes no workbook, not one with a check missing.
        for (const qint64 number : options.checkNumbers) {
            const auto found = std::find_if(listed->begin(), listed->end(),
                                            [&](const ListedCheck &l) { return l.id == number; });
            if (found == listed->end()) {
                terminal.err(
                    QCoreApplication::translate(
                        "Cli", "shoprank-cli: there is no check %1 in the list (shoprank-cli checks list)\n")
                        .arg(number));
                return kBadArguments;
            }
            request.checks.push_back(found->check);
        }
    }
    // Read only to refuse an unknown or empty group, which would otherwise give a workbook with
    // nothing in it. The group itself is passed on in the request.
    if (options.group) {
        const auto listed =
            list ? list->listedChecks(options.group) : Result<std::vector<ListedCheck>>(local.failure());
        if (!listed)
            return cannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        if (listed->empty()) {
            terminal.err(
                QCoreApplication::translate("Cli", "shoprank-cli: no check in group \"%1\" of the list\n")
                    .arg(*options.group));
            return kBadArguments;
        }
    }

    // "-o -": the workbook on standard output, for a pipe or a file; a terminal would only show noise.
    const bool toOutput = options.output == QStringLiteral("-");
    // Asked before the report is read, so the refusal comes at once and not after a long query.
    if (toOutput && ::isatty(STDOUT_FILENO)) {
        terminal.err(QCoreApplication::translate(
            "Cli",
            "shoprank-cli: a workbook is not written to a terminal: redirect standard output to a file "
            "or a program, or give -o FILE\n"));
        return kBadArguments;
    }
    // Read completely before the output is opened, so a database error cannot leave a half-written
    // workbook behind.
    const Result<Report> report = ReadReport(*store, request, list);
    if (!report)
        return cannotRead(terminal, store->name(), report.reason());
    if (Done written =
            toOutput ? WriteWorkbookTo(STDOUT_FILENO, *report) : WriteWorkbook(options.output, *report);
        !written) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(written.reason()));
        return kSearchFailed;
    }
    // On standard error even for a named file, because with "-" standard output carries the
    // workbook and one more line would spoil it.
    terminal.err(QCoreApplication::translate("Cli", "%1 written: %2 checks, %3 searches, %4 notes\n")
                     .arg(toOutput ? QCoreApplication::translate("Cli", "the workbook")
                                   : QDir::toNativeSeparators(options.output))
                     .arg(report->checks.size())
                     .arg(report->searches.size())
                     .arg(report->notes.size()));
    // outFailed() is not asked here: the workbook does not go through the Terminal, and its writer
    // has already reported its own result.
    return kFound;
}

// What a note is for, as a person reads it.
QString noteScopeText(const Note &note) {
    // The check of a note is optional, so value_or gives an empty one to read from where taking
    // the value of an empty optional would be undefined.
    switch (note.scope) {
    case Note::Scope::Check: {
        const Check check = note.check.value_or(Check());
        return QCoreApplication::translate("Cli", "%1 (%2), %3")
            .arg(check.keyword(), ModeText(check.mode()), check.seller());
    }
    case Note::Scope::Group:
        return QCoreApplication::translate("Cli", "group %1").arg(note.group);
    case Note::Scope::All:
        break;
    }
    return QCoreApplication::translate("Cli", "all checks");
}

// The fixed words for CSV and JSON; noteScopeText gives the translated text for people.
QString noteScopeWord(Note::Scope scope) {
    return scope == Note::Scope::Check   ? QStringLiteral("check")
           : scope == Note::Scope::Group ? QStringLiteral("group")
                                         : QStringLiteral("all");
}

// JSON gives the time in UTC, CSV and the text table give the local time, so the same note can
// show different hours in two formats.
QString notesText(const std::vector<Note> &notes, const CliOptions &options, Terminal &terminal) {
    const auto localTime = [](const Note &note) {
        return note.atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    if (options.format == OutputFormat::Json) {
        QString lines;
        for (const Note &note : notes) {
            const Check check = note.check.value_or(Check());
            // All keys are present for each note, with empty strings where the scope has no such
            // thing. The mode needs its own test, as an empty Check still has a mode and would
            // show one that the note does not have.
            lines += QString::fromUtf8(
                         QJsonDocument(QJsonObject{{QStringLiteral("id"), note.id},
                                                   {QStringLiteral("time"), note.atUtc.toString(Qt::ISODate)},
                                                   {QStringLiteral("scope"), noteScopeWord(note.scope)},
                                                   {QStringLiteral("keyword"), check.keyword()},
                                                   {QStringLiteral("mode"),
                                                    note.check ? ModeWord(check.mode()) : QString()},
                                                   {QStringLiteral("seller"), check.seller()},
                                                   {QStringLiteral("group"), note.group},
                                                   {QStringLiteral("text"), note.text}})
                             .toJson(QJsonDocument::Compact)) +
                     u'\n';
        }
        return lines;
    }
    if (options.format == OutputFormat::Csv) {
        QString text = (options.bom ? terminal.byteOrderMark() : QString()) +
                       CsvRecord({QStringLiteral("id"), QStringLiteral("time"), QStringLiteral("scope"),
                                  QStringLiteral("keyword"), QStringLiteral("mode"), QStringLiteral("seller"),
                                  QStringLiteral("group"), QStringLiteral("text")});
        for (const Note &note : notes) {
            const Check check = note.check.value_or(Check());
            // The full id is given here, where the text table cuts it to 8 characters; noteNamed
            // takes either.
            text += CsvRecord({note.id, localTime(note), noteScopeWord(note.scope), check.keyword(),
                               note.check ? ModeWord(check.mode()) : QString(), check.seller(), note.group,
                               note.text});
        }
        return text;
    }
    std::vector<QStringList> rows{
        {QCoreApplication::translate("Cli", "id"), QCoreApplication::translate("Cli", "time"),
         QCoreApplication::translate("Cli", "for"), QCoreApplication::translate("Cli", "note")}};
    // The start of an id tells it from the others; remove takes it so.
    for (const Note &note : notes)
        rows.push_back({note.id.left(8), localTime(note), noteScopeText(note), note.text});
    return TextTable(rows);
}

// The note `id` names: the one of that id, or the only one whose id starts so (at least 4 characters).
Result<std::optional<Note>> noteNamed(RankStore &store, const QString &id) {
    // There are three outcomes: a failure when the notes cannot be read or the start fits several,
    // an empty optional when none fits, and the note. The caller needs the difference, since only
    // an empty one leads on to the shared store.
    const auto notes = store.notes();
    if (!notes)
        return notes.failure();
    std::optional<Note> found;
    for (const Note &note : *notes) {
        // A full id needs no minimum length and no further search.
        if (note.id.compare(id, Qt::CaseInsensitive) == 0)
            return std::optional<Note>(note);
        // With 3 characters only a full id matches; from 4 on the start of one is enough, in upper
        // or lower case.
        if (id.size() >= 4 && note.id.startsWith(id, Qt::CaseInsensitive)) {
            // A second match ends in a refusal, because the caller removes what it gets here and a
            // guess could remove the wrong note. That is why the loop goes on after the first
            // match.
            if (found)
                return Fail(QCoreApplication::translate(
                                "Cli", "several notes have an id starting with %1; give more of it")
                                .arg(id));
            found = note;
        }
    }
    return found;
}

// List reads the shared store when it can. Add writes here first and shares afterwards. Remove
// looks here first and turns to the shared store only when the note is not on this machine.
int runNotes(const CliOptions &options, Terminal &terminal) {
    auto tracker = trackerFor(options);
    const QString database = QDir::toNativeSeparators(tracker->files().database);
    switch (options.notesAction) {
    case NotesAction::List: {
        Result<RankStore> store = readingStore(options, *tracker, terminal);
        if (!store)
            return cannotRead(terminal, database, store.reason());
        const auto notes = store->notes(options.since);
        if (!notes)
            return cannotRead(terminal, store->name(), notes.reason());
        terminal.out(notesText(*notes, options, terminal));
        break;
    }
    case NotesAction::Add: {
        RankStore *store = tracker->store();
        if (!store)
            return cannotRead(terminal, database, tracker->storeProblem());
        Note note;
        // Kept in UTC whatever zone the option was given in, so notes from several machines fall
        // into one order. An invalid time is the sign that none was given.
        note.atUtc = options.noteAt.isValid() ? options.noteAt.toUTC() : QDateTime::currentDateTimeUtc();
        note.text = options.noteText;
        // A seller outranks a group when both are set. With neither, the scope stays as a new Note
        // has it.
        if (!options.seller.isEmpty()) {
            note.scope = Note::Scope::Check;
            note.check = Check(Keyword(options.keyword), Seller(options.seller), ModeOf(options.popular));
        } else if (options.group) {
            note.scope = Note::Scope::Group;
            note.group = *options.group;
        }
        const auto kept = store->addNote(note);
        if (!kept)
            return cannotRead(terminal, database, kept.reason());
        // The id alone goes to standard output, so a script can keep it for a later removal; the
        // sentence for people goes to standard error. It is taken from the stored note, not from
        // the one built above.
        terminal.out(kept->id + u'\n');
        terminal.err(QCoreApplication::translate("Cli", "note kept for %1, %2\n")
                         .arg(noteScopeText(*kept),
                              kept->atUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        share(*tracker, terminal);
        break;
    }
    case NotesAction::Remove: {
        RankStore *store = tracker->store();
        if (!store)
            return cannotRead(terminal, database, tracker->storeProblem());
        // Failure, note or nothing, as noteNamed gives them: the first ends here, the second is
        // removed here, and the third goes on to the shared store.
        auto here = noteNamed(*store, options.noteId);
        if (!here) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(here.reason()));
            return kBadArguments;
        }
        if (*here) {
            if (Done removed = store->removeNote((*here)->id); !removed)
                return cannotRead(terminal, database, removed.reason());
            terminal.err(QCoreApplication::translate("Cli", "note removed: %1\n").arg((*here)->text));
            share(*tracker, terminal);
            break;
        }
        // Another machine's note is removed where it is: in the shared store.
        std::optional<Result<SharedAddress>> address;
        // With the local option set the address stays empty, so a note that is not here is
        // reported as not there.
        if (!options.local)
            address = tracker->sharedAddress();
        // The first test asks whether an address is configured, the second whether it can be used.
        if (address && *address) {
            Result<RankStore> shared = OpenSharedStore(address->value(), tracker->sharedTimeout());
            if (!shared) {
                terminal.err(QCoreApplication::translate(
                                 "Cli",
                                 "shoprank-cli: there is no note %1 here, and the shared store %2 was not "
                                 "reached (%3)\n")
                                 .arg(options.noteId, address->value().text(), shared.reason()));
                // Not kNotFound: the note may well be in the store that did not answer, so the
                // question stays open.
                return kSearchFailed;
            }
            // The same rules as for the local notes, so the start of an id must be unique among
            // the notes of the shared store.
            auto there = noteNamed(*shared, options.noteId);
            if (!there) {
                terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(there.reason()));
                return kBadArguments;
            }
            if (*there) {
                // Removed directly in the shared store, so nothing is left to send afterwards,
                // unlike after a local removal.
                if (Done removed = shared->removeNote((*there)->id); !removed)
                    return cannotRead(terminal, shared->name(), removed.reason());
                terminal.err(QCoreApplication::translate("Cli", "note removed: %1\n").arg((*there)->text));
                break;
            }
        }
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: there is no note %1\n").arg(options.noteId));
        return kNotFound;
    }
    }
    return terminal.outFailed() ? outputFailed(terminal) : kFound;
}

} // namespace

// The options are taken as already checked by the parser: no command tests here whether the fields
// it needs were given.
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
    case Command::Checks:
        return runChecks(options, terminal);
    case Command::Report:
        return runReport(options, terminal);
    case Command::Notes:
        return runNotes(options, terminal);
    }
    // Reached by a command that has no case above; it prints nothing before it returns.
    return kBadArguments;
}

} // namespace shoprank
