// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli batch: a list of checks, from a file or the stored list, as the core's one list run; a summary
// line per check, and the run's alerts with --notify.

#include "cli/CliCommand.h"
#include "cli/Interrupts.h"
#include "cli/Runner.h"

#include "core/ChangeWords.h"
#include "core/CheckFile.h"
#include "results/ResultExport.h"
#include <QRegularExpression>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shoprank {

namespace {

// Runs a list of rank checks as one ListRun and reports each result as a JSON line, CSV records or
// a table row. readArguments fills in and validates the command's options; RunBatch then builds
// the list, narrows it, connects the run's signals and waits in a local event loop until both the
// checks and any alerts have finished. BatchOutput is fed from the checkFinished handler, so JSON
// and CSV appear while the run is still going. The same handler sets the flags from which the exit
// status is worked out at the end. All connections have to be made before list.start().
QJsonArray rowsJson(const ResultTable &table) {
    return QJsonDocument::fromJson(TableJson(table).toUtf8()).array();
}

// The summary of one check of a batch, in the format asked for.
class BatchOutput {
public:
    // The translated header row goes in whatever the format, but only the table format prints it.
    // CSV and JSON use fixed, untranslated field names, so scripts reading them do not depend on
    // the language.
    BatchOutput(const CliOptions &options, Terminal &terminal) : m_options(options), m_terminal(terminal) {
        m_table.push_back(
            {QCoreApplication::translate("Cli", "keyword"), QCoreApplication::translate("Cli", "mode"),
             QCoreApplication::translate("Cli", "seller"), QCoreApplication::translate("Cli", "status"),
             QCoreApplication::translate("Cli", "ranks"), QCoreApplication::translate("Cli", "pages"),
             QCoreApplication::translate("Cli", "change"), QCoreApplication::translate("Cli", "before"),
             QCoreApplication::translate("Cli", "note")});
    }

    void add(const CheckResult &r, const ResultTable &rows) {
        const Check &check = r.check;
        const CheckStatus status = r.status();
        // Empty when there is no change to tell; the change and the earlier rank then come out as
        // null in JSON and as empty cells in CSV and the table.
        const std::optional<Change> change = ChangeToTell(r);
        const QString changeField = change ? ChangeField(*change) : QString();
        // The best rank of the comparable search before, when there was one and it found the seller.
        const int before = change && change->previousBest ? *change->previousBest : 0; // 0: none
        const QString note = IsFailed(status)                   ? r.problem
                             : status == CheckStatus::Uncertain ? SuspectNote(r.suspectPages)
                                                                : QString();
        if (m_options.format == OutputFormat::Json) {
            QJsonArray ranks;
            for (const int rank : r.ranks)
                ranks.append(rank);
            // Up, Down and Same give the change as a JSON number, other kinds as a string, and no
            // change as null. toInt() returns 0 for text it cannot read, so ChangeField has to
            // give a readable whole number for those three kinds.
            QJsonObject line{
                {QStringLiteral("keyword"), check.keyword()},
                {QStringLiteral("mode"), ModeWord(check.mode())},
                {QStringLiteral("device"), DeviceWord(check.device())},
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
            // In JSON the rows are nested in their check's object, so a check stays one line
            // however many rows it has.
            if (m_options.rows)
                line.insert(QStringLiteral("rows"), rowsJson(rows));
            // Compact output has no line breaks of its own, and those inside strings are escaped;
            // that is what keeps one object to a line.
            m_terminal.out(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) + u'\n');
        } else if (m_options.format == OutputFormat::Csv) {
            // These nine fields have to stay in the order of the header names below. The ranks are
            // joined with blanks, so the list brings no commas into its field.
            const QStringList summary{check.keyword(),
                                      ModeWord(check.mode()),
                                      check.seller(),
                                      StatusWord(status),
                                      RanksText(r.ranks, QStringLiteral(" ")),
                                      QString::number(r.pagesRead),
                                      before > 0 ? QString::number(before) : QString(),
                                      changeField,
                                      note};
            QString text;
            // The header waits for the first reported check, so a run that reports nothing writes
            // neither a header nor a byte-order mark.
            if (!m_headerWritten) {
                QStringList head{
                    QStringLiteral("keyword"),       QStringLiteral("mode"),   QStringLiteral("seller"),
                    QStringLiteral("status"),        QStringLiteral("ranks"),  QStringLiteral("pages_read"),
                    QStringLiteral("previous_best"), QStringLiteral("change"), QStringLiteral("reason")};
                // Five more names for the cells of a row. They have to agree with
                // ResultTable::ColumnCount and its column order, and with the five empty cells
                // used for a check without rows.
                if (m_options.rows)
                    head << QStringLiteral("rank") << QStringLiteral("nick") << QStringLiteral("title")
                         << QStringLiteral("price") << QStringLiteral("link");
                text = (m_options.bom ? m_terminal.byteOrderMark() : QString()) + CsvRecord(head);
                m_headerWritten = true;
            }
            // With --rows every record is a row, the check's summary repeated beside it: one table.
            if (m_options.rows && rows.rowCount() > 0) {
                // A check with three rows gives three records, each starting with the same nine
                // summary fields.
                for (int row = 0; row < rows.rowCount(); ++row) {
                    QStringList cells;
                    for (int c = 0; c < ResultTable::ColumnCount; ++c)
                        cells << rows.data(rows.index(row, c), Qt::DisplayRole).toString();
                    text += CsvRecord(summary + cells);
                }
            } else {
                // With --rows, a check that has no rows still gets one record, filled up with five
                // empty cells to 9 + 5 = 14 fields, so that it is not lost and the columns stay
                // even.
                text += CsvRecord(m_options.rows ? summary + QStringList(5, QString()) : summary);
            }
            m_terminal.out(text);
        } else {
            // The cells follow the header made in the constructor, where the change stands before
            // the earlier rank; the CSV has these two the other way round.
            m_table.push_back({check.keyword(), CheckModeText(check), check.seller(), StatusText(status),
                               RanksText(r.ranks, QStringLiteral(", ")), QString::number(r.pagesRead),
                               change ? ChangeMark(*change) : QString(),
                               before > 0 ? QString::number(before) : QString(), note});
            // Row tables are collected apart from the summary, so they follow the whole summary
            // table instead of breaking it up.
            if (m_options.rows)
                m_rowTables += QStringLiteral("\n== %1 (%2) — %3\n")
                                   .arg(check.keyword(), CheckModeText(check), check.seller()) +
                               TableText(rows);
        }
    }

    // A table is aligned over all its lines, so it is printed at the end.
    void finish() {
        // The header alone makes the size 1, so a run with nothing reported prints no table.
        if (m_options.format == OutputFormat::Table && m_table.size() > 1)
            m_terminal.out(TextTable(m_table) + m_rowTables);
    }

private:
    // Both references are borrowed: the options and the terminal have to outlive this object.
    const CliOptions &m_options;
    Terminal &m_terminal;
    std::vector<QStringList> m_table;
    QString m_rowTables;
    bool m_headerWritten = false;
};

} // namespace

// Whatever can be refused is settled before the run starts: the list is read and filtered, then
// the shard is cut, then readiness to search is tested. After the run, the order of the returns
// decides which outcome wins when several apply.
int RunBatch(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // With their groups, for the alerts; a file's checks have none.
    std::vector<ListedCheck> checks;
    // Kept for later as well, since the run itself is told whether its checks came from the stored
    // list.
    const bool storedList = options.file.isEmpty();
    if (storedList) {
        if (!tracker->store())
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database),
                              tracker->storeProblem());
        const auto listed = tracker->store()->checkList().listedChecks(options.group);
        if (!listed)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), listed.reason());
        checks = *listed;
        // --seller: one shop's checks, for the agency that runs one client at a time.
        if (!options.seller.isEmpty())
            std::erase_if(checks, [&](const ListedCheck &l) { return l.check.seller() != options.seller; });
        if (options.device)
            std::erase_if(checks, [&](const ListedCheck &l) { return l.check.device() != *options.device; });
        // Tested before the shard is cut: a stored selection with no checks is an error, while an
        // empty slice of a list is not. When both a seller and a group were given, the message
        // names the seller.
        if (checks.empty()) {
            terminal.err(
                !options.seller.isEmpty() ? QCoreApplication::translate(
                                                "Cli", "shoprank-cli: no check of shop \"%1\" in the list\n")
                                                .arg(options.seller)
                : options.group
                    ? QCoreApplication::translate("Cli",
                                                  "shoprank-cli: no check in group \"%1\" of the list\n")
                          .arg(*options.group)
                    : QCoreApplication::translate(
                          "Cli",
                          "shoprank-cli: the list of checks is empty: add checks with shoprank-cli checks "
                          "add or import, or in the window's 我的关键词\n"));
            return kBadArguments;
        }
    } else {
        // ReadListFile gets the address of this status, and what it holds after a failure becomes
        // the exit status.
        int status = kFound;
        Result<std::vector<Check>> read = ReadListFile(options.file, &status);
        if (!read) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(read.reason()));
            return status;
        }
        // The checks are moved out, so the list that was read must not be used after this loop.
        for (Check &check : *read)
            checks.push_back({0, std::move(check), QString()});
    }
    // K and N apply to what the filters left, so runs sharing one list cover each check once only
    // if they use the same list, filters and N. By the rule in Checks.h, 2/3 of seven checks takes
    // places 1 and 4, counted from 0.
    if (options.shard)
        checks = ShardOf(checks, options.shard->k, options.shard->n);
    // Returning ahead of the readiness test lets an empty slice succeed even where a search could
    // not start, as when N is larger than the number of checks.
    if (checks.empty())
        return kFound; // a slice of the list with nothing in it

    if (Done ready = ReadyToSearch(*tracker); !ready) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(ready.reason()));
        return kBadArguments;
    }
    Interrupts interrupts;
    // The run belongs to the tracker, which therefore has to stay alive until the last use of list
    // below.
    ListRun &list = tracker->listRun();
    BatchOutput output(options, terminal);
    bool anyFailed = false, anyUncertain = false, anyNotFound = false;
    QObject::connect(&list, &ListRun::warning,
                     [&terminal](const QString &message) { terminal.err(message + u'\n'); });
    // The index counts from 0 and is shown from 1; a total of 0 means the number of pages is not
    // known. Index 0 of 12 checks at page 2 with total 0 reads "check 1 of 12: page 2 of ?".
    QObject::connect(&list, &ListRun::fetching, [&](int index, int page, int total) {
        terminal.progress(
            QCoreApplication::translate("Cli", "check %1 of %2: ").arg(index + 1).arg(list.checks().size()) +
            QCoreApplication::translate("Cli", "page %1 of %2")
                .arg(page)
                .arg(total > 0 ? QString::number(total) : QStringLiteral("?")));
    });
    QObject::connect(&list, &ListRun::checkFinished, [&](int, const ListedCheck &, const CheckResult &r) {
        const CheckStatus status = r.status();
        // A stopped check has no outcome to report: it sets no flag and gets no summary line.
        if (status == CheckStatus::Stopped)
            return;
        // The flags are set before --changes-only is considered, so a seller not found counts in
        // the exit status even when its line is left out.
        anyFailed = anyFailed || IsFailed(status);
        anyUncertain = anyUncertain || status == CheckStatus::Uncertain;
        anyNotFound = anyNotFound || status == CheckStatus::NotFound;
        const std::optional<Change> change = ChangeToTell(r);
        // A failed check is always told: a cron mail must show it.
        const bool report = !options.changesOnly || IsFailed(status) || status == CheckStatus::Uncertain ||
                            (change && change->moved(options.threshold));
        // The rows are taken from the run's current check, so this has to happen inside the
        // handler, before the run goes on to the next one.
        if (report)
            output.add(r, list.current().table());
    });

    // The alerts are the core's, as after the window's runs: here their outcome lines go to standard error,
    // and the program ends once they are sent or kept.
    const AlertTarget alerts = options.notify == NotifyTarget::Desktop    ? AlertTarget::Desktop
                               : options.notify == NotifyTarget::Channels ? AlertTarget::Channels
                                                                          : AlertTarget::None;
    // Null means no alerts were asked for, and the code below tests this pointer for that. The
    // object stays the run's own.
    RunAlerts *sending = alerts == AlertTarget::None ? nullptr : &list.alerts();
    if (sending) {
        QObject::connect(sending, &RunAlerts::sent,
                         [&terminal](const QString &line) { terminal.err(line + u'\n'); });
        QObject::connect(sending, &RunAlerts::notSent, [&terminal](const QString &line) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(line));
        });
    }
    QEventLoop loop;
    // Without alerts this half counts as done from the start, so the end of the checks alone ends
    // the loop.
    bool alertsDone = !sending;
    bool checksDone = false;
    // The checks and the alerts may finish in either order. Each handler sets its own flag and
    // quits only if the other is already set, so the later one ends the loop.
    QObject::connect(&list, &ListRun::finished, &loop, [&] {
        checksDone = true;
        if (alertsDone)
            loop.quit();
    });
    if (sending)
        QObject::connect(sending, &RunAlerts::finished, &loop, [&] {
            alertsDone = true;
            if (checksDone)
                loop.quit();
        });
    // Ctrl-C stops the check running; during the sending, what is not sent yet is kept for the next run.
    QObject::connect(&list, &ListRun::layoutUpdated, &loop, [&terminal](int version) {
        terminal.err(QCoreApplication::translate("Cli",
                                                 "shoprank-cli: a new page layout (version %1) came from "
                                                 "the layout feed; the next run reads with it\n")
                         .arg(version));
    });
    // Stopping does not quit the loop: the finished signals still do that, so an interrupted run
    // also gets its summary and counts line.
    QObject::connect(&interrupts, &Interrupts::interrupted, &list, [&] {
        list.stop();
        if (sending)
            sending->stop();
    });
    ListRunStart how;
    how.trigger = options.scheduled ? ListRunStart::Trigger::Schedule : ListRunStart::Trigger::Person;
    how.storedList = storedList;
    // Has to be the same target that decided whether sending is null, or the loop could wait for
    // an alerts signal that does not come.
    how.alerts = alerts;
    how.tellNoChannel = true;
    // A refused start returns without entering the loop, as no finished signal can be counted on
    // to end it.
    if (Done started = list.start(std::move(checks), how); !started) {
        terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: %1 This run skips the list.\n")
                         .arg(started.reason()));
        return kSearchFailed;
    }
    // The run and its alerts may end before the loop starts: only then is there nothing to wait for.
    if (!(checksDone && alertsDone))
        loop.exec();
    // The progress display is closed before the table and the counts line are written.
    terminal.endProgress();
    output.finish();
    // The run in one line, counted as the window's list and the alerts count it.
    terminal.err(CountsLine(CountsOf(list.results())) + u'\n');
    if (list.layoutNews())
        terminal.err(LayoutNewsText(*list.layoutNews()) + u'\n');

    // Stands ahead of the exit status returns, so it is also reached after an interrupt or a
    // failed check.
    Share(*tracker, terminal);
    // Failed output outranks every result of the checks, since the caller did not get the full
    // report.
    if (terminal.outFailed())
        return OutputFailed(terminal);
    // pending() is asked when received() is 0, for a signal that has not come through the event
    // loop. The signal number is added to the base: SIGINT (2) gives the 130 of the usage text and
    // SIGTERM (15) the 143.
    if (const int signal = interrupts.received() ? interrupts.received() : Interrupts::pending())
        return kInterrupted + signal;
    // From here the gravest outcome wins: with one check failed, one uncertain and one not found,
    // the status is that of the failure.
    if (anyFailed)
        return kSearchFailed;
    if (anyUncertain)
        return kUncertain;
    return anyNotFound ? kNotFound : kFound;
}

namespace {

// Returns the message for the first argument refused, or nullopt when all are accepted. Options
// may be partly filled in when it refuses.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    options.rows = a.given(Opt::Rows);
    options.changesOnly = a.given(Opt::ChangesOnly);
    options.scheduled = a.given(Opt::Scheduled);
    if (a.given(Opt::Shard)) {
        // Six digits at most keep both numbers within an int. A value of another form leaves k and
        // n at 0 and is refused by the range test, as are "0/3" and "4/3"; "3/3" passes.
        static const QRegularExpression form(QStringLiteral("^([0-9]{1,6})/([0-9]{1,6})$"));
        const QRegularExpressionMatch m = form.match(a.value(Opt::Shard));
        const int k = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int n = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (n < 1 || k < 1 || k > n)
            return QCoreApplication::translate("CliOptions", "--shard takes K/N with 1 <= K <= N; not \"%1\"")
                .arg(a.value(Opt::Shard));
        options.shard = Shard{k, n};
    }
    if (a.given(Opt::Threshold)) {
        bool ok = false;
        options.threshold = a.value(Opt::Threshold).toInt(&ok);
        // The ok flag catches text that is not a number, the comparison catches 0 and negative
        // numbers. Without the option the threshold keeps the value it already had.
        if (!ok || options.threshold < 1)
            return QCoreApplication::translate("CliOptions",
                                               "--threshold takes a whole number of at least 1; not \"%1\"")
                .arg(a.value(Opt::Threshold));
    }
    if (a.given(Opt::Notify)) {
        const QString value = a.value(Opt::Notify);
        if (value == u"channels")
            options.notify = NotifyTarget::Channels;
        else if (value == u"desktop")
            options.notify = NotifyTarget::Desktop;
        else
            return QCoreApplication::translate("CliOptions", "--notify takes nothing, or desktop; not \"%1\"")
                .arg(value);
    }
    // Without a file, the stored list.
    const QStringList &positional = a.positional();
    if (positional.size() > 1)
        return QCoreApplication::translate("CliOptions", "give one file; quote one with blanks in it");
    if (!positional.isEmpty())
        options.file = positional.front();
    // The seller is tested by whether the option was given, not by its value, so an empty --seller
    // beside a file is refused too.
    if (!options.file.isEmpty() && (options.group || a.given(Opt::Seller)))
        return QCoreApplication::translate("CliOptions",
                                           "--group and --seller pick from the stored list, not from a file");
    return std::nullopt;
}

} // namespace

// The description is built on the first call and lives until the program ends, so callers may keep
// the reference. QT_TRANSLATE_NOOP only marks the texts for translation; whoever shows them has to
// translate them in the context "CliOptions". The exit statuses listed have to agree with the
// returns of RunBatch.
const CliCommand &BatchCommand() {
    static const CliCommand command{
        Command::Batch,
        "batch",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli batch [options] [FILE]\n"
            "\n"
            "Runs the checks of FILE (\"-\": standard input), one after another: one check a line, keyword "
            "and\n"
            "seller nick and optionally \"popular\", separated by tabs; lines starting with # and blank "
            "lines\n"
            "are skipped. Without FILE, the stored list of checks (shoprank-cli checks, the window's\n"
            "我的关键词) is run. Prints one summary line per check.\n"),
        {{Opt::Group, QT_TRANSLATE_NOOP("CliOptions", "of the stored list, only the checks of group G")},
         {Opt::Seller, QT_TRANSLATE_NOOP("CliOptions", "of the stored list, only the checks of shop NICK")},
         {Opt::Device,
          QT_TRANSLATE_NOOP("CliOptions", "of the stored list, only the checks searched on that device")},
         {Opt::Format,
          QT_TRANSLATE_NOOP("CliOptions", "table (default), csv or json (one JSON object a line)")},
         {Opt::Rows},
         {Opt::Shard},
         {Opt::ChangesOnly},
         {Opt::Threshold},
         {Opt::Notify},
         {Opt::Scheduled},
         {Opt::Host},
         {Opt::Pages},
         {Opt::Bom},
         {Opt::History},
         {Opt::Db},
         {Opt::Central}},
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "Exit status: 0 every seller found, 1 some not found, 3 some check failed (the others still "
            "ran),\n"
            "4 some seller not found where a page could not be read right; 2 bad arguments or a malformed\n"
            "line; 130 or 143 when interrupted. A message that could not be sent does not change it.\n"),
        readArguments,
        RunBatch};
    return command;
}

} // namespace shoprank
