// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli track: the shops whose rows every search keeps, as the window's 跟踪此店铺 keeps them.

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "core/CheckFile.h"
#include "format/SafeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

namespace shoprank {

using namespace Qt::StringLiterals;

// Adds or removes one shop and returns, or goes on to print the list. Changes are confirmed on
// standard error, while the list goes to standard output, where it can be piped.
int RunTrack(const CliOptions &options, Terminal &terminal) {
    auto tracker = TrackerFor(options);
    RankStore *store = tracker->store();
    // One place for the failures of the store, so that opening, changing and listing are all
    // reported against the same database file. It must be called while the tracker is alive, as it
    // reads the path from it.
    auto cannot = [&](const QString &why) {
        return CannotRead(terminal, QDir::toNativeSeparators(tracker->files().database), why);
    };
    // A null store means the database could not be opened; the tracker holds the reason.
    if (!store)
        return cannot(tracker->storeProblem());
    switch (options.trackAction) {
    case TrackAction::Add:
        if (Done done = store->checkList().track(options.seller); !done)
            return cannot(done.reason());
        terminal.err(QCoreApplication::translate("Cli", "tracked: %1\n").arg(options.seller));
        return kFound;
    case TrackAction::Remove:
        if (Done done = store->checkList().untrack(options.seller); !done)
            return cannot(done.reason());
        terminal.err(QCoreApplication::translate("Cli", "no longer tracked: %1\n").arg(options.seller));
        return kFound;
    case TrackAction::List:
        break;
    }
    const auto shops = store->checkList().trackedSince();
    if (!shops)
        return cannot(shops.reason());
    QString text;
    // The heading is the first row of the table and of the CSV. JSON does not use the rows, so an
    // empty list prints nothing in JSON but still gives the heading record in CSV.
    std::vector<QStringList> rows{
        {QCoreApplication::translate("Cli", "shop"), QCoreApplication::translate("Cli", "tracked since")}};
    for (const auto &[nick, since] : *shops) {
        // The time is shown in local time. A shop without a valid one keeps its place with an
        // empty text, so it is not dropped and its row has two fields like the others.
        const QString when =
            since.isValid() ? since.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) : QString();
        if (options.format == OutputFormat::Json)
            text += JsonLine(QJsonObject{{u"shop"_s, nick}, {u"since"_s, when}});
        else
            rows.push_back({nick, when});
    }
    // JSON text was already built line by line in the loop above. The last branch must leave it
    // out, or the table would overwrite it with a bare heading.
    if (options.format == OutputFormat::Csv)
        for (const QStringList &row : rows)
            text += CsvRecord(row);
    else if (options.format != OutputFormat::Json)
        text = TextTable(rows);
    terminal.out(text);
    return kFound;
}

namespace {

// No words mean list. Add and remove need exactly one nick, so a nick with a space in it has to be
// quoted: “track add my shop” is three words and is refused.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    const QStringList &positional = a.positional();
    const QString word = positional.value(0, u"list"_s);
    if (word == u"list" && positional.size() <= 1) {
        options.trackAction = TrackAction::List;
    } else if ((word == u"add" || word == u"remove") && positional.size() == 2) {
        options.trackAction = word == u"add" ? TrackAction::Add : TrackAction::Remove;
        options.seller = positional[1];
        // The nick goes through the check for texts of this kind before the store is opened, and
        // what that returns is the answer: a refusal, or nothing when the nick can be used.
        return CheckTextRefused(options.seller, NickWord());
    } else {
        return QCoreApplication::translate("CliOptions", "track does list, add NICK or remove NICK");
    }
    return std::nullopt;
}

} // namespace

const CliCommand &TrackCommand() {
    static const CliCommand command{
        Command::Track,
        "track",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli track [list] [--format F]\n"
            "       shoprank-cli track add NICK\n"
            "       shoprank-cli track remove NICK\n"
            "\n"
            "The shops tracked beside every check, as the window's 跟踪此店铺 keeps them: each\n"
            "search keeps their rows whatever their rank, 排名走势 draws them, and --price-cut\n"
            "watches their prices.\n"),
        {{Opt::Format}, {Opt::History}, {Opt::Db}},
        nullptr,
        readArguments,
        RunTrack};
    return command;
}

} // namespace shoprank
