// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli layout: the page layout in use, and checking a layout file before it is used.

#include "cli/Runner.h"
#include "search/Layout.h"

#include <QCoreApplication>
#include <QDir>

namespace shoprank {

int RunLayout(const CliOptions &options, Terminal &terminal) {
    if (options.layoutAction == LayoutAction::Check) {
        const Result<LoadedLayout> loaded = LoadLayoutFile(options.layoutFile);
        if (!loaded) {
            terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(loaded.reason()));
            return kBadArguments;
        }
        terminal.err(QCoreApplication::translate("Layout", "%1: a usable layout\n")
                         .arg(QDir::toNativeSeparators(options.layoutFile)));
        return kFound;
    }
    const std::unique_ptr<Tracker> tracker = TrackerFor(options);
    const Result<LoadedLayout> &inUse = tracker->layoutInUse();
    if (!inUse) {
        terminal.err(QStringLiteral("shoprank-cli: %1\n").arg(inUse.reason()));
        return kBadArguments;
    }
    terminal.err(inUse->origin.isEmpty()
                     ? QCoreApplication::translate("Layout", "the layout in use: the built-in one\n")
                     : QCoreApplication::translate("Layout", "the layout in use: %1\n")
                           .arg(QDir::toNativeSeparators(inUse->origin)));
    terminal.out(QString::fromUtf8(inUse->text));
    return terminal.outFailed() ? OutputFailed(terminal) : kFound;
}

} // namespace shoprank
