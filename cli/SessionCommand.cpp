// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli session: the seller's signed-in session with the marketplace, set from a file or standard
// input, never from an argument; its value is never printed.

#include "base/ReadAtMost.h"
#include "cli/Runner.h"

#include <QCoreApplication>
#include <QFile>

namespace shoprank {

namespace {
// A browser's cookies for one site are a few kilobytes; a cookies.txt of a whole browser may be larger.
constexpr qint64 kCookieInputLimit = 4LL * 1024 * 1024;
} // namespace

int RunSession(const CliOptions &options, Terminal &terminal) {
    const std::unique_ptr<Tracker> tracker = TrackerFor(options);
    Session &session = tracker->session();
    switch (options.sessionAction) {
    case SessionAction::Set: {
        const Result<LoadedLayout> &inUse = tracker->layoutInUse();
        if (!inUse) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
            return kBadArguments;
        }
        QFile file;
        if (!OpenInput(file, options.file)) {
            terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, file.errorString()));
            return kBadArguments;
        }
        const Result<QByteArray> input = ReadAtMost(file, kCookieInputLimit);
        if (!input) {
            terminal.err(QStringLiteral("shoprank-cli: %1: %2\n").arg(options.file, input.reason()));
            return kBadArguments;
        }
        const Result<QStringList> kept = session.set(*input, inUse->layout, tracker->options().host);
        if (!kept) {
            terminal.err(
                QCoreApplication::translate("Session", "shoprank-cli: the session was not kept: %1\n")
                    .arg(kept.reason()));
            return kBadArguments;
        }
        for (const QString &note : *kept)
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(note));
        if (const QString note = session.takeFallbackNote(); !note.isEmpty())
            terminal.err(note + u'\n');
        terminal.err(QCoreApplication::translate("Session", "the session is kept in %1\n")
                         .arg(tracker->sessionState().where));
        return kFound;
    }
    case SessionAction::Clear:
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
    terminal.out(QCoreApplication::translate("Session", "a session is set, kept in %1\n").arg(state.where));
    terminal.out(state.accepted
                     ? QCoreApplication::translate("Session", "a result page last came back to it at %1\n")
                           .arg(state.accepted->toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                     : QCoreApplication::translate("Session", "no result page has come back to it yet\n"));
    if (!state.unsent.isEmpty())
        terminal.out(state.unsent + u'\n');
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

} // namespace shoprank
