// shoprank-cli: the window's rank check from a terminal or a scheduled job.

#include "app/AppVersion.h"
#include "cli/CliOptions.h"
#include "cli/HeadlessSearch.h"
#include "history/DataFolder.h"
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <unistd.h>
#include <utility>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The same name as the window's: both keep their files in one data folder.
    QCoreApplication::setApplicationName(QStringLiteral("ShopRank"));
    shoprank::InstallProgramTranslation(QLocale::system());
    // Arguments are the terminal's UTF-8, whatever the locale says.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);

    const auto parsed = shoprank::ParseCliArguments(arguments);
    if (const auto *problem = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "shoprank-cli: %s\n\n%s", problem->toUtf8().constData(), shoprank::kCliUsage);
        return shoprank::kBadArguments;
    }
    auto options = std::get<shoprank::CliOptions>(parsed);
    if (options.help) {
        std::fputs(shoprank::kCliUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("shoprank-cli %s\n", shoprank::GetAppVersion().toUtf8().constData());
        return 0;
    }
    // A scheduled check and the window of the same user share one history.
    if (options.historyFile.isEmpty())
        options.historyFile = QDir(shoprank::DataFolder()).filePath(QStringLiteral("history.txt"));
    shoprank::HeadlessSearch search(std::move(options), stdout, stderr, ::isatty(STDERR_FILENO) == 1);
    return search.run();
}
