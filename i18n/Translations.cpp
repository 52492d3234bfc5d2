#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace shoprank {

namespace {

// Installs a translator that lives as long as the application, in place of `installed`: one language at
// a time, so that switching to English takes the Chinese words away again.
bool install(QPointer<QTranslator> &installed, const QLocale &locale, const QString &name,
             const QString &folder) {
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    installed = translator;
    return QCoreApplication::installTranslator(translator);
}

QPointer<QTranslator> program;
QPointer<QTranslator> qt;

} // namespace

bool InstallProgramTranslation(const QLocale &locale) {
    // The catalogues are compiled into the program.
    return install(program, locale, QStringLiteral("shoprank"), QStringLiteral(":/i18n"));
}

bool InstallQtTranslation(const QLocale &locale) {
    return install(qt, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void SpeakLanguageOf(const QLocale &locale) {
    InstallProgramTranslation(locale);
    InstallQtTranslation(locale);
}

} // namespace shoprank
