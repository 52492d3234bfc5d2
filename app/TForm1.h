// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "alerts/Automation.h"
#include "core/CheckRun.h"
#include "core/Tracker.h"
#include "core/WindowState.h"
#include "overview/OverviewWindow.h"
#include "results/ResultTable.h"
#include "search/CurlFetcher.h"
#include "search/SearchController.h"
#include "search/SearchView.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace shoprank {
class TrendWindow;
}

namespace shoprank {

// What a test or a different front door may change; the program itself uses the defaults.
struct FormOptions {
    std::string searchHost; // empty: the layout's
    FetcherSettings fetcher;
    RetryPolicy retry;
    // Where history.txt lives; empty means DataFolder().
    QString historyDir;
    // Shows a message to the user; empty means a modal message box.
    std::function<void(const QString &)> messageBox;
    // Asks where to save the exported table; empty means the desktop's file dialog. An empty answer
    // cancels.
    std::function<QString()> saveFileName;
    // The same for 我的关键词; its messages go to messageBox when it names none of its own.
    OverviewWindowOptions overview;
    // The schedule, the tray and their settings windows.
    AutomationOptions automation;
    // How the alerts of the list's runs are sent.
    RunAlertsOptions alerts;
};

// The window's caption before its version, in the language the windows speak.
inline QString ProgramTitle() {
    return QCoreApplication::translate("TForm1", "ShopRank rank check (www.shoprank.example)");
}

// The one window: inputs and buttons on top, the result table, the progress bar and the status bar.
// Controls and handlers keep the names the program has always used; each says what it is.
class TForm1 : public QWidget, public SearchDisplay {
    Q_OBJECT
public:
    explicit TForm1(FormOptions options = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    QString panelText(Panel panel) const;
    SearchController &search() { return m_run->search(); }
    const ResultTable &table() const { return m_table; }
    const HistoryList &history() const { return m_tracker.history(); }
    Tracker &tracker() { return m_tracker; }
    // 我的关键词, once opened.
    OverviewWindow *overview() const { return m_overview; }
    // The schedule and the alerts: made shortly after the window is on screen, or when first needed.
    Automation &automation();

    // SearchView
    QString keyword() const override;
    bool popular() const override;
    Reader reader() const override { return Reader::Person; }
    void setButtonCaption(const QString &caption) override;
    void setButtonEnabled(bool enabled) override;
    void setPopularEnabled(bool enabled) override;
    void setPanel(Panel panel, const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void layoutControls();      // the classic places; the history list and the table take any more room
    void FormCreate();          // sets the caption with the version, loads the history file
    Check checkInBoxes() const; // what the boxes say the search is for
    void open(const QUrl &url); // in the desktop's program for it; says so when there is none
    void btn1Click(); // 查询/停止: refuses a keyword or nick GBK cannot hold, then starts or stops the search
    void makeFetcher(const PageLayout &layout);
    void htpgt1DoneString(const QByteArray &page, int status); // a page arrived: the search reads it
    void htpgt1Error(FetchFailure why);                        // a page could not be fetched
    void btn2Click();                                          // 历史: opens history.txt
    void btn3Click();               // 关闭: closes the window, which ends the program
    void btn4Click();               // 反馈: opens the maker's web page (the logo too)
    void lv1DblClick();             // opens the selected row's item page
    void lst1Click();               // selects the table row of the clicked history line's rank
    void mniN1Click();              // 清除: empties the history
    void exportCsv();               // 导出 CSV: saves the whole table
    void prepareTableMenu(int row); // lv1's menu for the row under the mouse
    void trackClick(); // 跟踪此店铺 / 取消跟踪: the row's shop, kept in every search or no longer
    void showTrend();  // 排名走势: the seller's rank over time for the check in the boxes
    void openSavedPages(); // 打开已保存页面文件夹: the pages this program could not read
    void showOverview();   // 我的关键词: every check of the list at a glance, run all at once
    void addToList();      // 加入我的关键词: the check last searched here, into the list
    void offerToList();    // shows 加入我的关键词 while the check last searched is not listed
    // The status bar's corner: a word on what runs in the background, the whole of it on hover.
    void showNotice(const QString &text, const QString &detail);

    FormOptions m_options;

    Tracker m_tracker;      // the data folder and everything kept there
    WindowState m_state;    // the windows' places and the check searched last
    bool m_claimed = false; // this window's search holds the tracker's run
    ResultTable m_table;
    // Declared before the run, which holds on to it.
    std::unique_ptr<PageFetcher> htpgt1; // the page fetcher
    std::unique_ptr<CheckRun> m_run;

    QFrame *pnl1 = nullptr;       // the top band: logo, inputs, history list
    QFrame *pnl3 = nullptr;       // holds the logo
    QLabel *img1 = nullptr;       // the logo; a click opens the maker's page
    QFrame *pnl2 = nullptr;       // holds the inputs and buttons
    QLabel *lbl4 = nullptr;       // 用户名：
    QLineEdit *edt2 = nullptr;    // the seller's shop nick to look for
    QCheckBox *chk1 = nullptr;    // 人气宝贝: search the popular-items ordering
    QCheckBox *m_phone = nullptr; // 手机: search as the marketplace's phone buyers do
    QLabel *lbl5 = nullptr;       // 关键字：
    QLineEdit *edt1 = nullptr;    // the search keyword
    QPushButton *btn1 = nullptr;  // 查询, and 停止 while a search runs
    QPushButton *btn2 = nullptr;  // 历史: opens history.txt
    QPushButton *btn3 = nullptr;  // 关闭
    QPushButton *btn4 = nullptr;  // 反馈: the maker's page
    QPushButton *btn5 = nullptr;  // 我的关键词, at the right end of the status bar
    // 加入我的关键词: the check just searched by hand, into the list with one click; shown while it is not
    // listed yet.
    QPushButton *m_addToList = nullptr;
    QAction *m_tableAddToList = nullptr;
    std::optional<Check> m_searchedByHand;
    QListView *lst1 = nullptr; // the history lines
    QMenu *pm1 = nullptr;      // lst1's popup menu
    QAction *mniN1 = nullptr;  // 清除: empties the history
    QTableView *lv1 = nullptr; // the result table, painted by RowColours
    QMenu *lvMenu = nullptr;   // lv1's popup menu: 导出 CSV, 跟踪此店铺, 排名走势
    QAction *trackShop = nullptr;
    QString m_menuNick;                   // the shop of the row the menu was opened on
    TrendWindow *m_trend = nullptr;       // 排名走势
    OverviewWindow *m_overview = nullptr; // 我的关键词
    std::unique_ptr<Automation> m_automation;
    QProgressBar *pb1 = nullptr; // the page being fetched out of the page total
    QWidget *stat1 = nullptr;    // the status bar, one label per Panel
    std::array<QLabel *, 4> m_panels{};
};

} // namespace shoprank
