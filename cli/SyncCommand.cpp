// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli sync: what the shared store lacks, sent now.

#include "cli/CliCommand.h"
#include "cli/Interrupts.h"
#include "cli/Runner.h"
#include "store/SharedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace shoprank {

// Checks the address first, then the local database, and only then sends. A missing or unusable
// address is kBadArguments, a shared store that does not answer is kSearchFailed, and zero
// searches to send is a success.
int RunSync(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    // Ctrl-C stops the sending between two searches; the rest wait for the next time.
    const Interrupts interrupts;
    const auto address = tracker->sharedAddress();
    // There are two layers to test: an empty optional means no address was given, while a Result
    // without a value means one was given that cannot be used. Only the second has a reason to
    // print.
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
        // The shared store is opened although nothing will be sent, so “0 searches sent” also
        // tells that it was reached. A wrong address shows on a new machine too.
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
    if (!tracker->store())
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database),
                          tracker->storeProblem());
    // shareNow() is given this question to learn whether to stop. It turns true once an interrupt
    // is pending, which needs the Interrupts object above to stay alive through the call.
    const RankStore::Sent sent = tracker->shareNow([] { return Interrupts::pending() != 0; });
    if (sent.problem) {
        // A failure while sending can lie on either side. A local one is reported against the
        // database file here, and the message below, which blames the shared store, is left for
        // the others.
        if (sent.localFailure)
            return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), *sent.problem);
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
        // The pending interrupt's number is added to kInterrupted, so the status tells which one
        // stopped the sending. With 3 searches sent and 2 left, the message reads “3 searches
        // sent; stopped, 2 searches wait”.
        return kInterrupted + Interrupts::pending();
    }
    // Notes are mentioned only when some were sent; the line on searches follows in any case, even
    // for 0.
    if (sent.notesSent > 0)
        terminal.err(QCoreApplication::translate("Cli", "%1 notes sent to %2\n")
                         .arg(sent.notesSent)
                         .arg(address->value().text()));
    terminal.err(QCoreApplication::translate("Cli", "%1 searches sent to %2\n")
                     .arg(sent.sent)
                     .arg(address->value().text()));
    return kFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions & /*options*/) {
    // The command takes options only, so a stray word is refused instead of being ignored.
    return NothingMore(a.positional());
}

} // namespace

const CliCommand &SyncCommand() {
    static const CliCommand command{
        Command::Sync,
        "sync",
        QT_TRANSLATE_NOOP("CliOptions",
                          "usage: shoprank-cli sync [--db FILE] [--central URL]\n"
                          "\n"
                          "Sends every search the shared store does not have yet, oldest first.\n"),
        {{Opt::History}, {Opt::Db}, {Opt::Central}},
        nullptr,
        readArguments,
        RunSync};
    return command;
}

} // namespace shoprank
