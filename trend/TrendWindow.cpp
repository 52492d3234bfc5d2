#include "trend/TrendWindow.h"

#include "base/SafeSave.h"
#include "core/ChangeWords.h"
#include "gui/WindowFont.h"
#include "output/TrendFormat.h"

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

QString checkCaption(const Check &check) {
    return QStringLiteral("%1（%2）— %3").arg(check.keyword(), ModeText(check.mode()), check.seller());
}

QVariant checkData(const Check &check) {
    return QStringList{check.keyword(), check.popular() ? QStringLiteral("1") : QString(), check.seller()};
}

Check checkOf(const QVariant &data) {
    const QStringList key = data.toStringList();
    return Check(Keyword(key.value(0)), Seller(key.value(2)), ModeOf(!key.value(1).isEmpty()));
}

} // namespace

TrendWindow::TrendWindow(SharedStoreWorker &stores, StorePlace place, const Check &shown,
                         TrendWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_stores(stores), m_place(std::move(place)), m_options(std::move(options)),
      m_shown(shown) {
    setObjectName(QStringLiteral("trendWindow"));
    setWindowTitle(QStringLiteral("排名走势"));
    UseWindowLanguage();
    setFont(WindowFont());
    resize(900, 700);

    m_checks = new QComboBox(this);
    m_checks->setObjectName(QStringLiteral("checks"));
    // The check the window was opened for; every other check in the database joins when it is read.
    m_checks->addItem(checkCaption(shown), checkData(shown));
    connect(m_checks, &QComboBox::activated, this,
            [this](int index) { show(checkOf(m_checks->itemData(index))); });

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

    m_summary->setText(QStringLiteral("正在读取…"));
    show(shown);
    m_stores.post(m_place, this, [this](Result<RankStore *> store) -> SharedStoreWorker::Reply {
        Result<std::vector<CheckSeen>> seen =
            store ? (*store)->checksSeen() : Result<std::vector<CheckSeen>>(store.failure());
        if (!seen)
            return {};
        return [this, seen = std::move(*seen)] { listChecks(seen); };
    });
}

void TrendWindow::listChecks(const std::vector<CheckSeen> &seen) {
    for (const CheckSeen &s : seen)
        if (s.check != m_shown)
            m_checks->addItem(checkCaption(s.check), checkData(s.check));
}

void TrendWindow::show(const Check &check) {
    m_loaded = false;
    const int asked = ++m_asked;
    const std::optional<QStringList> tracked = m_options.tracked;
    auto read = [check, tracked](Result<RankStore *> store) -> Result<Trend> {
        if (!store)
            return store.failure();
        return (*store)->trend(check, std::nullopt, tracked);
    };
    m_stores.post(m_place, this,
                  [this, asked, check, read](Result<RankStore *> store) -> SharedStoreWorker::Reply {
                      Result<Trend> trend = read(std::move(store));
                      return [this, asked, check, trend = std::move(trend)] {
                          if (asked != m_asked)
                              return;
                          if (trend) {
                              showTrend(*trend);
                              return;
                          }
                          // The shared store is away: this machine's own searches, and a word that they are
                          // only these.
                          if (m_options.fallback) {
                              m_place = *m_options.fallback;
                              m_options.fallback.reset();
                              m_options.tracked.reset();
                              m_options.note = m_options.fallbackNote.arg(trend.reason());
                              show(check);
                              return;
                          }
                          showTrend(Trend{check, {}, {}});
                          m_summary->setText(QStringLiteral("无法读取排名数据库：%1").arg(trend.reason()));
                      };
                  });
}

void TrendWindow::showTrend(const Trend &trend) {
    m_trend = trend;
    m_chart->setTitle(checkCaption(trend.check));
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
            hovered(*point, QString());
            if (point->rank <= 0)
                return;
            // The item's title is read on the stores' thread and added when it comes.
            const TrendChart::Point shown = *point;
            m_stores.post(m_place, this,
                          [this, shown](Result<RankStore *> store) -> SharedStoreWorker::Reply {
                              const QString title =
                                  store ? (*store)->rowTitle(shown.searchSeq, shown.rank).valueOr(QString())
                                        : QString();
                              return [this, shown, title] {
                                  if (!title.isEmpty())
                                      hovered(shown, title);
                              };
                          });
        });
    }
    fillTable();
    m_loaded = true;
    emit trendShown();
}

void TrendWindow::hovered(const TrendChart::Point &point, const QString &title) {
    QToolTip::showText(QCursor::pos(), title.isEmpty() ? point.text : point.text + u'\n' + title, m_view);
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
                                s.end == SearchEnd::Imported ? QString() : QString::number(s.pagesRead),
                                SearchEndText(s.end),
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
    if (!m_trend) {
        message(QStringLiteral("排名走势还在读取，请稍后再导出。"));
        return false;
    }
    // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + TrendText(*m_trend, OutputFormat::Csv, true).toUtf8();
    if (Done saved = SaveWhole(path, bytes); !saved) {
        message(QStringLiteral("无法保存 \"%1\"：%2").arg(QDir::toNativeSeparators(path), saved.reason()));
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
