// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlainTextValidator.h"

#include "gbk/Gbk.h"

namespace shoprank {

QValidator::State PlainTextValidator::validate(QString &input, int &pos) const {
    if (!HasControlCharacter(input))
        return Acceptable;
    // The cursor keeps its place among the characters that stay.
    const QString before = WithoutControlCharacters(input.left(pos));
    input = before + WithoutControlCharacters(input.mid(pos));
    pos = int(before.size());
    return Acceptable;
}

} // namespace shoprank
