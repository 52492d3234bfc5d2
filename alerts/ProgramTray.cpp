#include "alerts/ProgramTray.h"

#include "core/CheckScheduler.h"
#include "core/Tracker.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

namespace shoprank {

using namespace Qt::StringLiterals;

ProgramTray::ProgramTray(QWidget &window, CheckScheduler &scheduler, Tracker &tracker, TrayOptions options,
                         QObject *parent)
    : QObject(parent), m_window(window), m_scheduler(scheduler), m_tracker(tracker),
      m_options(std::move(options)) {}

ProgramTray::~ProgramTray() {
    delete m_icon;
    delete m_menu;
}

void ProgramTray::makeIcon() {
    if (m_icon)
        return;
    m_menu = new QMenu;
    m_menu->setObjectName(u"trayMenu"_s);
    QAction *openAction = m_menu->addAction(u"打开"_s);
    openAction->setObjectName(u"trayOpen"_s);
    QAction *runNow = m_menu->addAction(u"立即查询"_s);
    runNow->setObjectName(u"trayRunNow"_s);
    m_menu->addSeparator();
    QAction *quitAction = m_menu->addAction(u"退出"_s);
    quitAction->setObjectName(u"trayQuit"_s);
    connect(openAction, &QAction::triggered, this, &ProgramTray::open);
    connect(runNow, &QAction::triggered, this, [this] {
        if (const Done started = m_scheduler.runNow(); !started) {
            const QString text = u"没有开始查询：%1"_s.arg(started.reason());
            tell(u"ShopRank"_s, text);
            emit message(text);
        }
    });
    connect(quitAction, &QAction::triggered, this, &ProgramTray::quit);

    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = m_window.style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(icon);
    m_icon->setToolTip(u"宝贝排名查询 ShopRank：%1"_s.arg(m_scheduler.describe()));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            open();
    });
    connect(&m_scheduler, &CheckScheduler::nextRunChanged, m_icon,
            [this] { m_icon->setToolTip(u"宝贝排名查询 ShopRank：%1"_s.arg(m_scheduler.describe())); });
}

void ProgramTray::open() {
    // The tray is there while the window is not.
    if (m_icon)
        m_icon->hide();
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void ProgramTray::quit() {
    m_quitting = true;
    emit quitRequested();
    m_window.close();
    QCoreApplication::quit();
}

std::optional<bool> ProgramTray::rememberedMinimise() const {
    RankStore *store = m_tracker.store();
    if (!store)
        return std::nullopt;
    const auto kept = store->setting(QString::fromUtf16(kNoTraySetting));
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
        makeIcon();
        m_icon->show();
        m_window.hide();
        if (!m_toldOnce) {
            m_toldOnce = true;
            tell(u"ShopRank 仍在运行"_s, u"定时查询在后台继续。右击这个图标可以打开窗口、立即查询或退出。"_s);
        }
        return true;
    }
    std::optional<bool> minimise = rememberedMinimise();
    if (!minimise) {
        const QString question =
            u"桌面上没有系统托盘，关闭窗口后 ShopRank 就会退出，定时查询也就停了%1。\n\n"
            u"要改为把窗口最小化到任务栏、继续定时查询吗？（只问这一次）"_s.arg(
                m_scheduler.runsWhenClosed() ? u"（系统定时器仍会照常查询）"_s : QString());
        minimise = m_options.ask
                       ? m_options.ask(question)
                       : QMessageBox::question(&m_window, u"定时查询"_s, question) == QMessageBox::Yes;
        if (RankStore *store = m_tracker.store())
            (void)store->setSetting(QString::fromUtf16(kNoTraySetting),
                                    *minimise ? u"minimise"_s : u"close"_s);
    }
    if (!*minimise)
        return false;
    m_window.showMinimized();
    return true;
}

bool ProgramTray::tell(const QString &title, const QString &text) {
    if (!m_icon || !m_icon->isVisible() || m_window.isVisible())
        return false;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, 10'000);
    return true;
}

} // namespace shoprank
