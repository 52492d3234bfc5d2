// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace shoprank {

class CheckScheduler;
class Tracker;

struct TrayOptions {
    // Whether the desktop has a system tray; empty: QSystemTrayIcon::isSystemTrayAvailable().
    std::function<bool()> trayAvailable;
    // Asks the seller a yes-or-no question; empty: a message box. A test answers it.
    std::function<bool(const QString &)> ask;
};

// Keeps ShopRank running for its schedule when the main window is closed: in the system tray (menu 打开,
// 立即查询, 退出) where the desktop has one; where it has none, the seller is asked once whether the window
// should go to the task bar instead, and the answer is remembered in the settings.
class ProgramTray : public QObject {
    Q_OBJECT
public:
    // The key of the remembered answer among the shared settings: "minimise" or "close".
    static constexpr const char16_t *kNoTraySetting = u"window.withoutTray";

    ProgramTray(QWidget &window, CheckScheduler &scheduler, Tracker &tracker, TrayOptions options = {},
                QObject *parent = nullptr);
    ~ProgramTray() override;

    // The main window is being closed: true when it stays (hidden in the tray, or minimised) and the close
    // is to be ignored; false when the program may end.
    bool keepOnClose();
    // The icon, once it has been needed.
    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }
    // Shows a line as the tray's message while the window is hidden; says whether it did.
    bool tell(const QString &title, const QString &text);

signals:
    // 退出 was chosen: the window closes for good and the program ends.
    void quitRequested();
    // Something to tell the seller, e.g. why 立即查询 could not start.
    void message(const QString &text);

private:
    void makeIcon();
    void open();
    void quit();
    std::optional<bool> rememberedMinimise() const;

    QWidget &m_window;
    CheckScheduler &m_scheduler;
    Tracker &m_tracker;
    TrayOptions m_options;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    bool m_quitting = false;
    bool m_toldOnce = false;
};

} // namespace shoprank
