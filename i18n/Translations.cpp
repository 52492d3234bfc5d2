// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/Translations.h"

#include "base/Language.h"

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

// The program's messages: Chinese from the catalogue, English as written. The language is the process's,
// unless the thread speaks in another for a while (SpeakingIn), as a channel's message does.
class ProgramTranslator : public QTranslator {
public:
    ProgramTranslator(Language language, QObject *parent) : QTranslator(parent), m_language(language) {
        (void)m_chinese.load(LocaleOf(Language::Chinese), QStringLiteral("shoprank"), QStringLiteral("_"),
                             QStringLiteral(":/i18n"));
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override {
        if (SpeakingIn::current().value_or(m_language) != Language::Chinese)
            return {};
        return m_chinese.translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    Language m_language;
    QTranslator m_chinese;
};

QPointer<QTranslator> program;
QPointer<QTranslator> qt;

} // namespace

bool InstallProgramTranslation(const QLocale &locale) {
    if (program) {
        QCoreApplication::removeTranslator(program);
        delete program;
    }
    // The catalogues are compiled into the program.
    const std::optional<Language> language = LanguageOfCode(locale.name());
    auto *translator =
        new ProgramTranslator(language.value_or(Language::English), QCoreApplication::instance());
    program = translator;
    QCoreApplication::installTranslator(translator);
    return language == Language::Chinese;
}

bool InstallQtTranslation(const QLocale &locale) {
    return install(qt, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void SpeakLanguageOf(const QLocale &locale) {
    InstallProgramTranslation(locale);
    InstallQtTranslation(locale);
}

} // namespace shoprank
