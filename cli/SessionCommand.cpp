// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli session: the seller's signed-in session with the marketplace, set from a file or standard
// input, never from an argument; its value is never printed.

#include "base/ReadAtMost.h"
#include "base/SafeSave.h"
#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "search/BrowserSignIn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {
// A browser's cookies for one site are a few kilobytes; a cookies.txt of a whole browser may be larger.
constexpr qint64 kCookieInputLimit = 4LL * 1024 * 1024;

// Keeps the session of `input` (a Cookie header or cookies.txt lines), saying what was left out.
int keepSession(Tracker &tracker, const QByteArray &input, Terminal &terminal) {
    // Keeping cookies needs the layout in use, so a layout that cannot be loaded ends the command
    // before the stored session is touched, with the same status as a bad argument.
    const Result<LoadedLayout> &inUse = tracker.layoutInUse();
    if (!inUse) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
        return kBadArguments;
    }
    Session &session = tracker.session();
    // The Result carries one of two things: the reason why nothing was kept, or notes on a session
    // that was kept. Notes are no failure: with two of them, two lines go to standard error and
    // the status is still kFound.
    const Result<QStringList> kept = session.set(input, inUse->layout, tracker.options().host);
    if (!kept) {
        terminal.err(QCoreApplication::translate("Session", "shoprank-cli: the session was not kept: %1\n")
                         .arg(kept.reason()));
        return kBadArguments;
    }
    for (const QString &note : *kept)
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(note));
    // Asked only after set() has succeeded, as the note belongs to that storing; an empty note
    // prints nothing.
    if (const QString note = session.takeFallbackNote(); !note.isEmpty())
        terminal.err(note + u'\n');
    terminal.err(QCoreApplication::translate("Session", "the session is kept in %1\n")
                     .arg(tracker.sessionState().where));
    return kFound;
}

// The seller signs in in ShopRank's browser, by scanning its code; without a display, from a picture.
int signIn(Tracker &tracker, Terminal &terminal) {
    const Result<LoadedLayout> &inUse = tracker.layoutInUse();
    if (!inUse) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
        return kBadArguments;
    }
    // A variable that is set but empty counts as absent, so DISPLAY= without WAYLAND_DISPLAY takes
    // the way of the picture. One non-empty variable of the two is enough for a window; whether
    // the display answers is not tested here.
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // The browser's own folder and the picture both lie in the tracker's folder: for /d they are
    // /d/browser and /d/signin.png.
    const QDir folder(tracker.files().folder);
    BrowserSignIn browser(BrowserSettings{{}, folder.filePath(u"browser"_s), !display}, inUse->layout,
                          folder.filePath(u"signin.png"_s));
    // The loop is also the context object of the three connections. It is declared after the
    // browser and so destroyed before it, which cuts the connections while the locals the handlers
    // refer to can no longer be used. Keep this order of declaration.
    QEventLoop loop;
    // Starts as a failure, and only the signedIn handler changes it: when the sign-in is given up,
    // the failed handler prints why and this value is returned as it stands.
    int status = kSearchFailed;
    // The path is printed as soon as the picture is reported, and the wait goes on: this handler
    // does not quit the loop, unlike the other two.
    QObject::connect(&browser, &BrowserSignIn::pictured, &loop, [&terminal](const QString &path) {
        terminal.err(QCoreApplication::translate(
                         "Session", "scan the code in %1 with the marketplace's phone app; waiting…\n")
                         .arg(QDir::toNativeSeparators(path)));
    });
    // The cookies go the same way as those of session set, so the same layout and host apply to
    // both. keepSession() prints its own reason when it refuses them, and its status becomes the
    // command's. The loop ends in either case.
    QObject::connect(&browser, &BrowserSignIn::signedIn, &loop, [&](const QByteArray &cookies) {
        status = keepSession(tracker, cookies, terminal);
        if (status == kFound)
            terminal.err(QCoreApplication::translate("Session", "signed in at %1\n")
                             .arg(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm"_s)));
        loop.quit();
    });
    QObject::connect(&browser, &BrowserSignIn::failed, &loop, [&](const QString &why) {
        terminal.err(QCoreApplication::translate("Session", "shoprank-cli: not signed in: %1\n").arg(why));
        loop.quit();
    });
    if (display)
        terminal.err(QCoreApplication::translate(
            "Session", "scan the code in the browser window with the marketplace's phone app; waiting…\n"));
    // The connections are made before this call, so a signal sent during it is not lost. The usage
    // text below promises the same 5 minutes: change both together.
    browser.start(std::chrono::minutes(5));
    if (status == kSearchFailed)
        loop.exec();
    return status;
}

// The session to a file only its owner may read: to carry it to a server. Never printed.
int exportSession(Tracker &tracker, const QString &path, Terminal &terminal) {
    const Result<LoadedLayout> &inUse = tracker.layoutInUse();
    if (!inUse) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
        return kBadArguments;
    }
    const std::vector<std::string> lines =
        tracker.session().cookieLines(inUse->layout, tracker.options().host);
    // No cookie lines means no session to export. The command ends before the file is opened, so
    // an earlier export at that path stays as it was.
    if (lines.empty()) {
        terminal.err(QCoreApplication::translate("Session", "shoprank-cli: no session is set to export\n"));
        return kNotFound;
    }
    // The first line is the customary header of the cookies.txt format, by which other tools know
    // such a file; the second is a comment in that format. Each cookie then ends with its own line
    // break, the last one too.
    QByteArray text = "# Netscape HTTP Cookie File\n# ShopRank session: the marketplace's cookies only\n";
    for (const std::string &line : lines)
        text += QByteArray::fromStdString(line) + '\n';
    // The text is complete before anything is written, and access for the owner only is asked of
    // the save itself, not set in a later step. The closing message relies on that.
    if (Done saved = SaveWhole(path, text, FileAccess::OwnerOnly); !saved) {
        // Both values go into one arg() call, which fills the two places in a single pass. With
        // two chained calls, a path holding “%2” would have the reason put into it.
        terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(path, saved.reason()));
        return kSearchFailed;
    }
    terminal.err(
        QCoreApplication::translate("Session", "the session is written to %1 (readable by you only)\n")
            .arg(QDir::toNativeSeparators(path)));
    return kFound;
}

} // namespace

// Runs the action readArguments() chose. All actions but show return from inside the switch; show
// leaves it and goes on to the report underneath. Scripts can go by the status: for show, kFound
// means a session is set and kNotFound that none is.
int RunSession(const CliOptions &options, Terminal &terminal) {
    const std::unique_ptr<Tracker> tracker = TrackerFor(options);
    Session &session = tracker->session();
    switch (options.sessionAction) {
    case SessionAction::Set:
    // Set and import differ in name only: both read options.file and hand its bytes to
    // keepSession(), so either takes a Cookie header or cookies.txt lines.
    case SessionAction::Import: {
        QFile file;
        if (!OpenInput(file, options.file)) {
            terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, file.errorString()));
            return kBadArguments;
        }
        // The read is bounded at 4 * 1024 * 1024 = 4194304 bytes, so a huge file or an endless
        // input given by mistake cannot fill the memory.
        const Result<QByteArray> input = ReadAtMost(file, kCookieInputLimit);
        if (!input) {
            terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, input.reason()));
            return kBadArguments;
        }
        return keepSession(*tracker, *input, terminal);
    }
    case SessionAction::SignIn:
        return signIn(*tracker, terminal);
    case SessionAction::Export:
        return exportSession(*tracker, options.file, terminal);
    case SessionAction::Clear:
        // The session is called forgotten only when clear() reports success; otherwise the reason
        // is printed and the status is kSearchFailed.
        if (Done forgot = session.clear(); !forgot) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(forgot.reason()));
            return kSearchFailed;
        }
        terminal.err(QCoreApplication::translate("Session", "the session is forgotten\n"));
        return kFound;
    case SessionAction::Show:
        break;
    }
    const SessionState state = tracker->sessionState();
    // The problem is looked at before state.set: a state that could not be read must not be
    // reported as “no session is set”.
    if (!state.problem.isEmpty()) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(state.problem));
        return kSearchFailed;
    }
    if (!state.set) {
        terminal.out(QCoreApplication::translate("Session",
                                                 "no session is set: searches go out as an anonymous "
                                                 "visitor (shoprank-cli session set)\n"));
        return kNotFound;
    }
    // Show answers on standard output, so its text can be piped; the other actions put their
    // confirmations on standard error.
    terminal.out(QCoreApplication::translate("Session", "a session is set, kept in %1\n").arg(state.where));
    // The accepted time is optional: without a value the second line says that no page has come
    // back yet, instead of showing an empty time.
    terminal.out(state.accepted
                     ? QCoreApplication::translate("Session", "a result page last came back to it at %1\n")
                           .arg(state.accepted->toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                     : QCoreApplication::translate("Session", "no result page has come back to it yet\n"));
    if (!state.unsent.isEmpty())
        terminal.out(state.unsent + u'\n');
    // The terminal remembers a failed write to standard output, so one question after the last
    // line covers the lines before it as well.
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

namespace {

// Turns the words after “session” into an action and a file, or returns the refusal to print;
// nullopt means they were accepted. The number of words is part of each test: “session clear now”
// matches no branch but the last and is refused, not run as clear.
std::optional<QString> readArguments(const CliArguments &a, CliOptions &options) {
    const QStringList &positional = a.positional();
    const QString word = positional.value(0, u"show"_s);
    // The cookies are a secret: read from a file or standard input, never from an argument, which any user
    // of the machine can see in the process list.
    if ((word == u"set" || word == u"import") && positional.size() <= 2) {
        options.sessionAction = word == u"set" ? SessionAction::Set : SessionAction::Import;
        // Without a file name both words get “-”, which stands for standard input.
        options.file = positional.value(1, u"-"_s);
    } else if (word == u"export" && positional.size() == 2) {
        // Never to standard output: the cookies are not printed.
        if (positional[1] == u"-")
            return QCoreApplication::translate("CliOptions",
                                               "session export writes a file, never standard output");
        options.sessionAction = SessionAction::Export;
        options.file = positional[1];
    } else if (word == u"signin" && positional.size() == 1) {
        options.sessionAction = SessionAction::SignIn;
    } else if ((word == u"show" || word == u"clear") && positional.size() == 1) {
        options.sessionAction = word == u"show" ? SessionAction::Show : SessionAction::Clear;
    } else if (positional.isEmpty()) {
        // No words at all end up here and not in the show branch: word is then “show” by default,
        // but that branch asks for exactly one word.
        options.sessionAction = SessionAction::Show;
    } else {
        return QCoreApplication::translate(
            "CliOptions", "session does signin, set [FILE], import FILE, export FILE, show or clear");
    }
    return std::nullopt;
}

} // namespace

const CliCommand &SessionCommand() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. QT_TRANSLATE_NOOP only marks the text for the translation tools; it stays
    // English in this table and has to be translated when it is shown.
    static const CliCommand command{
        Command::Session,
        "session",
        QT_TRANSLATE_NOOP(
            "CliOptions",
            "usage: shoprank-cli session signin\n"
            "       shoprank-cli session set [FILE]\n"
            "       shoprank-cli session export FILE\n"
            "       shoprank-cli session import FILE\n"
            "       shoprank-cli session show\n"
            "       shoprank-cli session clear\n"
            "\n"
            "The marketplace answers searches to signed-in visitors. signin opens the marketplace's sign-in\n"
            "page in ShopRank's own browser: scan its code with the marketplace's phone app. Without a\n"
            "display the page is written as a picture (its path is printed) and the command waits until the\n"
            "code is scanned, or 5 minutes. export writes the session to FILE (readable by you only) and\n"
            "import reads one, to move it from a desktop to a server. set reads your browser's cookies for\n"
            "the marketplace from FILE or standard input instead: the Cookie header of a search page (from "
            "the\n"
            "browser's developer tools) or a cookies.txt file. They are kept like the alert robots' secrets\n"
            "(the desktop's keyring, else secrets.json, readable by you only) and sent only to the search\n"
            "host of the layout. show tells whether a session is set and when a page last accepted it,\n"
            "never its value; clear forgets it.\n"),
        {{Opt::History},
         {Opt::Host,
          QT_TRANSLATE_NOOP("CliOptions", "the search host the session is for (default: the layout's)")}},
        nullptr,
        readArguments,
        RunSession};
    return command;
}

} // namespace shoprank
