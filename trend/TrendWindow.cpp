#include "trend/TrendWindow.h"

#include "history/SafeSave.h"
#include "store/Changes.h"
#include "store/TrendFormat.h"
#include "trend/WindowFont.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace shoprank {

namespace {

QString checkCaption(const SearchKey &key) {
    return QStringLiteral("%1（%2）— %3")
        .arg(key.keyword, key.popular ? QStringLiteral("人气宝贝") : QStringLiteral("普通搜索"), key.seller);
}

} // namespace

TrendWindow::TrendWindow(RankStore &store, const SearchKey &shown, TrendWindowOptions options,
                         QWidget *parent)
    : QWidget(parent, Qt::Window), m_store(store), m_options(std::move(options)) {
    setObjectName(QStringLiteral("trendWindow"));
    setWindowTitle(QStringLiteral("排名走势"));
    UseWindowLanguage();
    setFont(WindowFont());
    resize(900, 700);

    m_checks = new QComboBox(this);
    m_checks->setObjectName(QStringLiteral("checks"));
    // Every keyword, mode and seller in the database, and the one the window was opened for.
    std::vector<SearchKey> keys{shown};
    for (const StoredCheck &check : QueryChecks(m_store)) {
        const SearchKey key{check.keyword, check.popular, check.seller};
        if (key.keyword != shown.keyword || key.popular != shown.popular || key.seller != shown.seller)
            keys.push_back(key);
    }
    for (const SearchKey &key : keys)
        m_checks->addItem(
            checkCaption(key),
            QStringList{key.keyword, key.popular ? QStringLiteral("1") : QString(), key.seller});
    connect(m_checks, &QComboBox::activated, this, [this](int index) {
        const QStringList key = m_checks->itemData(index).toStringList();
        show(SearchKey{key[0], !key[1].isEmpty(), key[2]});
    });

    auto *picture = new QPushButton(QStringLiteral("保存图片…"), this);
    picture->setObjectName(QStringLiteral("savePicture"));
    connect(picture, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QStringLiteral("保存图片"), QStringLiteral("排名走势.png"),
                                     QStringLiteral("PNG (*.png)"));
        if (!path.isEmpty())
            savePicture(path);
    });
    auto *csv = new QPushButton(QStringLiteral("导出 CSV…"), this);
    csv->setObjectName(QStringLiteral("saveCsv"));
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QStringLiteral("导出 CSV"), QStringLiteral("排名走势.csv"),
                                     QStringLiteral("CSV (*.csv)"));
        if (!path.isEmpty())
            saveCsv(path);
    });

    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("searches"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(18);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("关键字："), this));
    top->addWidget(m_checks, 1);
    top->addWidget(picture);
    top->addWidget(csv);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 2);

    show(shown);
}

void TrendWindow::show(const SearchKey &key) {
    m_trend = QueryTrend(m_store, key, std::nullopt, m_options.tracked);
    if (!m_trend) {
        m_trend = Trend{key, {}, {}};
        m_summary->setText(QStringLiteral("无法读取排名数据库：%1").arg(m_store.problem()));
    }
    m_chart->setTitle(checkCaption(key));
    m_chart->setTitleFont(WindowFont());
    m_drawing.fill(*m_chart, *m_trend);
    for (QAbstractSeries *series : m_chart->series()) {
        auto *points = qobject_cast<QScatterSeries *>(series);
        if (!points)
            continue;
        connect(points, &QScatterSeries::hovered, this, [this, points](const QPointF &at, bool entered) {
            const TrendChart::Point *point = m_drawing.point(points, qint64(at.x()));
            if (!entered || !point) {
                QToolTip::hideText();
                return;
            }
            QString text = point->text;
            if (point->rank > 0)
                text += u'\n' + RowTitle(m_store, point->searchSeq, point->rank);
            QToolTip::showText(QCursor::pos(), text, m_view);
        });
    }
    fillTable();
}

void TrendWindow::fillTable() {
    const auto &searches = m_trend->searches;
    const QStringList captions{QStringLiteral("时间"),     QStringLiteral("最佳排名"), QStringLiteral("变化"),
                               QStringLiteral("全部排名"), QStringLiteral("已读页数"), QStringLiteral("结果"),
                               QStringLiteral("机器")};
    const std::vector<Change> changes = ChangesAlong(searches);
    m_table->clear();
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setRowCount(int(searches.size()));
    int found = 0;
    // Newest first: the search a seller looks for is the last one.
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const std::size_t at = searches.size() - 1 - i;
        const TrendSearch &s = searches[at];
        found += s.found() ? 1 : 0;
        QStringList ranks;
        for (const int r : s.ranks)
            ranks << QString::number(r);
        QString best = s.bestRank() ? QString::number(*s.bestRank()) : QStringLiteral("未找到");
        if (s.uncertain())
            best += QStringLiteral("（不确定）");
        const QStringList cells{s.startedUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                best,
                                ChangeMark(changes[at]),
                                ranks.join(u' '),
                                s.outcome == QStringLiteral("imported") ? QString()
                                                                        : QString::number(s.pagesRead),
                                OutcomeText(s.outcome),
                                s.machine};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(int(i), c, new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    QString summary = QStringLiteral("共 %1 次搜索，%2 次找到你的店铺").arg(searches.size()).arg(found);
    if (!m_options.note.isEmpty())
        summary += QStringLiteral("。") + m_options.note;
    m_summary->setText(summary);
}

bool TrendWindow::savePicture(const QString &path) {
    const QPixmap picture = m_view->grab();
    if (!picture.save(path, "PNG")) {
        message(QStringLiteral("无法保存图片 \"%1\"").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool TrendWindow::saveCsv(const QString &path) {
    // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + TrendText(*m_trend, OutputFormat::Csv, true).toUtf8();
    if (const auto failure = SaveWhole(path, bytes)) {
        message(QStringLiteral("无法保存 \"%1\"：%2").arg(QDir::toNativeSeparators(path), *failure));
        return false;
    }
    return true;
}

void TrendWindow::message(const QString &text) {
    if (m_options.messageBox) {
        m_options.messageBox(text);
        return;
    }
    QMessageBox::warning(this, QStringLiteral("ShopRank"), text);
}

QString TrendWindow::askSave(const QString &caption, const QString &name, const QString &filter) {
    if (m_options.saveFileName)
        return m_options.saveFileName(caption, name, filter);
    return QFileDialog::getSaveFileName(this, caption, QDir::home().filePath(name), filter);
}

} // namespace shoprank
