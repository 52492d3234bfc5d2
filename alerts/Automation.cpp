// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/Automation.h"

#include "alerts/AlertsDialog.h"
#include "alerts/ScheduleDialog.h"
#include "core/Tracker.h"

#include <QCoreApplication>
#include <QWidget>

namespace shoprank {

using namespace Qt::StringLiterals;

// Ties the scheduler, the tray and the run alerts to the main window, and opens the two settings
// windows. Unsent alerts, skipped runs and timers that could not be set go through tell(), which
// shows them by the tray and passes them on as notice(). The scheduler is made before the tray,
// which refers to it, and is loaded after the connections so that its signals are heard.
Automation::Automation(Tracker &tracker, QWidget &mainWindow, AutomationOptions options, QObject *parent)
    : QObject(parent), m_tracker(tracker), m_window(mainWindow), m_options(std::move(options)),
      m_scheduler(std::make_unique<CheckScheduler>(tracker, m_options.scheduler)),
      m_tray(std::make_unique<ProgramTray>(mainWindow, *m_scheduler, tracker, m_options.tray)) {
    connect(&alerts(), &RunAlerts::notSent, this, &Automation::tell);
    connect(&alerts(), &RunAlerts::notificationClicked, this, [this] {
        m_window.showNormal();
        m_window.raise();
        m_window.activateWindow();
        emit overviewRequested();
    });
    connect(m_scheduler.get(), &CheckScheduler::runSkipped, this, &Automation::tell);
    connect(m_scheduler.get(), &CheckScheduler::timerApplied, this, [this](bool ok, const QString &words) {
        // A timer that was set stays silent; of a failure, just the first line is passed on.
        if (!ok)
            tell(words.section(u'\n', 0, 0));
    });
    connect(m_tray.get(), &ProgramTray::message, this, &Automation::notice);
    if (const Done loaded = m_scheduler->load(); !loaded)
        emit notice(QCoreApplication::translate("Automation", "The schedule kept cannot be read: %1")
                        .arg(loaded.reason()));
}

RunAlerts &Automation::alerts() {
    return m_tracker.listRun().alerts();
}

Automation::~Automation() {
    // The windows refer to the scheduler and tracker, so they go before the members do. A closed
    // window has already set its QPointer to null.
    delete m_scheduleDialog;
    delete m_alertsDialog;
}

void Automation::tell(const QString &text) {
    m_tray->tell(u"ShopRank"_s, text);
    emit notice(text);
}

ScheduleDialog &Automation::showScheduleSettings() {
    // Closing deletes the window and empties the pointer, so the next call builds a fresh one.
    if (!m_scheduleDialog) {
        m_scheduleDialog = new ScheduleDialog(*m_scheduler, m_tracker, &m_window);
        m_scheduleDialog->setWindowFlag(Qt::Window);
        m_scheduleDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_scheduleDialog->show();
    m_scheduleDialog->raise();
    m_scheduleDialog->activateWindow();
    return *m_scheduleDialog;
}

AlertsDialog &Automation::showAlertSettings() {
    if (!m_alertsDialog) {
        m_alertsDialog = new AlertsDialog(alerts(), m_tracker, m_options.dialogs, &m_window);
        m_alertsDialog->setWindowFlag(Qt::Window);
        m_alertsDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_alertsDialog->show();
    m_alertsDialog->raise();
    m_alertsDialog->activateWindow();
    return *m_alertsDialog;
}

} // namespace shoprank
