// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alerts/AlertsDialog.h"
#include "alerts/ProgramTray.h"
#include "core/CheckScheduler.h"
#include "core/RunAlerts.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace shoprank {

class AlertsDialog;
class ScheduleDialog;
class Tracker;

struct AutomationOptions {
    CheckScheduler::Options scheduler;
    TrayOptions tray;
    AlertsDialogOptions dialogs;
};

// What the main window holds for the checks that run by themselves and the alerts they send: the
// schedule (read at once and waited for), the tray, what the alerts of every run of the list say (the core's
// list run sends them, whoever started it), and the two settings windows. The main window hooks it up in
// three places:
//   - its closeEvent: `if (automation.keepOnClose()) { event->ignore(); return; }`
//   - buttons or menu entries for showScheduleSettings() (定时查询) and showAlertSettings() (提醒设置)
//   - notice() to its status bar's corner, overviewRequested() to opening 我的关键词
class Automation : public QObject {
    Q_OBJECT
public:
    Automation(Tracker &tracker, QWidget &mainWindow, AutomationOptions options = {},
               QObject *parent = nullptr);
    ~Automation() override;

    RunAlerts &alerts();
    CheckScheduler &scheduler() { return *m_scheduler; }
    ProgramTray &tray() { return *m_tray; }

    // 定时查询 and 提醒设置, each shown once (raised when open already); not modal.
    ScheduleDialog &showScheduleSettings();
    AlertsDialog &showAlertSettings();

    // From the main window's closeEvent: true when the window only hides or minimises for the schedule.
    bool keepOnClose() { return m_tray->keepOnClose(); }

signals:
    // One line for the main window's corner: a digest not sent, a scheduled run let pass, a timer that
    // could not be set.
    void notice(const QString &text);
    // The seller clicked a desktop notification: show 我的关键词. The main window is shown already.
    void overviewRequested();

private:
    void tell(const QString &text);

    Tracker &m_tracker;
    QWidget &m_window;
    AutomationOptions m_options;
    std::unique_ptr<CheckScheduler> m_scheduler;
    std::unique_ptr<ProgramTray> m_tray;
    QPointer<ScheduleDialog> m_scheduleDialog;
    QPointer<AlertsDialog> m_alertsDialog;
};

} // namespace shoprank
