// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli layout: the page layout in use and why, checking a layout file before it is used, and the
// layouts of the layout feed (looking now, their history, going back to one).

#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "search/Layout.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// An invalid time gives an empty string.
QString timeText(const QDateTime &t) {
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A keyword the seller checks, for a fresh search to try a newer layout on when no page waits.
QString checkedKeyword(Tracker &tracker) {
    RankStore *store = tracker.store();
    if (!store)
        return {};
    const auto checks = store->checkList().listedChecks();
    return checks && !checks->empty() ? checks->front().check.keyword() : QString();
}

// The exit status follows the outcome: 0 when a layout was adopted or is up to date, 1 when it was
// refused or the feed is off, 3 when the feed could not be reached or the look could not be kept.
int update(Tracker &tracker, Terminal &terminal) {
    const FeedFind found = LookAtFeed(tracker.feedLookInput(checkedKeyword(tracker)));
    // Kept whatever the outcome, before anything is reported, so the layout in use that is named
    // below already takes this look into account.
    if (const Done kept = tracker.keepFeedLook(found); !kept) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(kept.reason()));
        return kSearchFailed;
    }
    terminal.err(found.look.message + u'\n');
    switch (found.look.outcome) {
    case FeedLook::Outcome::Adopted:
    case FeedLook::Outcome::UpToDate:
        // A layout placed by hand still wins: say so, or the seller would wonder why nothing changed.
        if (!tracker.layoutInUse() || tracker.layoutInUse()->feedVersion == 0)
            terminal.err(QCoreApplication::translate("Layout", "the layout in use: %1\n")
                             .arg(tracker.layoutInUseReason()));
        return kFound;
    case FeedLook::Outcome::Refused:
        terminal.err(QCoreApplication::translate("Layout", "the layout in use stays: %1\n")
                         .arg(tracker.layoutInUseReason()));
        return kNotFound;
    case FeedLook::Outcome::Off:
        return kNotFound;
    // Leaves the switch for the kSearchFailed after it.
    case FeedLook::Outcome::Unreachable:
        break;
    }
    return kSearchFailed;
}

// Collects the whole listing in one string and writes it once, so a single check of the output
// covers all of it.
int history(Tracker &tracker, Terminal &terminal) {
    LayoutUpdates &updates = tracker.layoutUpdates();
    // Two different questions: inUse is the feed version that was chosen, fromFeed tells whether
    // the tracker really works with a feed layout. With version 5 chosen but feedVersion 0 in the
    // tracker, the line of version 5 says that a file placed by hand wins.
    const std::optional<AdoptedLayout> inUse = updates.inUse();
    const bool fromFeed = tracker.layoutInUse() && tracker.layoutInUse()->feedVersion > 0;
    QString out;
    for (const AdoptedLayout &a : updates.adopted()) {
        const bool current = inUse && inUse->version == a.version;
        // The texts go in through one arg() call, which replaces them in a single pass. Chained
        // calls would also replace a "%4" that happened to stand inside an earlier text.
        out += QCoreApplication::translate("Layout", "version %1  since %2%3  %4\n")
                   .arg(a.version)
                   .arg(timeText(a.since),
                        current ? (fromFeed ? QCoreApplication::translate("Layout", "  in use")
                                            : QCoreApplication::translate(
                                                  "Layout", "  chosen, but a file placed by hand wins"))
                                : QString(),
                        a.why);
    }
    // With no feed version chosen the built-in layout is listed, but marked as in use only if the
    // tracker's layout has no origin. A file placed by hand has one, so the line then stays
    // unmarked.
    if (!inUse)
        out += QCoreApplication::translate("Layout", "the built-in layout%1\n")
                   .arg(tracker.layoutInUse() && tracker.layoutInUse()->origin.isEmpty()
                            ? QCoreApplication::translate("Layout", "  in use")
                            : QString());
    // A refusal without a version number, 0 here, concerns the feed's index and not one of its
    // layouts.
    for (const RefusedLayout &r : updates.refused())
        out += QCoreApplication::translate("Layout", "refused %1  %2  %3\n")
                   .arg(r.version > 0 ? QCoreApplication::translate("Layout", "version %1").arg(r.version)
                                      : QCoreApplication::translate("Layout", "the index"))
                   .arg(timeText(r.at), r.reason);
    // The time is invalid as long as no look has been recorded; the line is then left out.
    if (updates.lookedAt().isValid())
        out += QCoreApplication::translate("Layout", "the feed was last looked at %1%2\n")
                   .arg(timeText(updates.lookedAt()), updates.lookProblem().isEmpty()
                                                          ? QString()
                                                          : QStringLiteral(": ") + updates.lookProblem());
    terminal.out(out);
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

} // namespace

// Check is answered before a tracker is made, so it depends on nothing but the file. The other
// actions all need the tracker.
int RunLayout(const CliOptions &options, Terminal &terminal) {
    if (options.layoutAction == LayoutAction::Check) {
        const Result<LoadedLayout> loaded = LoadLayoutFile(options.layoutFile);
        if (!loaded) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(loaded.reason()));
            return kBadArguments;
        }
        // This only adds a remark: a layout that a feed could not publish is still usable here, so
        // the status is 0 either way.
        if (const Done stays = LayoutStaysOnMarketplace(loaded->layout); !stays)
            terminal.err(QCoreApplication::translate(
                             "Layout", "%1: a usable layout, but a layout feed could not publish it: %2\n")
                             .arg(QDir::toNativeSeparators(options.layoutFile), stays.reason()));
        else
            terminal.err(QCoreApplication::translate("Layout", "%1: a usable layout\n")
                             .arg(QDir::toNativeSeparators(options.layoutFile)));
        return kFound;
    }
    const std::unique_ptr<Tracker> tracker = TrackerFor(options);
    switch (options.layoutAction) {
    case LayoutAction::Update:
        return update(*tracker, terminal);
    case LayoutAction::History:
        return history(*tracker, terminal);
    case LayoutAction::Use:
        // On failure the reason is printed and the status is 1; on success the reason for the
        // layout now in use is read back from the tracker, not assumed from the version asked for.
        if (const Done used = tracker->useFeedLayout(int(options.layoutVersion)); !used) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(used.reason()));
            return kNotFound;
        }
        terminal.err(QCoreApplication::translate("Layout", "the layout in use: %1\n")
                         .arg(tracker->layoutInUseReason()));
        return kFound;
    // Check has returned above and is listed only to make the switch complete. Show goes on to the
    // printing below.
    case LayoutAction::Check:
    case LayoutAction::Show:
        break;
    }
    const Result<LoadedLayout> &inUse = tracker->layoutInUse();
    if (!inUse) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
        return kBadArguments;
    }
    // The reason and the feed's problem go to the error stream and the layout's text alone to
    // standard output, so redirecting it gives a file with just the layout.
    terminal.err(
        QCoreApplication::translate("Layout", "the layout in use: %1\n").arg(tracker->layoutInUseReason()));
    if (const QString problem = tracker->layoutUpdates().lookProblem(); !problem.isEmpty())
        terminal.err(QCoreApplication::translate("Layout", "the layout feed: %1\n").arg(problem));
    terminal.out(QString::fromUtf8(inUse->text));
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    const QStringList &positional = a.positional();
    const QString word = positional.value(0, u"show"_s);
    if (word == u"show" && positional.size() <= 1) {
        options.layoutAction = LayoutAction::Show;
    } else if (word == u"check" && positional.size() == 2) {
        options.layoutAction = LayoutAction::Check;
        options.layoutFile = positional[1];
    } else if (word == u"update" && positional.size() == 1) {
        options.layoutAction = LayoutAction::Update;
    } else if (word == u"history" && positional.size() == 1) {
        options.layoutAction = LayoutAction::History;
    } else if (word == u"use" && positional.size() == 2) {
        options.layoutAction = LayoutAction::Use;
        bool ok = false;
        options.layoutVersion = positional[1].toInt(&ok);
        if (!ok || options.layoutVersion < 0 || options.layoutVersion > 1'000'000'000)
            return QCoreApplication::translate("CliOptions",
                                               "layout use takes a version number (0: the built-in layout)");
    } else {
        return QCoreApplication::translate("CliOptions",
                                           "layout does show, check FILE, update, history or use VERSION");
    }
    return std::nullopt;
}

} // namespace

const CliCommand &LayoutCommand() {
    static const CliCommand command{
        Command::Layout,
        "layout",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli layout show\n"
            "       shoprank-cli layout check FILE\n"
            "       shoprank-cli layout update\n"
            "       shoprank-cli layout history\n"
            "       shoprank-cli layout use VERSION\n"
            "\n"
            "A layout says how the marketplace is searched and how its pages are read. show prints the\n"
            "layout in use and why: layout= in shoprank.conf, else layout.json in the data folder, else the\n"
            "newest one adopted from the layout feed (layout_feed=), else the built-in one; it is the\n"
            "starting point for a new one. check reads FILE as a layout and names the field that is wrong.\n"
            "update looks at the layout feed now: a newer signed layout is used once it reads the pages the\n"
            "one in use could not. history lists the layouts adopted from the feed and those refused; use\n"
            "goes back to one of them (0: the built-in one). Exit status: 0 done, 1 refused, 2 a wrong\n"
            "argument, 3 the feed could not be reached.\n"),
        {{Opt::History},
         {Opt::Host,
          QT_TRANSLATE_NOOP("CliOptions", "update: the host a fresh search tries a newer layout on")}},
        nullptr,
        readArguments,
        RunLayout};
    return command;
}

} // namespace shoprank
