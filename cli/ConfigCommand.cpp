// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli config: the list, groups, rules, channels and schedule carried between machines as one
// JSON file. The channels' addresses and secrets never go into the file; import asks for them.

#include "base/ReadAtMost.h"
#include "base/SafeSave.h"
#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/ConfigFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <unistd.h>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// The most that import reads into memory: 64 * 1024 * 1024 = 67,108,864 bytes. A bound is needed
// because the input can be an endless pipe as well as a file.
constexpr qint64 kConfigLimit = 64LL * 1024 * 1024;

// Looks the text up at run time. The callers wrap their literals in QT_TRANSLATE_NOOP so that the
// translation tools find them; the context there must stay the same as here, or the lookup falls
// back to the English text.
QString said(const char *text) {
    return QCoreApplication::translate("ConfigCommand", text);
}

} // namespace

// Reads first and writes last: before ApplyConfig() each way out of an import leaves the store as
// it was. Messages go to the error stream, so that "export -" puts nothing but the JSON on
// standard output.
int RunConfig(const CliOptions &options, Terminal &terminal) {
    const QStringList &w = options.words;
    if (w.size() != 2 || (w[0] != u"export" && w[0] != u"import")) {
        terminal.err(said(
            QT_TRANSLATE_NOOP("ConfigCommand", "shoprank-cli: config does export FILE or import FILE\n")));
        return kBadArguments;
    }
    auto tracker = TrackerFor(options);
    RankStore *store = tracker->store();
    // Taken before the store is checked, since the message about a store that did not open names
    // the database too.
    const QString database = QDir::toNativeSeparators(tracker->files().database);
    if (!store)
        return CannotRead(terminal, database, tracker->storeProblem());
    // Needed both ways: export writes this state out, import compares the file with it.
    const auto current = ReadConfig(*store);
    if (!current)
        return CannotRead(terminal, database, current.reason());

    if (w[0] == u"export") {
        const QByteArray json = ConfigJson(*current);
        if (w[1] == u"-") {
            terminal.out(QString::fromUtf8(json));
            return terminal.outFailed() ? OutputFailed(terminal) : kFound;
        }
        if (Done saved = SaveWhole(w[1], json); !saved) {
            terminal.err(u"shoprank-cli: %1\n"_s.arg(saved.reason()));
            return kSearchFailed;
        }
        terminal.err(
            said(QT_TRANSLATE_NOOP("ConfigCommand",
                                   "%1 checks, %2 channels (without their addresses), the rules and the "
                                   "schedule written to %3\n"))
                .arg(current->checks.size())
                .arg(current->channels.size())
                .arg(QDir::toNativeSeparators(w[1])));
        return kFound;
    }

    QFile file;
    if (!OpenInput(file, w[1])) {
        terminal.err(u"shoprank-cli: %1: %2\n"_s.arg(w[1], file.errorString()));
        return kBadArguments;
    }
    const Result<QByteArray> bytes = ReadAtMost(file, kConfigLimit);
    // A failed read is carried over as a failed Config, so the one check below reports unreadable
    // and malformed input alike.
    const Result<Config> incoming = bytes ? ConfigFromJson(*bytes) : Result<Config>(bytes.failure());
    if (!incoming) {
        terminal.err(u"shoprank-cli: %1: %2\n"_s.arg(w[1], incoming.reason()));
        return kBadArguments;
    }
    // With no difference the import ends here, before the question and before addresses are read
    // from standard input.
    const QStringList changes = ConfigChanges(*current, *incoming);
    if (changes.isEmpty()) {
        terminal.err(
            said(QT_TRANSLATE_NOOP("ConfigCommand", "nothing to change: this machine keeps the same\n")));
        return kFound;
    }
    terminal.err(said(QT_TRANSLATE_NOOP("ConfigCommand", "importing %1 will change:\n")).arg(w[1]));
    for (const QString &line : changes)
        terminal.err(u"  - %1\n"_s.arg(line));
    // False for "-" even at a keyboard: standard input has then carried the configuration itself
    // and cannot also answer questions. Such an import needs --yes.
    const bool onTerminal = w[1] != u"-" && ::isatty(STDIN_FILENO) == 1;
    if (!options.yes) {
        if (!onTerminal) {
            terminal.err(said(QT_TRANSLATE_NOOP("ConfigCommand",
                                                "shoprank-cli: nothing changed; give --yes to import without "
                                                "being asked\n")));
            return kBadArguments;
        }
        terminal.err(said(QT_TRANSLATE_NOOP("ConfigCommand", "Import? [y/N] ")));
        QFile in;
        (void)in.open(stdin, QIODevice::ReadOnly);
        // End of input gives an empty answer, which counts as no; " Y" is trimmed and lowered to
        // "y" and counts as yes. Declining returns 1, unlike the 2 for a missing --yes.
        const QString answer = QString::fromUtf8(in.readLine(64)).trimmed().toLower();
        if (answer != u"y" && answer != u"yes" && answer != u"是") {
            terminal.err(said(QT_TRANSLATE_NOOP("ConfigCommand", "nothing changed\n")));
            return kNotFound;
        }
    }
    // The robots' addresses: asked for one by one on a terminal, else lines LABEL<tab>ADDRESS[<tab>SECRET].
    QHash<QString, ChannelSecrets> given;
    // Standard input is read only when a robot may need its address: a file of checks alone imports at once.
    const bool robots =
        std::any_of(incoming->channels.begin(), incoming->channels.end(),
                    [](const ChannelSetting &c) { return c.channel.kind != ChannelKind::Desktop; });
    // --yes skips only the confirmation: on a terminal the addresses are still asked for. When the
    // configuration came through standard input, nothing is left to read and given stays empty.
    if (w[1] != u"-" && robots) {
        if (onTerminal) {
            for (const ChannelSetting &c : incoming->channels) {
                if (c.channel.kind == ChannelKind::Desktop)
                    continue;
                // One prompt, or two for DingTalk. The answers come back in the same order, and
                // value(1) is simply empty when no secret was asked for.
                QStringList prompts{
                    said(QT_TRANSLATE_NOOP("ConfigCommand", "%1: the robot's address (Enter to keep "
                                                            "this machine's, or none): "))
                        .arg(c.channel.label)};
                if (c.channel.kind == ChannelKind::DingTalk)
                    prompts << said(QT_TRANSLATE_NOOP("ConfigCommand",
                                                      "%1: its signing secret (Enter for none): "))
                                   .arg(c.channel.label);
                const Result<QStringList> lines = ReadSecretLines(u"-"_s, prompts, terminal);
                // Only a label with an address gets an entry; ApplyConfig() finds none for a
                // channel left at Enter.
                if (lines && !lines->value(0).isEmpty())
                    given.insert(c.channel.label, {lines->value(0), lines->value(1)});
            }
        } else {
            QFile in;
            (void)in.open(stdin, QIODevice::ReadOnly);
            while (!in.atEnd()) {
                // Trimming comes before splitting, so "ops<tab>" shrinks to the single field "ops"
                // and is skipped, while "ops<tab>ADDRESS" gives two fields and an empty secret.
                // The label itself must match exactly: a space before the first tab stays part of
                // it. If a label comes twice, the later line wins.
                const QStringList fields =
                    QString::fromUtf8(in.readLine(qint64{64} * 1024)).trimmed().split(u'\t');
                if (fields.size() >= 2 && !fields[0].isEmpty())
                    given.insert(fields[0], {fields[1].trimmed(), fields.value(2).trimmed()});
            }
        }
    }
    QStringList notes;
    // The first step that changes anything. The notes are printed only after success; a failure
    // reports its reason alone.
    if (Done applied = ApplyConfig(*store, tracker->listRun().alerts().secrets(), tracker->files().folder,
                                   *incoming, given, &notes);
        !applied) {
        terminal.err(u"shoprank-cli: %1\n"_s.arg(applied.reason()));
        return kSearchFailed;
    }
    for (const QString &note : notes)
        terminal.err(note + u'\n');
    terminal.err(
        said(QT_TRANSLATE_NOOP("ConfigCommand", "imported; the schedule's system timer follows when you "
                                                "run shoprank-cli schedule timer on\n")));
    return kFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    options.words = a.positional();
    options.yes = a.given(Opt::Yes);
    return std::nullopt;
}

} // namespace

const CliCommand &ConfigCommand() {
    static const CliCommand command{
        Command::Config,
        "config",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli config export FILE\n"
            "       shoprank-cli config import [--yes] FILE\n"
            "\n"
            "Carries the list of checks with their groups, the alert rules, the channels and the schedule\n"
            "to another machine as one JSON file (see the README). The channels' addresses and secrets are\n"
            "never in it: import asks for each on a terminal, or reads lines of LABEL<tab>ADDRESS[<tab>\n"
            "SECRET] from standard input. import says what it will change and asks first, unless --yes.\n"),
        {{Opt::Yes}, {Opt::Format}, {Opt::History}, {Opt::Db}},
        nullptr,
        readArguments,
        RunConfig};
    return command;
}

} // namespace shoprank
