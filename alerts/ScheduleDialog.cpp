// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/ScheduleDialog.h"

#include "core/Backoff.h"
#include "core/CheckScheduler.h"
#include "core/Settings.h"
#include "core/Tracker.h"
#include "gui/WindowFont.h"
#include "schedule/NextRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shoprank {

using namespace Qt::StringLiterals;

// Shows the scheduler's current schedule as form fields, turns the fields back into a Schedule and
// stores it. Field edits run fieldsChanged(), which builds a trial schedule with
// scheduleInFields(), then sets which fields are usable, whether Save is, and the summary. save()
// builds the schedule afresh, writes the page pause through the tracker first and then hands the
// schedule to the scheduler. The system timer's outcome arrives separately by timerApplied and
// ends up in the status label. The scheduler and tracker are held by reference, so both must
// outlive the dialog.
ScheduleDialog::ScheduleDialog(CheckScheduler &scheduler, Tracker &tracker, QWidget *parent)
    : QDialog(parent), m_scheduler(scheduler), m_tracker(tracker) {
    PrepareWindows();
    setObjectName(u"scheduleDialog"_s);
    setWindowTitle(QCoreApplication::translate("ScheduleDialog", "Scheduled checks"));
    setFont(WindowFont());

    m_enabled = new QCheckBox(
        QCoreApplication::translate("ScheduleDialog", "Check my keywords by themselves at set times"), this);
    m_enabled->setObjectName(u"enabled"_s);

    m_daily =
        new QRadioButton(QCoreApplication::translate("ScheduleDialog", "Every day at these times:"), this);
    m_daily->setObjectName(u"daily"_s);
    m_times = new QLineEdit(this);
    m_times->setObjectName(u"times"_s);
    m_times->setPlaceholderText(QCoreApplication::translate("ScheduleDialog", "e.g. 08:00, 20:00"));
    m_hourly = new QRadioButton(QCoreApplication::translate("ScheduleDialog", "Every"), this);
    m_hourly->setObjectName(u"hourly"_s);
    m_hours = new QComboBox(this);
    m_hours->setObjectName(u"hours"_s);
    // The number of hours travels as item data, so scheduleInFields() reads it back whatever the
    // translated label says: the item "6 hours" would carry 6.
    for (const int hours : Schedule::kHourSteps)
        m_hours->addItem(QCoreApplication::translate("ScheduleDialog", "%1 hours").arg(hours), hours);
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_daily);
    kinds->addButton(m_hourly);

    m_group = new QComboBox(this);
    m_group->setObjectName(u"group"_s);
    m_group->addItem(QCoreApplication::translate("ScheduleDialog", "All keywords"), QString());
    // Without a store, or when the groups cannot be read, the box simply offers "All keywords".
    // Each group's bare name is its item data, as the label has a translated prefix.
    if (RankStore *store = m_tracker.store())
        if (const auto groups = store->checkList().groups())
            for (const QString &group : *groups)
                m_group->addItem(QCoreApplication::translate("ScheduleDialog", "Group: %1").arg(group),
                                 group);

    m_whenClosed = new QCheckBox(
        QCoreApplication::translate("ScheduleDialog", "Also while ShopRank is closed (the system timer)"),
        this);
    m_whenClosed->setObjectName(u"whenClosed"_s);

    // The pause between two pages asked of the marketplace, kept in shoprank.conf as pace_ms.
    m_pace = new QSpinBox(this);
    m_pace->setObjectName(u"pace"_s);
    // The spin box clamps to this range, so a stored pause outside it shows as the nearest limit;
    // save() then sees a difference and writes the clamped value.
    m_pace->setRange(kPaceFloorMs, 3'600'000);
    m_pace->setSingleStep(100);
    m_pace->setSuffix(QCoreApplication::translate("ScheduleDialog", " ms"));
    m_pace->setToolTip(QCoreApplication::translate(
        "ScheduleDialog", "Time between the starts of two page requests to the marketplace, at least 100 ms. "
                          "A longer pause looks less like a robot."));
    if (const Result<Settings> &settings = m_tracker.settings())
        m_pace->setValue(settings->paceMs);

    m_words = new QLabel(this);
    m_words->setObjectName(u"words"_s);
    m_words->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *daily = new QHBoxLayout;
    daily->addWidget(m_daily);
    daily->addWidget(m_times, 1);
    auto *hourly = new QHBoxLayout;
    hourly->addWidget(m_hourly);
    hourly->addWidget(m_hours);
    hourly->addWidget(
        new QLabel(QCoreApplication::translate("ScheduleDialog", "check once (from midnight on)"), this));
    hourly->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(m_enabled);
    form->addRow(QCoreApplication::translate("ScheduleDialog", "Time:"), daily);
    form->addRow(QString(), hourly);
    form->addRow(QCoreApplication::translate("ScheduleDialog", "Check:"), m_group);
    form->addRow(m_whenClosed);
    form->addRow(QCoreApplication::translate("ScheduleDialog", "Pause between pages:"), m_pace);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QCoreApplication::translate("ScheduleDialog", "Save"),
                                QDialogButtonBox::AcceptRole);
    m_save->setObjectName(u"save"_s);
    QPushButton *close = buttons->addButton(QCoreApplication::translate("ScheduleDialog", "Close"),
                                            QDialogButtonBox::RejectRole);
    close->setObjectName(u"close"_s);
    // Clicking Save does not close the dialog: the button box's accepted signal is not connected,
    // so the window stays to show the status, which may change after save() has returned.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_words);
    layout->addWidget(m_status);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // The fields are filled before their signals are connected; otherwise fieldsChanged() would
    // run repeatedly on a half-filled form. The pause box is left out of the connections below
    // because it is a setting, not part of a Schedule.
    showSchedule(m_scheduler.schedule());
    for (QCheckBox *box : {m_enabled, m_whenClosed})
        connect(box, &QCheckBox::toggled, this, &ScheduleDialog::fieldsChanged);
    connect(kinds, &QButtonGroup::buttonToggled, this, &ScheduleDialog::fieldsChanged);
    connect(m_times, &QLineEdit::textChanged, this, &ScheduleDialog::fieldsChanged);
    for (QComboBox *box : {m_hours, m_group})
        connect(box, &QComboBox::currentIndexChanged, this, &ScheduleDialog::fieldsChanged);
    connect(&m_scheduler, &CheckScheduler::timerApplied, this, [this](bool ok, const QString &words) {
        // The first line in the window's words; the system's own, if any, on hover.
        const QString said = words.section(u'\n', 0, 0);
        // For words "a\nb\nc" the label gets "a" and the tooltip "b\nc"; with a single line the
        // tooltip is emptied, which also clears one left by an earlier save.
        m_status->setToolTip(words.section(u'\n', 1));
        if (ok) {
            m_status->setText(
                (QCoreApplication::translate("ScheduleDialog", "Saved.") + said).toHtmlEscaped());
            return;
        }
        // The schedule no longer asks for what could not be set: the box and the summary say so.
        const QSignalBlocker quiet(m_whenClosed);
        // With the box's signals blocked, fieldsChanged() runs just once, by the call below. That
        // call is needed in any case, since a box that already has the right state would emit
        // nothing.
        m_whenClosed->setChecked(m_scheduler.schedule().alsoWhenClosed());
        fieldsChanged();
        m_status->setText(QCoreApplication::translate("ScheduleDialog",
                                                      "Saved, but: <span style=\"color:#c00000\">%1</span>")
                              .arg(said.toHtmlEscaped()));
    });
    // Nothing has computed the enabled states or the summary yet, as filling the fields emitted to
    // no one. It comes before the resize so that the size hint takes in the summary text.
    fieldsChanged();
    resize(520, sizeHint().height());
}

void ScheduleDialog::showSchedule(const Schedule &schedule) {
    m_enabled->setChecked(schedule.enabled());
    const bool daily = schedule.kind() == Schedule::Kind::Daily;
    m_daily->setChecked(daily);
    m_hourly->setChecked(!daily);
    // The kind not in use still gets sensible values to switch to: an hourly schedule shows a
    // default Schedule's times, a daily one selects 6 hours.
    m_times->setText(TimesOfDayText(daily ? schedule.times() : Schedule().times()));
    const int hours = m_hours->findData(daily ? 6 : schedule.hours());
    // findData() gives -1 for a step the box does not offer; the first entry is selected then,
    // rather than none.
    m_hours->setCurrentIndex(std::max(hours, 0));
    // A schedule for all keywords has an empty group name, which matches the data of the first
    // item.
    int group = m_group->findData(schedule.group());
    // A group that no check has any longer still shows, as the schedule keeps it.
    if (group < 0) {
        m_group->addItem(QCoreApplication::translate("ScheduleDialog", "Group: %1").arg(schedule.group()),
                         schedule.group());
        // addItem() appends, so the new entry is the last: with 3 items before, the count is now 4
        // and the index 3.
        group = m_group->count() - 1;
    }
    m_group->setCurrentIndex(group);
    m_whenClosed->setChecked(schedule.alsoWhenClosed());
}

Result<Schedule> ScheduleDialog::scheduleInFields() const {
    // A placeholder failure, replaced in both branches below before it can be returned. The fields
    // are read whether or not the checks are switched on, so unreadable times make the result a
    // failure even when they are off.
    Result<Schedule> made = Fail(QString());
    if (m_daily->isChecked()) {
        const auto times = ParseTimesOfDay(m_times->text());
        if (!times)
            return times.failure();
        made = Schedule::daily(*times);
    } else {
        made = Schedule::everyHours(m_hours->currentData().toInt());
    }
    // The Schedule factories can refuse their input too, so the result must be tested before the
    // setters reach into it.
    if (!made)
        return made;
    made->setGroup(m_group->currentData().toString());
    made->setEnabled(m_enabled->isChecked());
    made->setAlsoWhenClosed(m_whenClosed->isChecked());
    return made;
}

void ScheduleDialog::fieldsChanged() {
    const bool on = m_enabled->isChecked();
    for (QWidget *field : std::initializer_list<QWidget *>{m_daily, m_hourly, m_group, m_whenClosed})
        field->setEnabled(on);
    // The times and hours fields need both the main box and their own radio button. With checks on
    // and "Every" chosen, the hours are usable and the times are greyed out.
    m_times->setEnabled(on && m_daily->isChecked());
    m_hours->setEnabled(on && m_hourly->isChecked());

    const Result<Schedule> schedule = scheduleInFields();
    // This depends on the fields being valid, not on the checks being on, so switching the
    // schedule off can be saved as well.
    m_save->setEnabled(schedule.ok());
    if (!schedule) {
        m_words->setText(u"<span style=\"color:#c00000\">%1</span>"_s.arg(schedule.reason().toHtmlEscaped()));
        return;
    }
    // Tested after validity, so a field error is shown even while the checks are off; past this
    // point the schedule is both valid and enabled.
    if (!on) {
        m_words->setText(QCoreApplication::translate("ScheduleDialog", "The scheduled checks are off."));
        return;
    }
    // After the marketplace blocked a run, the schedule waits; the seller sees until when.
    QString waiting;
    if (const std::optional<QDateTime> until = BackoffUntil(m_tracker.files().folder))
        waiting = u"<br><span style=\"color:#c00000\">%1</span>"_s.arg(
            QCoreApplication::translate(
                "ScheduleDialog", "The marketplace blocked the last run: scheduled checks wait until %1.")
                .arg(ScheduleTimeText(*until))
                .toHtmlEscaped());
    // The time comes from the scheduler's clock, so the preview agrees with what the scheduler
    // takes as now. NextRun() is not given the wait found above; that is why it gets a line of its
    // own.
    const QDateTime next = NextRun(*schedule, m_scheduler.now());
    // The label holds markup, so the schedule's words are escaped. Passing all three values to one
    // arg() call fills the places in a single pass: a "%2" inside the schedule's words stays as it
    // is instead of being replaced.
    QString text =
        QCoreApplication::translate("ScheduleDialog", "Will check %1%2.<br>Next check: %3")
            .arg(schedule->text().toHtmlEscaped(),
                 schedule->alsoWhenClosed()
                     ? QCoreApplication::translate("ScheduleDialog", ", also while ShopRank is closed")
                     : QCoreApplication::translate("ScheduleDialog", ", only while ShopRank is open"),
                 ScheduleTimeText(next));
    m_words->setText(text + waiting);
}

bool ScheduleDialog::save() {
    // Built again rather than taken from fieldsChanged(), because save() is public and can be
    // called while the button is disabled. Nothing has been written yet if this fails.
    const Result<Schedule> schedule = scheduleInFields();
    if (!schedule) {
        m_status->setText(schedule.reason());
        return false;
    }
    // The pause is written only when it differs from the stored one, or when the settings could
    // not be read to compare. A failure here ends the save before the schedule is touched; a later
    // failure of the schedule leaves the new pause in place.
    if (const Result<Settings> &settings = m_tracker.settings();
        !settings || settings->paceMs != m_pace->value()) {
        if (Done paced = m_tracker.setSetting(u"pace_ms"_s, QString::number(m_pace->value())); !paced) {
            m_status->setText(u"<span style=\"color:#c00000\">%1</span>"_s.arg(
                (QCoreApplication::translate("ScheduleDialog", "The pause could not be saved: ") +
                 paced.reason())
                    .toHtmlEscaped()));
            return false;
        }
    }
    // How the timer for when ShopRank is closed went comes by timerApplied, at once or a little later.
    m_status->setText(QCoreApplication::translate("ScheduleDialog", "Saved. Setting up the system timer…"));
    if (Done kept = m_scheduler.save(*schedule); !kept) {
        m_status->setText(u"<span style=\"color:#c00000\">%1</span>"_s.arg(
            (QCoreApplication::translate("ScheduleDialog", "The schedule could not be saved: ") +
             kept.reason())
                .toHtmlEscaped()));
        return false;
    }
    // Emitted once pause and schedule are both kept; the system timer may still be pending, so
    // listeners cannot take it as set up.
    emit saved();
    return true;
}

// Returns the label's text as set, so it can contain markup such as <br> and colour spans, with
// escaped characters.
QString ScheduleDialog::words() const {
    return m_words->text();
}

// Likewise the raw label text; after save() it may still be the interim message until timerApplied
// replaces it.
QString ScheduleDialog::status() const {
    return m_status->text();
}

} // namespace shoprank
