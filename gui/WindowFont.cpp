// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WindowFont.h"

#include "gui/AccessibleItemViews.h"
#include "i18n/Translations.h"

#include <QStringList>

namespace shoprank {

// Gives windows their font and does the setup they share. Both functions remember in a static what
// is done, so the substitutions are registered once and the language is switched only when it
// changes.
QFont WindowFont() {
    static const bool substituted = [] {
        const QStringList standIns{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                   QStringLiteral("Droid Sans Fallback")};
        QFont::insertSubstitutions(QStringLiteral("宋体"), standIns);
        QFont::insertSubstitutions(QStringLiteral("SimSun"), standIns);
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

void PrepareWindows(std::optional<Language> language) {
    static std::optional<Language> spoken;
    // A call without a language acts only while none is set, so it cannot undo an earlier choice.
    if (language ? language != spoken : !spoken) {
        spoken = language.value_or(Language::Chinese);
        SpeakLanguageOf(LocaleOf(*spoken));
    }
    InstallAccessibleItemViews();
}

} // namespace shoprank
