// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TForm1.h"
#include "base/AppVersion.h"
#include "i18n/Translations.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

constexpr const char *kUsage = QT_TRANSLATE_NOOP(
    "Shoprank",
    "usage: shoprank [--help | --version]\n"
    "\n"
    "Opens the ShopRank (宝贝排名查询) window: give a search keyword and your shop's nick, and it shows\n"
    "where your shop stands in the marketplace's search. The ranks it finds go to history.txt, beside the\n"
    "program when a file can be made there, else in ~/.local/share/ShopRank. shoprank-cli does the same\n"
    "from a terminal.\n"
    "\n"
    "  --help, -h  print this text\n"
    "  --version   print the program's version\n"
    "\n"
    "Qt's own options (-platform, -style, ...) are taken too.\n");

// Matches the names of the desktop entry and the icon, so that desktops tie the window to both.
constexpr const char *kDesktopId = "example.shoprank.ShopRank";

} // namespace

// fontconfig reads its whole configuration before the first text can be measured; it is thread-safe, so
// it reads it on a thread of its own while the application starts (about 2 ms of the window's start).
void ReadFontConfigurationAhead() {
    std::thread([] { FcInit(); }).detach();
}

int main(int argc, char *argv[]) {
    // Help and the version need no window, and so no display: they are answered before Qt's GUI starts.
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (help || std::strcmp(argv[i], "--version") == 0) {
            const QCoreApplication core(argc, argv);
            // Told in a terminal, in the terminal's language, as shoprank-cli's help is.
            shoprank::InstallProgramTranslation(QLocale::system());
            if (help)
                std::fputs(QCoreApplication::translate("Shoprank", kUsage).toLocal8Bit().constData(), stdout);
            else
                std::printf("shoprank %s\n", shoprank::GetAppVersion().toUtf8().constData());
            return 0;
        }
    }

    ReadFontConfigurationAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ShopRank"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    // Qt has taken out the options it knows; whatever is left is no option of ours either.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        const QString &first = rest.front();
        shoprank::InstallProgramTranslation(QLocale::system());
        const QString said =
            first.startsWith(u'-')
                ? QCoreApplication::translate("Shoprank", "shoprank: unknown option %1; try --help\n")
                : QCoreApplication::translate("Shoprank", "shoprank: unexpected argument %1; try --help\n");
        std::fputs(said.arg(first).toLocal8Bit().constData(), stderr);
        return 2;
    }

    shoprank::TForm1 form;
    form.show();
    // The icons are decoded once the window is on screen: seven pictures take longer than the window.
    QTimer::singleShot(300, &form, [] {
        Q_INIT_RESOURCE(app);
        QIcon icon;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    return QApplication::exec();
}
