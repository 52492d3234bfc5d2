// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OverviewModel.h"
#include "core/WindowState.h"
#include "overview/SessionDialog.h"
#include "trend/TrendWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace shoprank {

class ElidedLabel;
class Tracker;

// What a test may change; the program uses the defaults.
struct OverviewWindowOptions {
    // Shows a message; empty means a message box.
    std::function<void(const QString &)> messageBox;
    // Asks a yes-or-no question; empty means a message box.
    std::function<bool(const QString &)> confirm;
    // Asks which file to read (caption, filter) or where to save (caption, suggested name, filter); empty
    // means the desktop's file dialog. An empty answer cancels.
    std::function<QString(const QString &, const QString &)> openFileName;
    std::function<QString(const QString &, const QString &, const QString &)> saveFileName;
    // Asks for the group of what is imported (the groups there are, the one suggested); none cancels;
    // empty means a small dialog.
    std::function<std::optional<QString>(const QStringList &, const QString &)> importGroup;
};

// 我的关键词: every check of the list at a glance — its last rank, how it moved, its best, its recent
// searches as a sparkline, the tracked shops under it — kept, edited, imported and exported here, and run
// all at once (全部查询) through the tracker's list run, which the main window's search never runs beside.
class OverviewWindow : public QWidget {
    Q_OBJECT
public:
    OverviewWindow(Tracker &tracker, OverviewWindowOptions options = {}, QWidget *parent = nullptr);
    ~OverviewWindow() override;

    OverviewModel &model() { return m_model; }
    OverviewFilter &rows() { return m_rows; }
    QTreeView *view() const { return m_view; }
    TrendWindow *trend() const { return m_trend; }

    // Reads the whole overview again from the rank database.
    void reload();
    // A search of `check` has ended elsewhere (the main window): its row, if it is listed, shows it.
    void searched(const Check &check);

    // 全部查询: the selected checks, or every check shown; 重新查询失败项: those shown whose last search
    // failed or could not tell.
    void runChecks();
    void runTroubled();
    void stopRun();

    // The check in the boxes below the table: added, saved over the selected one; the selected removed.
    void addCheck();
    void saveCheck();
    void removeChecks();
    // A list file (keyword TAB nick [TAB popular]) read into the list; the rows shown written as such a file
    // or, for a name ending in .csv, as CSV for a spreadsheet.
    void importList();
    void exportList();
    // 导出 Excel: the rows shown as the workbook (overview, every search, notes, a chart each), written on
    // the store's thread so that a long list never freezes the window.
    void exportWorkbook();
    // 登录淘宝…
    void openSession();
    SessionDialog *sessionDialog() const { return m_session; }

    // 排名走势 of the check on this row.
    void openTrend(const QModelIndex &index);

signals:
    // 定时查询 and 提醒设置 were pressed: the main window, which holds the schedule and the alerts, opens
    // them.
    void scheduleRequested();
    void alertsRequested();
    // A workbook was written (problem empty) or not.
    void workbookSaved(const QString &path, const QString &problem);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectRun();
    void showCounts();
    void showVisibilitySpark(const std::vector<int> &along);
    void refreshRow(qint64 id);
    void refreshGroups();
    void runEnded(bool stopped);
    void showRunning(bool running);
    void selectionChanged();
    std::vector<ListedCheck> selectedChecks() const;
    std::optional<Check> checkInBoxes();
    const CheckOverview *listed(const Check &check) const;
    void select(qint64 id);
    void message(const QString &text);
    bool ask(const QString &question);
    // Where to save (caption, suggested name, filter); empty: cancelled.
    QString askSave(const QString &caption, const QString &name, const QString &filter);

    Tracker &m_tracker;
    QPointer<SessionDialog> m_session;
    OverviewWindowOptions m_options;
    WindowState m_state;
    OverviewModel m_model;
    OverviewFilter m_rows;
    QString m_storeProblem;
    // What the command line, the timer or another window change in the list shows here too: the database
    // is looked at every few seconds while the window is open, and read again when someone else wrote it.
    QTimer *m_watch = nullptr;
    std::optional<qint64> m_seenVersion;
    // The run as it goes: its count and the keyword of the check running.
    int m_runCount = 0;
    int m_runIndex = 0;
    QString m_runKeyword;
    bool m_runWarned = false;

    QPushButton *m_runAll = nullptr;
    QPushButton *m_runTroubled = nullptr;
    std::optional<int> m_layoutUpdated; // a layout the feed gave at the end of the run
    QString m_layoutNote;               // the layout feed's news of the last run
    QPushButton *m_stop = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_visibilitySpark = nullptr; // the list's visibility along its last searches
    QComboBox *m_groupFilter = nullptr;
    QComboBox *m_deviceFilter = nullptr;
    QComboBox *m_sellerFilter = nullptr;
    QLabel *m_shopCounts = nullptr; // shops side by side, when the rows shown are of several
    QLabel *m_emptyHint = nullptr;  // the first day: how to add a keyword
    QLineEdit *m_textFilter = nullptr;
    QTreeView *m_view = nullptr;
    ElidedLabel *m_progress = nullptr;
    QLineEdit *m_keyword = nullptr;
    QLineEdit *m_nick = nullptr;
    QCheckBox *m_popular = nullptr;
    QCheckBox *m_phone = nullptr;
    QComboBox *m_group = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_remove = nullptr;
    QPointer<TrendWindow> m_trend;
};

} // namespace shoprank
