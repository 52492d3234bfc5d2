#pragma once

#include "store/RankStore.h"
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
};

// 排名走势: the seller's rank over time for one keyword and mode, beside the tracked shops, as a chart
// and as a table of the searches; the chart can be saved as a picture and the series as CSV.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    TrendWindow(RankStore &store, const SearchKey &shown, TrendWindowOptions options = {},
                QWidget *parent = nullptr);

    QChart *chart() const { return m_chart; }
    const std::optional<Trend> &trend() const { return m_trend; }

    // Shows the trend of another keyword, mode and seller.
    void show(const SearchKey &key);
    using QWidget::show;

    bool savePicture(const QString &path);
    bool saveCsv(const QString &path);

private:
    void fillTable();
    void message(const QString &text);
    QString askSave(const QString &caption, const QString &name, const QString &filter);

    RankStore &m_store;
    TrendWindowOptions m_options;
    std::optional<Trend> m_trend;
    TrendChart m_drawing;
    QComboBox *m_checks = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace shoprank
