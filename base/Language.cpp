// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Language.h"

namespace shoprank {

// Converts the two languages to and from codes and locales, and keeps a language choice for each
// thread, which SpeakingIn objects set and put back.
QString LanguageCode(Language language) {
    return language == Language::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");
}

std::optional<Language> LanguageOfCode(QStringView code) {
    const QString lower = code.trimmed().toString().toLower().replace(u'-', u'_');
    if (lower == u"zh" || lower == u"zh_cn")
        return Language::Chinese;
    // The length test takes "en_us" but not "en_" or "en_latn".
    if (lower == u"en" || (lower.startsWith(u"en_") && lower.size() == 5))
        return Language::English;
    return std::nullopt;
}

QLocale LocaleOf(Language language) {
    return language == Language::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                         : QLocale(QLocale::English, QLocale::UnitedStates);
}

namespace {
thread_local std::optional<Language> t_speaking;
} // namespace

// The earlier choice is saved before it is replaced; without a language it stays in force.
SpeakingIn::SpeakingIn(std::optional<Language> language) : m_before(t_speaking) {
    if (language)
        t_speaking = language;
}

// Nested objects must end in reverse order, on the thread that made them.
SpeakingIn::~SpeakingIn() {
    t_speaking = m_before;
}

std::optional<Language> SpeakingIn::current() {
    return t_speaking;
}

} // namespace shoprank
