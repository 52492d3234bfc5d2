#include "trend/TrendWindow.h"

#include "base/SafeSave.h"
#include "core/ChangeWords.h"
#include "core/StoreWorkbook.h"
#include "gui/WindowFont.h"
#include "output/TrendFormat.h"
#include "trend/NoteDialog.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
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

QString localTime(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A tracked shop in one search, as the table says it.
QString shopCell(const TrackedLine &shop, const TrendSearch &search, const std::optional<ShopRank> &rank) {
    const bool earlier = BeforeTracking(shop, search);
    QString cell = rank      ? QString::number(rank->rank)
                   : earlier ? QStringLiteral("不在前 %1 名").arg(RankStore::kKeptRanks)
                             : QStringLiteral("未找到");
    if (earlier)
        cell += QStringLiteral("（跟踪前）");
    return cell;
}

const QColor kNoteRow(0xff, 0xf4, 0xd6);

} // namespace

TrendWindow::TrendWindow(SharedStoreWorker &stores, StorePlace place, const Check &shown,
                         TrendWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_stores(stores), m_place(std::move(place)), m_options(std::move(options)),
      m_shown(shown), m_current(shown) {
    m_local = m_place.shared ? m_options.fallback : std::optional<StorePlace>(m_place);
    setObjectName(QStringLiteral("trendWindow"));
    setWindowTitle(QStringLiteral("排名走势"));
    PrepareWindows();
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

    auto *workbook = new QPushButton(QStringLiteral("导出 Excel…"), this);
    workbook->setObjectName(QStringLiteral("saveWorkbook"));
    connect(workbook, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QStringLiteral("导出 Excel"), QStringLiteral("排名走势.xlsx"),
                                     QStringLiteral("Excel (*.xlsx)"));
        if (!path.isEmpty())
            saveWorkbook(path);
    });
    auto *note = new QPushButton(QStringLiteral("添加备注…"), this);
    note->setObjectName(QStringLiteral("addNote"));
    connect(note, &QPushButton::clicked, this, &TrendWindow::addNote);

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
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &TrendWindow::tableMenu);
    m_tableMenu = new QMenu(this);
    m_tableMenu->setObjectName(QStringLiteral("tableMenu"));
    m_removeNote =
        m_tableMenu->addAction(QStringLiteral("删除此备注"), this, [this] { removeNote(m_menuNote); });
    m_removeNote->setObjectName(QStringLiteral("removeNote"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("关键字："), this));
    top->addWidget(m_checks, 1);
    top->addWidget(picture);
    top->addWidget(csv);
    top->addWidget(workbook);
    top->addWidget(note);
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
    m_current = check;
    const int asked = ++m_asked;
    // This machine's list first: the groups the notes are for, and since when each shop is tracked. Jobs run
    // and answer in turn, so these are known when the trend comes.
    m_stores.post(m_local.value_or(m_place), this,
                  [this](Result<RankStore *> store) -> SharedStoreWorker::Reply {
                      if (!store)
                          return {};
                      auto listed = (*store)->listedChecks();
                      auto since = (*store)->trackedSince();
                      return [this, listed = std::move(listed), since = std::move(since)] {
                          if (listed) {
                              m_groups.clear();
                              for (const ListedCheck &l : *listed)
                                  m_groups.insert(l.check, l.group);
                          }
                          if (since) {
                              m_trackedSince.clear();
                              for (const auto &[nick, at] : *since)
                                  m_trackedSince.insert(nick, at);
                          }
                      };
                  });
    const std::optional<QStringList> tracked = m_options.tracked;
    auto read = [check, tracked](Result<RankStore *> store) -> Result<Trend> {
        if (!store)
            return store.failure();
        return (*store)->trend(check, std::nullopt, tracked);
    };
    m_stores.post(m_place, this,
                  [this, asked, check, read](Result<RankStore *> store) -> SharedStoreWorker::Reply {
                      // A note that cannot be read leaves the searches shown.
                      std::vector<Note> notes;
                      if (store)
                          notes = (*store)->notes().valueOr({});
                      Result<Trend> trend = read(std::move(store));
                      return [this, asked, check, trend = std::move(trend), notes = std::move(notes)] {
                          if (asked != m_asked)
                              return;
                          if (trend) {
                              showTrend(*trend, notes);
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
                          showTrend(Trend{check, {}, {}}, {});
                          m_summary->setText(QStringLiteral("无法读取排名数据库：%1").arg(trend.reason()));
                      };
                  });
}

void TrendWindow::showTrend(const Trend &trend, const std::vector<Note> &notes) {
    m_trend = trend;
    // A shared store is read with this machine's shops, whose since-when it does not know.
    for (TrackedLine &shop : m_trend->tracked)
        if (!shop.trackedSinceUtc.isValid())
            shop.trackedSinceUtc = m_trackedSince.value(shop.nick);
    const QString group = m_groups.value(trend.check);
    m_notes.clear();
    for (const Note &note : notes)
        if ((note.scope == Note::Scope::Check && note.check == trend.check) ||
            (note.scope == Note::Scope::Group && !group.isEmpty() && note.group == group) ||
            note.scope == Note::Scope::All)
            m_notes.push_back(note);
    m_chart->setTitle(checkCaption(trend.check));
    m_chart->setTitleFont(WindowFont());
    m_drawing.fill(*m_chart, *m_trend, m_notes);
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
    const auto &shops = m_trend->tracked;
    QStringList captions{QStringLiteral("时间"), QStringLiteral("最佳排名"), QStringLiteral("变化")};
    for (const TrackedLine &shop : shops)
        captions << shop.nick;
    captions << QStringLiteral("全部排名") << QStringLiteral("已读页数") << QStringLiteral("结果")
             << QStringLiteral("机器");
    const std::vector<Change> changes = ChangesAlong(searches);
    m_table->clear();
    m_table->clearSpans();
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setRowCount(int(searches.size() + m_notes.size()));
    int found = 0;
    bool earlier = false;
    // Newest first: the search a seller looks for is the last one. A note stands before the searches that
    // came after it.
    std::size_t search = searches.size();
    std::size_t note = m_notes.size();
    for (int row = 0; search > 0 || note > 0; ++row) {
        if (note > 0 && (search == 0 || m_notes[note - 1].atUtc >= searches[search - 1].startedUtc)) {
            const Note &n = m_notes[--note];
            auto *time = new QTableWidgetItem(localTime(n.atUtc));
            time->setData(Qt::UserRole, n.id);
            auto *text = new QTableWidgetItem(QStringLiteral("备注：") + NoteLabel(n));
            for (QTableWidgetItem *item : {time, text})
                item->setBackground(kNoteRow);
            m_table->setItem(row, 0, time);
            m_table->setItem(row, 1, text);
            m_table->setSpan(row, 1, 1, int(captions.size()) - 1);
            continue;
        }
        const std::size_t at = --search;
        const TrendSearch &s = searches[at];
        found += s.found() ? 1 : 0;
        QStringList ranks;
        for (const int r : s.ranks)
            ranks << QString::number(r);
        QString best = s.bestRank() ? QString::number(*s.bestRank()) : QStringLiteral("未找到");
        if (s.uncertain())
            best += QStringLiteral("（不确定）");
        QStringList cells{localTime(s.startedUtc), best, ChangeMark(changes[at])};
        for (const TrackedLine &shop : shops) {
            cells << shopCell(shop, s, shop.best[at]);
            earlier = earlier || BeforeTracking(shop, s);
        }
        cells << ranks.join(u' ') << (s.end == SearchEnd::Imported ? QString() : QString::number(s.pagesRead))
              << SearchEndText(s.end) << s.machine;
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Each column as wide as its contents, the last one taking what room is left: sized one by one, since
    // sizing them all at once would fix the last one too and leave the table's right side empty.
    for (int c = 0; c + 1 < m_table->columnCount(); ++c)
        m_table->resizeColumnToContents(c);
    QString summary = QStringLiteral("共 %1 次搜索，%2 次找到你的店铺").arg(searches.size()).arg(found);
    if (!m_notes.empty())
        summary += QStringLiteral("，%1 条备注").arg(m_notes.size());
    if (earlier)
        summary += QStringLiteral("。跟踪店铺之前的排名取自当时保存的前 %1 名").arg(RankStore::kKeptRanks);
    if (!m_options.note.isEmpty())
        summary += QStringLiteral("。") + m_options.note;
    m_summary->setText(summary);
}

void TrendWindow::tableMenu(const QPoint &at) {
    const QTableWidgetItem *item = m_table->item(m_table->rowAt(at.y()), 0);
    m_menuNote = item ? item->data(Qt::UserRole).toString() : QString();
    if (m_menuNote.isEmpty())
        return;
    m_tableMenu->popup(m_table->viewport()->mapToGlobal(at));
}

void TrendWindow::saveWorkbook(const QString &path) {
    const Check check = m_current;
    // A shared store is read with this machine's list and tracked shops.
    const QString local = m_place.shared && m_local ? m_local->sqlitePath : QString();
    m_stores.post(
        m_place, this, [this, path, check, local](Result<RankStore *> store) -> SharedStoreWorker::Reply {
            QString problem;
            if (!store) {
                problem = store.reason();
            } else {
                std::optional<RankStore> list;
                if (!local.isEmpty())
                    if (Result<RankStore> opened = RankStore::openSqlite(local, RankStore::Opening::ReadOnly))
                        list.emplace(std::move(*opened));
                WorkbookRequest request;
                request.checks = {check};
                if (Done written = WriteReport(path, **store, request, list ? &*list : nullptr); !written)
                    problem = written.reason();
            }
            return [this, path, problem] {
                if (!problem.isEmpty())
                    message(QStringLiteral("无法导出 Excel：%1").arg(problem));
                emit workbookSaved(path, problem);
            };
        });
}

void TrendWindow::addNote() {
    const QString group = m_groups.value(m_current);
    std::optional<Note> note;
    if (m_options.askNote) {
        note = m_options.askNote(m_current, group);
    } else {
        NoteDialog dialog(m_current, group, this);
        if (dialog.exec() == QDialog::Accepted)
            note = dialog.note();
    }
    if (!note)
        return;
    changeNotes([note = *note](RankStore &local, RankStore *) {
        const Result<Note> kept = local.addNote(note);
        return kept ? QString() : kept.reason();
    });
}

void TrendWindow::removeNote(const QString &id) {
    if (id.isEmpty())
        return;
    changeNotes([id](RankStore &local, RankStore *shared) {
        // Another machine's note is removed where it is: in the shared store.
        Done removed = local.removeNote(id);
        if (!removed && shared)
            removed = shared->removeNote(id);
        return removed ? QString() : removed.reason();
    });
}

void TrendWindow::changeNotes(const std::function<QString(RankStore &local, RankStore *shared)> &change) {
    const QString local = m_place.shared && m_local ? m_local->sqlitePath : QString();
    m_stores.post(
        m_place, this, [this, change, local](Result<RankStore *> store) -> SharedStoreWorker::Reply {
            QString problem;
            if (local.isEmpty()) {
                problem = store ? change(**store, nullptr) : store.reason();
            } else if (Result<RankStore> mine = RankStore::openSqlite(local); !mine) {
                problem = mine.reason();
            } else {
                problem = change(*mine, store ? *store : nullptr);
                // Kept here; the shared store gets it now, as it gets a search, or with the next sending.
                if (problem.isEmpty() && !store) {
                    problem =
                        QStringLiteral("备注已保存在本机，共享数据库暂时无法连接：%1").arg(store.reason());
                } else if (problem.isEmpty()) {
                    const RankStore::Sent sent = mine->sendUnsentTo(**store);
                    if (sent.problem)
                        problem =
                            QStringLiteral("备注已保存在本机，但未能发送到共享数据库：%1").arg(*sent.problem);
                }
            }
            return [this, problem] {
                if (!problem.isEmpty())
                    message(problem);
                emit notesChanged(problem);
                reload();
            };
        });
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
