// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/ProgramTray.h"

#include "core/CheckScheduler.h"
#include "core/Tracker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

namespace shoprank {

using namespace Qt::StringLiterals;

// Decides what closing the main window means while a schedule is enabled, and offers the way back
// from the tray. keepOnClose() hides the window behind a tray icon, or, without a tray, minimises
// it or lets it close according to the seller's remembered answer. The icon and its menu are made
// at the first need and then reused, with open() and quit() as their way out. quit() sets
// m_quitting, which makes keepOnClose() let the window go.
ProgramTray::ProgramTray(QWidget &window, CheckScheduler &scheduler, Tracker &tracker, TrayOptions options,
                         QObject *parent)
    : QObject(parent), m_window(window), m_scheduler(scheduler), m_tracker(tracker),
      m_options(std::move(options)) {}

// Neither object has a parent, and setContextMenu() does not take over the menu, so both are
// deleted here. The icon goes first because it refers to the menu. Both pointers are null if the
// tray was never needed.
ProgramTray::~ProgramTray() {
    delete m_icon;
    delete m_menu;
}

void ProgramTray::makeIcon() {
    if (m_icon)
        return;
    m_menu = new QMenu;
    m_menu->setObjectName(u"trayMenu"_s);
    QAction *openAction = m_menu->addAction(QCoreApplication::translate("ProgramTray", "Open"));
    openAction->setObjectName(u"trayOpen"_s);
    QAction *runNow = m_menu->addAction(QCoreApplication::translate("ProgramTray", "Check now"));
    runNow->setObjectName(u"trayRunNow"_s);
    m_menu->addSeparator();
    QAction *quitAction = m_menu->addAction(QCoreApplication::translate("ProgramTray", "Quit"));
    quitAction->setObjectName(u"trayQuit"_s);
    connect(openAction, &QAction::triggered, this, &ProgramTray::open);
    connect(runNow, &QAction::triggered, this, [this] {
        // A failed start is told twice: tell() reaches the seller only while the window is hidden,
        // and message() goes to whoever listens in either case.
        if (const Done started = m_scheduler.runNow(); !started) {
            const QString text = QCoreApplication::translate("ProgramTray", "The checks did not start: %1")
                                     .arg(started.reason());
            tell(u"ShopRank"_s, text);
            emit message(text);
        }
    });
    connect(quitAction, &QAction::triggered, this, &ProgramTray::quit);

    QIcon icon = QApplication::windowIcon();
    // The application may have no window icon, and a tray entry without a picture could not be
    // seen, so a standard one stands in.
    if (icon.isNull())
        icon = m_window.style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(icon);
    m_icon->setToolTip(
        QCoreApplication::translate("ProgramTray", "ShopRank rank check: %1").arg(m_scheduler.describe()));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            open();
    });
    // With m_icon as context, the connection ends when the icon is deleted, so the tooltip is not
    // set on an object that is gone.
    connect(&m_scheduler, &CheckScheduler::nextRunChanged, m_icon, [this] {
        m_icon->setToolTip(QCoreApplication::translate("ProgramTray", "ShopRank rank check: %1")
                               .arg(m_scheduler.describe()));
    });
}

void ProgramTray::open() {
    // The tray is there while the window is not.
    if (m_icon)
        m_icon->hide();
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

// The flag must be set before close(): the close event leads to keepOnClose(), which would
// otherwise hide the window again and keep the program running.
void ProgramTray::quit() {
    m_quitting = true;
    emit quitRequested();
    m_window.close();
    QCoreApplication::quit();
}

// Gives nullopt when there is no store, the reading fails or no answer is kept, which makes
// keepOnClose() ask. Any kept text other than "minimise" counts as the choice to close.
std::optional<bool> ProgramTray::rememberedMinimise() const {
    RankStore *store = m_tracker.store();
    if (!store)
        return std::nullopt;
    const auto kept = store->settings().value(QString::fromUtf16(kNoTraySetting));
    if (!kept || !*kept || (*kept)->isEmpty())
        return std::nullopt;
    return **kept == u"minimise"_s;
}

bool ProgramTray::keepOnClose() {
    if (m_quitting || !m_scheduler.schedule().enabled())
        return false;
    const bool tray =
        m_options.trayAvailable ? m_options.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (tray) {
        // The icon is shown before the window is hidden, so there is a way back to it. tell()
        // below needs both steps done, as it refuses while the icon is hidden or the window
        // visible.
        makeIcon();
        m_icon->show();
        m_window.hide();
        // The flag lives in memory only, so the hint appears once per program run.
        if (!m_toldOnce) {
            m_toldOnce = true;
            tell(QCoreApplication::translate("ProgramTray", "ShopRank is still running"),
                 QCoreApplication::translate("ProgramTray",
                                             "The scheduled checks go on in the background. Right-click this "
                                             "icon to open the window, check now or quit."));
        }
        return true;
    }
    std::optional<bool> minimise = rememberedMinimise();
    if (!minimise) {
        const QString question =
            QCoreApplication::translate(
                "ProgramTray", "There is no system tray on this desktop: when the window closes, ShopRank "
                               "ends and so do the scheduled checks%1.\n\nMinimise the window to the task "
                               "bar instead and go on with the scheduled checks? (asked only once)")
                .arg(m_scheduler.runsWhenClosed()
                         ? QCoreApplication::translate("ProgramTray",
                                                       " (the system timer still runs the checks as set)")
                         : QString());
        // Any reply but Yes, including dismissing the box, means the window closes, and that
        // answer is kept too.
        minimise = m_options.ask
                       ? m_options.ask(question)
                       : QMessageBox::question(&m_window,
                                               QCoreApplication::translate("ProgramTray", "Scheduled checks"),
                                               question) == QMessageBox::Yes;
        // If the answer cannot be stored, closing goes on as chosen and the question simply comes
        // again next time.
        if (RankStore *store = m_tracker.store())
            (void)store->settings().set(QString::fromUtf16(kNoTraySetting),
                                        *minimise ? u"minimise"_s : u"close"_s);
    }
    if (!*minimise)
        return false;
    m_window.showMinimized();
    return true;
}

bool ProgramTray::tell(const QString &title, const QString &text) {
    // A minimised window still counts as visible to Qt, so the message is meant for a window
    // hidden in the tray.
    if (!m_icon || !m_icon->isVisible() || m_window.isVisible())
        return false;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, 10'000);
    return true;
}

} // namespace shoprank
