// SPDX-License-Identifier: GPL-3.0-or-later
// shoprank-cli: the window's rank check from a terminal or a scheduled job.

#include "base/AppVersion.h"
#include "cli/CliCommand.h"
#include "cli/Runner.h"
#include "cli/Terminal.h"
#include "i18n/Translations.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

namespace {

shoprank::Terminal *terminal = nullptr;

// Qt's own warnings (a database driver's notes, a plugin's doubts) are not the program's words: they are
// dropped. What Qt finds critical is said, through the terminal's encoder, as everything else is.
void QtMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && terminal)
        terminal->err(QStringLiteral("shoprank-cli: %1\n").arg(message));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same name as the window's: both keep their files in one data folder.
    QCoreApplication::setApplicationName(QStringLiteral("ShopRank"));
    // Messages in the user's language: the program's own, and Qt's (the option parser's).
    shoprank::InstallProgramTranslation(QLocale::system());
    shoprank::InstallQtTranslation(QLocale::system());
    // A closed pipe is a failed write to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    shoprank::Terminal terminal(stdout, stderr, ::isatty(STDERR_FILENO) == 1);
    ::terminal = &terminal;
    qInstallMessageHandler(QtMessages);
    const auto parsed = shoprank::ParseCliArguments(shoprank::DecodedArguments(argc, argv));
    if (!parsed) {
        terminal.err(
            QCoreApplication::translate("Cli", "shoprank-cli: %1 (try --help)\n").arg(parsed.reason()));
        return shoprank::kBadArguments;
    }
    const shoprank::CliOptions &options = *parsed;
    if (options.help) {
        terminal.out(shoprank::CliUsage(options.command));
        return 0;
    }
    if (options.version) {
        terminal.out(QStringLiteral("shoprank-cli %1\n").arg(shoprank::GetAppVersion()));
        return 0;
    }
    return shoprank::RunCli(options, terminal);
}
