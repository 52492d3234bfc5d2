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

} // namespace shoprank
