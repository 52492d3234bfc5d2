#pragma once

#include "core/SharedStoreWorker.h"
#include "store/Trend.h"
#include "trend/TrendChart.h"

#include <QWidget>

#include <functional>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace shoprank {

// What a test may change; the program uses the defaults.
struct TrendWindowOptions {
    // Asks where to save (caption, suggested name, filter); empty means the desktop's file dialog. An
    // empty answer cancels.
    std::function<QString(const QString &, const QString &, const QString &)> saveFileName;
    // Shows a message; empty means a message box.
    std::function<void(const QString &)> messageBox;
    // The shops to draw beside the seller; none: the store's own tracked shops.
    std::optional<QStringList> tracked;
    // A line above the table, e.g. which store is shown.
    QString note;
    // When the store named cannot be read: this machine's database to show instead, with this note.
    std::optional<StorePlace> fallback;
    QString fallbackNote;
};

// 排名走势: the seller's rank over time for one check, beside the tracked shops, as a chart and as a table
// of the searches; the chart can be saved as a picture and the series as CSV. Everything it shows is read
// on the stores' own thread: a shared store that is slow or away never holds the window.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    TrendWindow(SharedStoreWorker &stores, StorePlace place, const Check &shown,
                TrendWindowOptions options = {}, QWidget *parent = nullptr);

    QChart *chart() const { return m_chart; }
    const std::optional<Trend> &trend() const { return m_trend; }
    // The trend last asked for is shown.
    bool loaded() const { return m_loaded; }

    // Shows the trend of another check.
    void show(const Check &check);
    using QWidget::show;

    bool savePicture(const QString &path);
    bool saveCsv(const QString &path);

signals:
    void trendShown();

private:
    void listChecks(const std::vector<CheckSeen> &seen);
    void showTrend(const Trend &trend);
    void fillTable();
    void hovered(const TrendChart::Point &point, const QString &title);
    void message(const QString &text);
    QString askSave(const QString &caption, const QString &name, const QString &filter);

    SharedStoreWorker &m_stores;
    StorePlace m_place;
    TrendWindowOptions m_options;
    Check m_shown;
    std::optional<Trend> m_trend;
    bool m_loaded = false;
    int m_asked = 0; // the number of the last trend asked for; an older answer is not shown
    TrendChart m_drawing;
    QComboBox *m_checks = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace shoprank
