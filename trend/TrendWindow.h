// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StoreDoor.h"
#include "store/Overview.h"
#include "store/Trend.h"
#include "trend/TrendChart.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace shoprank {

// What a test may change; the program uses the defaults.
struct TrendWindowOptions {
    // Asks where to save (caption, suggested name, filter); empty means the desktop's file dialog. An
    // empty answer cancels.
    std::function<QString(const QString &, const QString &, const QString &)> saveFileName;
    // Shows a message; empty means a message box.
    std::function<void(const QString &)> messageBox;
    // Asks for a note on the check shown (its group in the list offered, when it has one); empty means the
    // window's dialog. No answer cancels.
    std::function<std::optional<Note>(const Check &, const QString &group)> askNote;
};

// 排名走势: the seller's rank over time for one check, beside the tracked shops, as a chart and as a table
// of the searches with the seller's notes among them; the chart can be saved as a picture, the series as
// CSV, the check as an Excel workbook. Everything it shows, reads and writes goes through the stores' own
// thread, through the core's door to the stores (which store answers is the core's choice): a shared store
// that is slow or away never holds the window. Notes are kept in this machine's database and sent on to the
// shared store at once, as searches are.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    TrendWindow(StoreDoor &stores, const Check &shown, TrendWindowOptions options = {},
                QWidget *parent = nullptr);

    QChart *chart() const { return m_chart; }
    const std::optional<Trend> &trend() const { return m_trend; }
    // The notes shown with it: those of its check, its group and all checks.
    const std::vector<Note> &notes() const { return m_notes; }
    // The trend last asked for is shown.
    bool loaded() const { return m_loaded; }

    // Shows the trend of another check.
    void show(const Check &check);
    using QWidget::show;
    // Reads the check shown again: the searches, the tracked shops and the notes.
    void reload() { show(m_current); }

    bool savePicture(const QString &path);
    bool saveCsv(const QString &path);
    // Writes the workbook of the check shown at `path`, on the stores' thread; workbookSaved tells how.
    void saveWorkbook(const QString &path);
    // 添加备注…: asks for a note, keeps it and shows it.
    void addNote();
    // Removes the note `id`, here or, when it is another machine's, in the shared store.
    void removeNote(const QString &id);

signals:
    void trendShown();
    // 竞争格局 shows the check's top shops.
    void rivalsShown();
    // `problem` is empty when the workbook was written.
    void workbookSaved(const QString &path, const QString &problem);
    // A note was added or removed, or could not be (`problem`); the trend is read again.
    void notesChanged(const QString &problem);

private:
    void listChecks(const std::vector<CheckSeen> &seen);
    void showTrend(const CheckTrend &shown);
    void fillTable();
    void readRivals();
    void fillRivals(const RivalsTable &table);
    void tableMenu(const QPoint &at);
    void hovered(const TrendChart::Point &point, const QString &title);
    void message(const QString &text);
    QString askSave(const QString &caption, const QString &name, const QString &filter);
    // A note was added or removed, or could not be: the trend is read again.
    void noteDone(const Done &done);

    StoreDoor &m_stores;
    TrendWindowOptions m_options;
    Check m_shown;   // the check the window was opened for
    Check m_current; // the check shown now
    std::optional<Trend> m_trend;
    std::vector<Note> m_notes;
    QString m_group;     // of the check shown, in this machine's list
    QString m_storeNote; // which store the searches shown come from
    bool m_loaded = false;
    int m_asked = 0; // the number of the last trend asked for; an older answer is not shown
    TrendChart m_drawing;
    QComboBox *m_checks = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
    QTabWidget *m_views = nullptr;
    QSpinBox *m_rivalTop = nullptr;
    QTableWidget *m_rivals = nullptr; // 竞争格局: the top shops over time
    QLabel *m_rivalsNote = nullptr;
    QLabel *m_summary = nullptr;
    QMenu *m_tableMenu = nullptr;
    QAction *m_removeNote = nullptr;
    QString m_menuNote; // the note of the row the menu is for
};

} // namespace shoprank
