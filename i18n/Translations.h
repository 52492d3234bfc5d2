// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

namespace shoprank {

// The program's own messages in the language of `locale`, in place of the language installed before.
// They are written in English, which needs no translation; false when there is none for that language.
bool InstallProgramTranslation(const QLocale &locale);

// Qt's own texts (standard buttons, file dialogs) in the language of `locale`, in place of the language
// installed before, from the system's Qt translations; false when the system has none.
bool InstallQtTranslation(const QLocale &locale);

// Both of the above.
void SpeakLanguageOf(const QLocale &locale);

} // namespace shoprank
