// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/NoteDialog.h"

#include "core/ChangeWords.h"
#include "gui/WindowFont.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace shoprank {

// Builds the small form in which the seller dates a note, picks what it applies to and types its
// text, and turns the filled form into a Note. The constructor fills the fields and keeps OK
// disabled while the text is blank, so an accepted dialog has something to say. Once exec()
// returns Accepted the caller asks note() for the result; the dialog itself stores nothing.
NoteDialog::NoteDialog(const Check &check, const QString &group, QWidget *parent)
    : QDialog(parent), m_check(check), m_group(group) {
    setObjectName(QStringLiteral("noteDialog"));
    setWindowTitle(QCoreApplication::translate("NoteDialog", "Add a note"));
    setFont(WindowFont());

    // To the minute the editor shows: a note never keeps seconds the seller cannot see or change.
    const QDateTime now = QDateTime::currentDateTime();
    m_at = new QDateTimeEdit(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())), this);
    m_at->setObjectName(QStringLiteral("noteAt"));
    m_at->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_at->setCalendarPopup(true);
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("noteScope"));
    // Each entry carries its scope as item data, because its position does not tell it: without a
    // group "All keywords" is entry 1, with one it is entry 2.
    m_scope->addItem(QCoreApplication::translate("NoteDialog", "This keyword: %1 (%2) — %3")
                         .arg(check.keyword(), CheckModeText(check), check.seller()),
                     int(Note::Scope::Check));
    if (!group.isEmpty())
        m_scope->addItem(QCoreApplication::translate("NoteDialog", "Group: %1").arg(group),
                         int(Note::Scope::Group));
    m_scope->addItem(QCoreApplication::translate("NoteDialog", "All keywords"), int(Note::Scope::All));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("noteText"));
    m_text->setPlaceholderText(
        QCoreApplication::translate("NoteDialog", "e.g. new main picture, ads on, price cut by 10 yuan"));
    m_text->setMinimumWidth(360);
    m_text->setMaxLength(kLongestNote);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("NoteDialog", "OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("NoteDialog", "Cancel"));
    // The text starts out empty without a textChanged signal, so OK has to be disabled by hand
    // here; from then on the handler below decides. Spaces alone count as blank.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("NoteDialog", "Time:"), m_at);
    form->addRow(QCoreApplication::translate("NoteDialog", "For:"), m_scope);
    form->addRow(QCoreApplication::translate("NoteDialog", "Note:"), m_text);
    form->addRow(m_buttons);
}

Note NoteDialog::note() const {
    Note note;
    const QDateTime at = m_at->dateTime();
    // Cut to the minute again, then turned into UTC: 14:05:37 local time becomes 14:05:00 before
    // the conversion.
    note.atUtc = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute())).toUTC();
    note.scope = Note::Scope(m_scope->currentData().toInt());
    // Only the field that belongs to the chosen scope is filled; for all keywords both keep their
    // defaults.
    if (note.scope == Note::Scope::Check)
        note.check = m_check;
    if (note.scope == Note::Scope::Group)
        note.group = m_group;
    // A line break pasted in would break the lines the command line prints.
    note.text = m_text->text().simplified();
    return note;
}

} // namespace shoprank
