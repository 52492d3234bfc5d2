// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli --seller NICK KEYWORD: one check, its rows on standard output, its summary on standard error.

#include "cli/CliCommand.h"
#include "cli/Interrupts.h"
#include "cli/Runner.h"
#include "core/ChangeWords.h"
#include "core/CheckRun.h"
#include "results/ResultExport.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace shoprank {

namespace {

// The terminal has no boxes: the check is the one given, and what the search would show in a box it
// ends with is printed in the summary instead.
class TerminalDisplay : public SearchDisplay {
public:
    // Keeps its own copy of the check, so the display does not depend on the caller's object.
    explicit TerminalDisplay(Check check) : m_check(std::move(check)) {}
    QString keyword() const override { return m_check.keyword(); }
    bool popular() const override { return m_check.popular(); }
    void showMessage(const QString &) override {}

private:
    Check m_check;
};

// Failures are sorted out first, so the switch sees only the rest. A stopped check would come out
// as not found, which is why RunSearch looks for a signal before it asks here.
int exitOf(CheckStatus status) {
    if (IsFailed(status))
        return kSearchFailed;
    switch (status) {
    case CheckStatus::Found:
        return kFound;
    case CheckStatus::Uncertain:
        return kUncertain;
    default:
        return kNotFound;
    }
}

// The change as the summary of one check says it.
QString changeLine(const std::optional<Change> &change) {
    // An empty text adds nothing to the summary, so the caller needs no test of its own.
    if (!change)
        return QString();
    QString text = QCoreApplication::translate("Cli", "change: %1").arg(ChangeMark(*change));
    // The earlier best rank is added only when there was one: with 12 the line ends in "(best
    // before: 12)".
    if (change->previousBest)
        text += QCoreApplication::translate("Cli", " (best before: %1)").arg(*change->previousBest);
    return text + u'\n';
}

// Any format other than CSV and JSON gets the plain text table.
QString rowsAs(const ResultTable &table, OutputFormat format) {
    return format == OutputFormat::Csv    ? TableCsv(table)
           : format == OutputFormat::Json ? TableJson(table)
                                          : TableText(table);
}

// Runs one check to its end, Ctrl-C stopping it.
void runToEnd(CheckRun &run, const Check &check, Interrupts &interrupts) {
    QEventLoop loop;
    // Connected before the start, so that an end of the run cannot be missed.
    QObject::connect(&run, &CheckRun::finished, &loop, &QEventLoop::quit);
    const QMetaObject::Connection stop =
        QObject::connect(&interrupts, &Interrupts::interrupted, &run, [&run] { run.stop(); });
    // A signal that came before this point means the check is not started at all, and the run's
    // result stays as it was made.
    if (interrupts.received() == 0) {
        run.start(check);
        // start may finish the run before it returns. The quit would then have come before exec,
        // and the loop would wait for an end that is already past.
        if (run.running())
            loop.exec();
    }
    // From here on a signal no longer calls stop on the ended run; RunSearch picks it up for the
    // exit status.
    QObject::disconnect(stop);
}

} // namespace

int RunSearch(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // Checked before anything is fetched, so an unusable data folder costs no request.
    if (Done ready = ReadyToSearch(*tracker); !ready) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(ready.reason()));
        return kBadArguments;
    }
    // Made before the run and so destroyed after it, which keeps it alive for the connection made
    // in runToEnd.
    Interrupts interrupts;
    const Check check = CheckOf(options);
    TerminalDisplay display(check);
    CheckRun run(*tracker, display);
    QObject::connect(&run, &CheckRun::warning,
                     [&terminal](const QString &message) { terminal.err(message + u'\n'); });
    // Until the number of pages is known the total is not above 0, and the line reads "page 1 of
    // ?".
    QObject::connect(&run, &CheckRun::fetching, [&terminal](int page, int total) {
        terminal.progress(QCoreApplication::translate("Cli", "page %1 of %2")
                              .arg(page)
                              .arg(total > 0 ? QString::number(total) : QStringLiteral("?")));
    });
    runToEnd(run, check, interrupts);
    // The progress display is ended before the rows and the summary are printed.
    terminal.endProgress();
    // A reference into `run`, which lives to the end of this function.
    const CheckResult &r = run.result();
    // Printed whatever the status, so a failed or stopped check still gives the rows it has. The
    // byte order mark goes with CSV only, even if asked for with another format.
    terminal.out((options.bom && options.format == OutputFormat::Csv ? terminal.byteOrderMark() : QString()) +
                 rowsAs(run.table(), options.format));

    QString summary = QCoreApplication::translate("Cli", "pages fetched: %1\nrows: %2\n")
                          .arg(r.pagesRead)
                          .arg(run.table().rowCount());
    const CheckStatus status = r.status();
    // A rank that was found decides, even if some pages were unreadable; those pages are named
    // only when the shop was not found.
    if (r.found())
        summary += QCoreApplication::translate("Cli", "%1: rank %2\n")
                       .arg(options.seller, RanksText(r.ranks, QStringLiteral(", ")));
    else if (status == CheckStatus::Uncertain)
        summary += QCoreApplication::translate("Cli", "%1: not found, but %2\n")
                       .arg(options.seller, SuspectNote(r.suspectPages));
    else
        summary += QCoreApplication::translate("Cli", "%1: not found\n").arg(options.seller);
    // Goes through ChangeToTell, so a failed or stopped check claims no movement.
    summary += changeLine(ChangeToTell(r));
    terminal.err(summary);
    if (IsFailed(status))
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(r.problem));

    // Runs after the result has been printed, so a slow or absent shared store cannot hold it
    // back. Its problems are said but leave the exit status alone.
    Share(*tracker, terminal);
    // The order sets the rank of the statuses: lost output first, then a signal, then the verdict
    // of the check.
    if (terminal.outFailed())
        return OutputFailed(terminal);
    // pending is asked as well, since a signal during Share may not have been received through the
    // event loop. Ctrl-C is signal 2, giving 128 + 2 = 130.
    if (const int signal = interrupts.received() ? interrupts.received() : Interrupts::pending())
        return kInterrupted + signal;
    return exitOf(status);
}

namespace {

// This command has no arguments of its own to check, so the reader shared with other check
// commands does it all.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    return ReadCheckArguments(a, options);
}

} // namespace

// Unlike rivals, this command lists its options itself, among them the host, the page limit and
// the shared address that TrackerFor hands to the tracker.
const CliCommand &SearchCommand() {
    static const CliCommand command{
        Command::Search,
        "search",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli [options] --seller NICK KEYWORD\n"
            "       shoprank-cli batch|checks|trend|changes|report|notes|parse|sync|layout|session ...\n"
            "       (shoprank-cli COMMAND --help)\n"
            "\n"
            "Fetches every result page of KEYWORD from the marketplace, prints every item with its rank, "
            "and\n"
            "tells where the shop NICK stands and how that moved since the last check.\n"),
        {{Opt::Seller},
         {Opt::Item},
         {Opt::Popular},
         {Opt::Device},
         {Opt::Host},
         {Opt::Pages},
         {Opt::Format},
         {Opt::Bom},
         {Opt::History},
         {Opt::Db},
         {Opt::Central}},
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "Exit status: 0 the shop was found, 1 it was not, 2 bad arguments, 3 a page could not be fetched "
            "or\n"
            "was no result page, 4 not found where a page could not be read right (no verdict), 130 or 143\n"
            "when interrupted by Ctrl-C or SIGTERM.\n"),
        readArguments,
        RunSearch};
    return command;
}

} // namespace shoprank
