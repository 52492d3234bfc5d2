// shoprank-cli: the window's rank check from a terminal or a scheduled job.

#include "cli/CliOptions.h"
#include "cli/HeadlessSearch.h"
#include "i18n/Translations.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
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
    const auto &options = std::get<shoprank::CliOptions>(parsed);
    if (options.help) {
        std::fputs(shoprank::kCliUsage, stdout);
        return 0;
    }
    shoprank::HeadlessSearch search(options, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
    return search.run();
}
