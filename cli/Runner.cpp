// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Runner.h"

#include "cli/CliCommand.h"
#include "cli/Interrupts.h"
#include "core/CheckFile.h"
#include "core/DataFolder.h"
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <termios.h>
#include <unistd.h>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Where this run keeps and reads its files: the folder of --history when given, else the data folder the
// window uses.
DataFiles filesOf(const CliOptions &options) {
    // The data folder is looked up only when --history is empty. The database option is passed on
    // as given, so DataFiles::beside settles where the database lies in relation to the history.
    const QString history =
        options.historyFile.isEmpty() ? DataFiles::in(DataFolder()).history : options.historyFile;
    return DataFiles::beside(history, options.databaseFile);
}

// Only the host and the page limit come from the command line; the other fields keep the defaults
// of TrackerOptions.
TrackerOptions trackerOptions(const CliOptions &options) {
    TrackerOptions tracker;
    tracker.host = options.host;
    tracker.pageLimit = options.pages;
    return tracker;
}

} // namespace

// The command object carries its own function, such as RunSearch, so a new command needs no branch
// here.
int RunCli(const CliOptions &options, Terminal &terminal) {
    return CommandOf(options.command).run(options, terminal);
}

// The keyword is a parameter of its own, so a caller can build several checks that share the
// seller, mode and device of one command line. Without --device the check is for the computer.
Check CheckOf(const CliOptions &options, const QString &keyword) {
    return Check(Keyword(keyword), Seller(options.seller), ModeOf(options.popular),
                 options.device.value_or(Device::Computer));
}

Check CheckOf(const CliOptions &options) {
    return CheckOf(options, options.keyword);
}

// A settings file that cannot be read is passed over here and the system's language stays.
// ReadyToSearch is what reports it, so commands that search must call that as well.
std::unique_ptr<Tracker> TrackerFor(const CliOptions &options) {
    auto tracker = std::make_unique<Tracker>(filesOf(options), trackerOptions(options));
    if (!options.central.isEmpty())
        tracker->setSharedAddress(options.central);
    // A language set in shoprank.conf is spoken in place of the system's from here on.
    if (const Result<Settings> &read = tracker->settings(); read && read->language)
        SpeakLanguageOf(LocaleOf(*read->language));
    return tracker;
}

// The first failure is returned and the later steps are not tried: history, then settings, then
// layout. An empty Done means success.
Done ReadyToSearch(Tracker &tracker) {
    if (Done loaded = tracker.loadHistory(); !loaded)
        return loaded;
    if (const Result<Settings> &read = tracker.settings(); !read)
        return read.failure();
    if (const Result<LoadedLayout> &layout = tracker.layoutInUse(); !layout)
        return layout.failure();
    return {};
}

bool OpenInput(QFile &file, const QString &path) {
    // Standard input is opened from a handle and has no file name, so callers that want to name it
    // in a message keep their own "-". Closing the QFile leaves the handle open.
    if (path == QStringLiteral("-"))
        return file.open(stdin, QIODevice::ReadOnly);
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

QString RanksText(const std::vector<int> &ranks, const QString &separator) {
    QStringList texts;
    for (const int rank : ranks)
        texts << QString::number(rank);
    return texts.join(separator);
}

// Starts in lower case because the search summary puts it after "not found, but".
QString SuspectNote(const std::vector<int> &pages) {
    return QCoreApplication::translate("Cli", "pages %1 could not be read completely: the shop may be there")
        .arg(RanksText(pages, QStringLiteral(", ")));
}

// Shares status 3 with a failed search, so a script cannot take cut-off output for a full answer.
int OutputFailed(Terminal &terminal) {
    terminal.err(
        QCoreApplication::translate("Cli", "shoprank-cli: standard output could not be written: %1\n")
            .arg(terminal.outProblem()));
    return kSearchFailed;
}

// The change, when there is one to tell: a check that failed has none.
std::optional<Change> ChangeToTell(const CheckResult &r) {
    return IsFailed(r.status()) || r.status() == CheckStatus::Stopped ? std::nullopt : r.change;
}

int CannotRead(Terminal &terminal, const QString &name, const QString &why) {
    // Both values go in by one arg call, so a percent sign in a path is not taken for the place of
    // the reason.
    terminal.err(QCoreApplication::translate("Cli", "shoprank-cli: the rank database %1 cannot be read: %2\n")
                     .arg(name, why));
    return kSearchFailed;
}

// Sends what the shared store lacks, after the run; Ctrl-C stops it between two searches.
void Share(Tracker &tracker, Terminal &terminal) {
    // Two layers: no address at all means nothing is shared and nothing is said, while an address
    // that is present but unusable is reported and ends the sharing.
    const auto address = tracker.sharedAddress();
    if (!address)
        return;
    if (!*address) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(address->reason()));
        return;
    }
    const RankStore::Sent sent = tracker.shareNow([] { return Interrupts::pending() != 0; });
    if (!sent.problem)
        return;
    // Nothing is returned to the caller, so neither problem changes the exit status. The two are
    // told apart because one lies in the local database and the other in reaching the shared
    // store.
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

Result<StoreDoor::Reading> OpenReading(const CliOptions &options, Tracker &tracker, Terminal &terminal) {
    QString said;
    Result<StoreDoor::Reading> reading = tracker.stores().openReading(options.local, &said);
    // Said whether or not a store was opened, and on standard error, so that the rows a command
    // prints stay free of it.
    if (!said.isEmpty())
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(said));
    return reading;
}

// The checks of a list file, refused whole with the line that is wrong.
Result<std::vector<Check>> ReadListFile(const QString &path, int *status) {
    // `status` is written on success too, so it must point to a real int.
    Result<std::vector<Check>> read = ReadCheckFileAt(path);
    *status = read ? kFound : kBadArguments;
    return read;
}

Result<QStringList> ReadSecretLines(const QString &path, const QStringList &prompts, Terminal &terminal) {
    QFile file;
    const QString name = path.isEmpty() ? u"-"_s : path;
    if (!OpenInput(file, name))
        return Fail(u"%1: %2"_s.arg(name, file.errorString()));
    // Prompts and echo switching apply only when standard input is a terminal; piped input is read
    // silently, one line for each prompt.
    const bool asking = name == u"-" && ::isatty(STDIN_FILENO) == 1;
    QStringList lines;
    for (const QString &prompt : prompts) {
        termios before{};
        if (asking) {
            // Typed with the echo off, as a password: what is typed stays off the screen.
            terminal.err(prompt);
            ::tcgetattr(STDIN_FILENO, &before);
            // The saved state is copied and only the echo flag cleared, so the other terminal
            // modes stay as they were and `before` can be put back after the line.
            termios quiet = before;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
        // At the end of the input this gives an empty line, so the list has one entry for each
        // prompt and callers must check for empty ones.
        const QByteArray line = file.readLine(qint64{64} * 1024);
        if (asking) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
            // The Enter key was not echoed either, so the line break is written here.
            terminal.err(u"\n"_s);
        }
        lines << QString::fromUtf8(line).trimmed();
    }
    return lines;
}

// The compact form has no line breaks, and those inside strings are escaped, so one object stays
// on one line.
QString JsonLine(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n';
}

} // namespace shoprank
