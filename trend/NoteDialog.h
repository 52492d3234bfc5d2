// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "store/Overview.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
class QLineEdit;

namespace shoprank {

// 添加备注: a dated note of what the seller did, for the check shown, its group or every check. The time
// starts at now; the group is a choice only when the check has one in the list.
class NoteDialog : public QDialog {
    Q_OBJECT
public:
    NoteDialog(const Check &check, const QString &group, QWidget *parent = nullptr);

    // The note as filled in, ready to keep.
    Note note() const;

private:
    Check m_check;
    QString m_group;
    QDateTimeEdit *m_at = nullptr;
    QComboBox *m_scope = nullptr;
    QLineEdit *m_text = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace shoprank
