// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace shoprank {

// The languages the program speaks: its own words are written in English, and the catalogue translates
// them into Chinese.
enum class Language { Chinese, English };

// The code a language is set with (shoprank.conf's language=, a channel's language): zh_CN, en.
QString LanguageCode(Language language);
// The language of a code; none for a code the program does not speak. zh, zh_CN and zh-CN are Chinese;
// en, en_US and the like English.
std::optional<Language> LanguageOfCode(QStringView code);
QLocale LocaleOf(Language language);

// While one lives, the program's messages made on this thread are in `language` (none: the program's own
// language), whatever the process's locale: a channel's message is in its group's language even when a
// cron job without LANG sends it. They nest.
class SpeakingIn {
public:
    explicit SpeakingIn(std::optional<Language> language);
    ~SpeakingIn();
    SpeakingIn(const SpeakingIn &) = delete;
    SpeakingIn &operator=(const SpeakingIn &) = delete;

    // The language asked for on this thread; none: the program's own.
    static std::optional<Language> current();

private:
    std::optional<Language> m_before;
};

} // namespace shoprank
