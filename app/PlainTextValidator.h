// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace shoprank {

// Keeps control characters out of an edit box, typed or pasted: a line break in a keyword or a nick would
// split its history line in two. The rest of the text stays as it was entered.
class PlainTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

} // namespace shoprank
