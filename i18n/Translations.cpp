#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace shoprank {

namespace {

// Installs a translator that lives as long as the application.
bool install(const QLocale &locale, const QString &name, const QString &folder) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool InstallProgramTranslation(const QLocale &locale) {
    // The catalogues are compiled into the program.
    return install(locale, QStringLiteral("shoprank"), QStringLiteral(":/i18n"));
}

bool InstallQtTranslation(const QLocale &locale) {
    return install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace shoprank
