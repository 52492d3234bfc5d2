// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "schedule/Schedule.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace shoprank {

class CheckScheduler;
class Tracker;

// 定时查询: when the list of checks runs by itself — every day at set times or every N hours, all checks
// or one group, also while ShopRank is closed, with the pause between pages — with the schedule in words as
// it will run and its next time. 保存 keeps it at once; the timer for when ShopRank is closed is written in
// the background and the window says how that went.
class ScheduleDialog : public QDialog {
    Q_OBJECT
public:
    ScheduleDialog(CheckScheduler &scheduler, Tracker &tracker, QWidget *parent = nullptr);

    // The schedule the fields make, or why they make none.
    Result<Schedule> scheduleInFields() const;
    // 保存: keeps the schedule; false, and the reason shown in the window, when it cannot.
    bool save();
    // What the window says under the fields: the schedule in words, or why it cannot be kept.
    QString words() const;
    // How keeping it went, the timer for when ShopRank is closed included.
    QString status() const;

signals:
    void saved();

private:
    void showSchedule(const Schedule &schedule);
    void fieldsChanged();

    CheckScheduler &m_scheduler;
    Tracker &m_tracker;
    QCheckBox *m_enabled = nullptr;
    QRadioButton *m_daily = nullptr;
    QRadioButton *m_hourly = nullptr;
    QLineEdit *m_times = nullptr;
    QComboBox *m_hours = nullptr;
    QComboBox *m_group = nullptr;
    QCheckBox *m_whenClosed = nullptr;
    QSpinBox *m_pace = nullptr;
    QLabel *m_words = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace shoprank
