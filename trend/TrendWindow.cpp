// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/TrendWindow.h"

#include "store/RankStore.h"

#include "base/SafeSave.h"
#include "core/ChangeWords.h"
#include "core/StoreWorkbook.h"
#include "gui/WindowFont.h"
#include "output/TrendFormat.h"
#include "trend/NoteDialog.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace shoprank {

namespace {

// Shows how one check's rank moved: a chart, a table of its searches and notes, and a second tab
// with the shops that held the first places. Picking a check calls show(), which asks the store
// door; the answer goes to showTrend(), which refills chart and table and then asks for the
// rivals. Answers come in callbacks, so show() and readRivals() compare what was asked with what
// is wanted now and drop stale ones. Note changes go through the same door and end in noteDone(),
// which reloads. Hooks in m_options can replace the message box and the dialogs.
QString checkCaption(const Check &check, const QString &title = {}) {
    // The three values go in with one arg() call, so a keyword that itself holds "%2" is not
    // filled in a second time.
    return QCoreApplication::translate("TrendWindow", "%1 (%2) — %3")
        .arg(check.keyword(), CheckModeText(check), TargetText(check.seller(), title));
}

// Packs a check for a combo box entry as keyword, mode, seller; checkOf() relies on the same
// positions. An empty second string means not popular: a popular check of "tea" for "shopA"
// becomes {tea, 1, shopA}.
QVariant checkData(const Check &check) {
    return QStringList{check.keyword(), check.popular() ? QStringLiteral("1") : QString(), check.seller()};
}

Check checkOf(const QVariant &data) {
    const QStringList key = data.toStringList();
    // Check takes the seller before the mode, hence positions 0, 2, 1. value() gives an empty
    // string for a position that is not there, so data of another shape does not index out of
    // range.
    return Check(Keyword(key.value(0)), Seller(key.value(2)), ModeOf(!key.value(1).isEmpty()));
}

QString localTime(const QDateTime &utc) {
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A tracked shop in one search, as the table says it.
QString shopCell(const TrackedLine &shop, const TrendSearch &search, const std::optional<ShopRank> &rank) {
    // A search that read nothing says nothing about the shop, so the cell is a dash and not "not
    // found".
    if (search.readNothing())
        return QStringLiteral("—");
    // Before a shop was tracked only the first kKeptRanks places were kept, so a missing rank
    // proves no more than that it was not among those.
    const bool earlier = BeforeTracking(shop, search);
    QString cell =
        rank ? QString::number(rank->rank)
        : earlier
            ? QCoreApplication::translate("TrendWindow", "not in the first %1").arg(RankStore::kKeptRanks)
            : QCoreApplication::translate("TrendWindow", "not found");
    // The suffix goes on found and missing ranks alike: a shop at rank 12 in such a search reads
    // "12 (before tracking)".
    if (earlier)
        cell += QCoreApplication::translate("TrendWindow", " (before tracking)");
    return cell;
}

const QColor kNoteRow(0xff, 0xf4, 0xd6);

} // namespace

// Qt::Window makes this a window of its own even when it has a parent. The stores are held by
// reference and have to outlive the window. m_shown stays the check it was opened for, which
// listChecks() needs, while m_current follows the choice in the box.
TrendWindow::TrendWindow(StoreDoor &stores, const Check &shown, TrendWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_stores(stores), m_options(std::move(options)), m_shown(shown),
      m_current(shown) {
    setObjectName(QStringLiteral("trendWindow"));
    setWindowTitle(QCoreApplication::translate("TrendWindow", "Rank trend"));
    PrepareWindows();
    setFont(WindowFont());
    resize(900, 700);

    m_checks = new QComboBox(this);
    m_checks->setObjectName(QStringLiteral("checks"));
    // The check the window was opened for; every other check in the database joins when it is read.
    m_checks->addItem(checkCaption(shown), checkData(shown));
    // activated fires only when the user picks an entry, so the entries that listChecks() adds
    // later start no reading.
    connect(m_checks, &QComboBox::activated, this,
            [this](int index) { show(checkOf(m_checks->itemData(index))); });

    auto *picture = new QPushButton(QCoreApplication::translate("TrendWindow", "Save picture…"), this);
    picture->setObjectName(QStringLiteral("savePicture"));
    connect(picture, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QCoreApplication::translate("TrendWindow", "Save picture"),
                                     QCoreApplication::translate("TrendWindow", "rank trend.png"),
                                     QStringLiteral("PNG (*.png)"));
        if (!path.isEmpty())
            savePicture(path);
    });
    auto *csv = new QPushButton(QCoreApplication::translate("TrendWindow", "Export CSV…"), this);
    csv->setObjectName(QStringLiteral("saveCsv"));
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QCoreApplication::translate("TrendWindow", "Export CSV"),
                                     QCoreApplication::translate("TrendWindow", "rank trend.csv"),
                                     QStringLiteral("CSV (*.csv)"));
        if (!path.isEmpty())
            saveCsv(path);
    });

    auto *workbook = new QPushButton(QCoreApplication::translate("TrendWindow", "Export Excel…"), this);
    workbook->setObjectName(QStringLiteral("saveWorkbook"));
    connect(workbook, &QPushButton::clicked, this, [this] {
        const QString path = askSave(QCoreApplication::translate("TrendWindow", "Export Excel"),
                                     QCoreApplication::translate("TrendWindow", "rank trend.xlsx"),
                                     QStringLiteral("Excel (*.xlsx)"));
        if (!path.isEmpty())
            saveWorkbook(path);
    });
    auto *note = new QPushButton(QCoreApplication::translate("TrendWindow", "Add a note…"), this);
    note->setObjectName(QStringLiteral("addNote"));
    connect(note, &QPushButton::clicked, this, &TrendWindow::addNote);

    // The view takes ownership of the chart. With animations off, a picture grabbed right after a
    // refill holds the finished drawing and not a moment halfway.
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
    // The action has no argument of its own: tableMenu() puts the id of the clicked note into
    // m_menuNote before the menu opens, and it is read when the action fires.
    m_removeNote = m_tableMenu->addAction(QCoreApplication::translate("TrendWindow", "Remove this note"),
                                          this, [this] { removeNote(m_menuNote); });
    m_removeNote->setObjectName(QStringLiteral("removeNote"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QCoreApplication::translate("TrendWindow", "Keyword:"), this));
    top->addWidget(m_checks, 1);
    top->addWidget(picture);
    top->addWidget(csv);
    top->addWidget(workbook);
    top->addWidget(note);
    // The ranks, and beside them the market around the keyword: who held the first places.
    auto *ranks = new QWidget(this);
    auto *ranksLayout = new QVBoxLayout(ranks);
    ranksLayout->setContentsMargins(0, 0, 0, 0);
    ranksLayout->addWidget(m_view, 3);
    ranksLayout->addWidget(m_summary);
    ranksLayout->addWidget(m_table, 2);
    auto *market = new QWidget(this);
    m_rivalTop = new QSpinBox(market);
    m_rivalTop->setObjectName(QStringLiteral("rivalTop"));
    // Range and value are set before the signal is connected, so neither change asks for rivals.
    // The first question comes from showTrend(), once there is a trend to ask about.
    m_rivalTop->setRange(1, RankStore::kKeptRanks);
    m_rivalTop->setValue(kDefaultRivalTop);
    m_rivalTop->setPrefix(QCoreApplication::translate("TrendWindow", "Top "));
    connect(m_rivalTop, &QSpinBox::valueChanged, this, [this] { readRivals(); });
    m_rivals = new QTableWidget(market);
    m_rivals->setObjectName(QStringLiteral("rivals"));
    m_rivals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rivals->verticalHeader()->setDefaultSectionSize(18);
    m_rivalsNote = new QLabel(market);
    m_rivalsNote->setObjectName(QStringLiteral("rivalsNote"));
    m_rivalsNote->setWordWrap(true);
    auto *marketTop = new QHBoxLayout;
    marketTop->addWidget(new QLabel(QCoreApplication::translate("TrendWindow", "Shops in the"), market));
    marketTop->addWidget(m_rivalTop);
    marketTop->addWidget(m_rivalsNote, 1);
    auto *marketLayout = new QVBoxLayout(market);
    marketLayout->setContentsMargins(0, 0, 0, 0);
    marketLayout->addLayout(marketTop);
    marketLayout->addWidget(m_rivals, 1);
    m_views = new QTabWidget(this);
    m_views->setObjectName(QStringLiteral("views"));
    m_views->addTab(ranks, QCoreApplication::translate("TrendWindow", "Ranks"));
    m_views->addTab(market, QCoreApplication::translate("TrendWindow", "Competition"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_views, 1);

    // Stands until the first answer, when fillTable() writes the real summary over it. Every
    // widget has to exist before show() is called, since its answer fills the chart, both tables
    // and the labels.
    m_summary->setText(QCoreApplication::translate("TrendWindow", "Reading…"));
    show(shown);
    // A store that cannot be read leaves only the shown check to pick, and says why on the box (the chart
    // says it too, from its own question).
    m_stores.checksSeen(this, [this](const Result<std::vector<CheckSeen>> &seen) {
        if (seen)
            listChecks(*seen);
        else
            m_checks->setToolTip(
                QCoreApplication::translate("TrendWindow", "The rank database cannot be read: %1")
                    .arg(seen.reason()));
    });
}

// Adds the other checks to the box. The one the window was opened for has been its first entry
// since the constructor, so it is skipped here and does not appear twice.
void TrendWindow::listChecks(const std::vector<CheckSeen> &seen) {
    for (const CheckSeen &s : seen)
        if (s.check != m_shown)
            m_checks->addItem(checkCaption(s.check), checkData(s.check));
}

// Starts reading a check and returns before the trend is on screen. m_loaded stays false until
// showTrend() has filled everything.
void TrendWindow::show(const Check &check) {
    m_loaded = false;
    m_current = check;
    // Numbers the questions so that only the newest answer is drawn. Pick A (1) and then B (2):
    // when A's answer comes, 1 no longer equals m_asked and it is dropped, however late it
    // arrives.
    const int asked = ++m_asked;
    m_stores.checkTrend(check, this, [this, asked, check](const Result<CheckTrend> &read) {
        if (asked != m_asked)
            return;
        if (read) {
            showTrend(*read);
            return;
        }
        // An empty trend of the asked check clears the chart and table, so the ranks of the check
        // before do not stay under the new choice. The reason is written afterwards, because
        // fillTable() sets the summary too and would overwrite it.
        showTrend(CheckTrend{Trend{check, {}, {}}, {}, {}, {}});
        m_summary->setText(QCoreApplication::translate("TrendWindow", "The rank database cannot be read: %1")
                               .arg(read.reason()));
    });
}

// Takes over an answer and redraws from it. The members are replaced first, since the chart, the
// table and the rivals' question all read them.
void TrendWindow::showTrend(const CheckTrend &shown) {
    m_trend = shown.trend;
    m_notes = shown.notes;
    m_group = shown.group;
    m_storeNote = shown.note;
    const Trend &trend = *m_trend;
    m_chart->setTitle(checkCaption(trend.check));
    m_chart->setTitleFont(WindowFont());
    m_drawing.fill(*m_chart, *m_trend, m_notes);
    // fill() removes all series and makes new ones, so the hover signals are connected again after
    // each fill; the old connections went with the deleted series.
    for (QAbstractSeries *series : m_chart->series()) {
        auto *points = qobject_cast<QScatterSeries *>(series);
        // The lines are series as well, but only marks have a text to show.
        if (!points)
            continue;
        connect(points, &QScatterSeries::hovered, this, [this, points](const QPointF &at, bool entered) {
            const TrendChart::Point *point = m_drawing.point(points, qint64(at.x()));
            // The x value is the search's or note's time in milliseconds, which together with the
            // series is the key fill() stored the text under. Leaving a mark, or a mark without an
            // entry, hides the tip.
            if (!entered || !point) {
                QToolTip::hideText();
                return;
            }
            hovered(*point, QString());
            // Rank 0 stands for a note or a search in which the shop was not found: no item held a
            // place, so there is no title to look up.
            if (point->rank <= 0)
                return;
            // Which item held the place, its title and price (and how the price moved since the comparable
            // search before) are read on the stores' thread and added when they come.
            const TrendChart::Point shown = *point;
            // The callback keeps a copy of the point, not the pointer: that leads into the
            // drawing's map, which the next fill() clears, possibly before the words come.
            m_stores.rowWords(shown.searchSeq, shown.rank, shown.beforeSeq, this,
                              [this, shown](const QString &words) {
                                  if (!words.isEmpty())
                                      hovered(shown, words);
                              });
        });
    }
    fillTable();
    // Set before the signal, so that whoever reacts to trendShown finds the window loaded. The
    // rivals are asked for last and report separately through rivalsShown.
    m_loaded = true;
    emit trendShown();
    readRivals();
}

void TrendWindow::readRivals() {
    // Without a trend there is no check to ask about yet; showTrend() calls this again as soon as
    // there is one.
    if (!m_trend)
        return;
    const Check check = m_trend->check;
    const int top = m_rivalTop->value();
    m_stores.rivals(check, top, this, [this, check, top](const std::vector<RivalsAt> &along) {
        // Check and number of places are compared with the present ones. Turning the box from 10
        // to 20 asks twice, and the answer for 10 is dropped because the box now says 20.
        if (!m_trend || m_trend->check != check || m_rivalTop->value() != top)
            return;
        fillRivals(RivalsOverTime(along));
        emit rivalsShown();
    });
}

// Draws one row per shop and one column per search, with the place held in each cell. Expects
// m_trend to be set, as it reads the seller from it.
void TrendWindow::fillRivals(const RivalsTable &table) {
    m_rivals->clear();
    m_rivals->setColumnCount(int(table.times.size()));
    m_rivals->setRowCount(int(table.shops.size()));
    // Newest first, as the searches' table: the search a seller looks for is the last one.
    const int columns = int(table.times.size());
    // Mirrors the index: with three searches, time 0 goes to column 2 and time 2 to column 0. The
    // captions are prepended below to come out in the same order, so the two have to change
    // together.
    const auto columnOf = [columns](std::size_t t) { return columns - 1 - int(t); };
    QStringList times;
    for (const QDateTime &t : table.times)
        times.prepend(t.toLocalTime().toString(QStringLiteral("MM-dd\nHH:mm")));
    m_rivals->setHorizontalHeaderLabels(times);
    m_rivals->setVerticalHeaderLabels(table.shops);
    const QColor entered(0xd8, 0xf0, 0xd8), left(0xee, 0xee, 0xee), own(0xff, 0xe0, 0xe0);
    for (qsizetype s = 0; s < table.shops.size(); ++s)
        for (std::size_t t = 0; t < table.times.size(); ++t) {
            const RivalsTable::Cell &cell = table.cells[std::size_t(s)][t];
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (cell.place)
                item->setText(QString::number(*cell.place));
            // An entered cell must have a place, since it is read here without a test. The text
            // set here replaces the bare number, so place 3 becomes "3 new".
            if (cell.mark == RivalsTable::Mark::Entered) {
                item->setText(QCoreApplication::translate("TrendWindow", "%1 new").arg(*cell.place));
                item->setBackground(entered);
                item->setToolTip(QCoreApplication::translate("TrendWindow", "Entered the first places"));
            } else if (cell.mark == RivalsTable::Mark::Left) {
                item->setText(QCoreApplication::translate("TrendWindow", "left"));
                item->setBackground(left);
                item->setToolTip(QCoreApplication::translate("TrendWindow", "Left the first places"));
            }
            // Comes after the marks, so the seller's own colour wins over the green of a new
            // entry. Where the seller left there is no place, and the cell stays grey.
            if (table.shops[s] == m_trend->check.seller() && cell.place)
                item->setBackground(own);
            m_rivals->setItem(int(s), columnOf(t), item);
        }
    m_rivals->resizeColumnsToContents();
    m_rivalsNote->setText(
        table.times.empty()
            ? QCoreApplication::translate("TrendWindow", "No search of this keyword was read whole yet.")
            : QCoreApplication::translate(
                  "TrendWindow",
                  "%n comparable search(es), the newest on the left; green: new among "
                  "them, grey: left them",
                  nullptr, int(table.times.size())));
}

void TrendWindow::hovered(const TrendChart::Point &point, const QString &title) {
    // The words are added below the text already shown, so the tip appears at once with an empty
    // title and grows when the title is read.
    QToolTip::showText(QCursor::pos(), title.isEmpty() ? point.text : point.text + u'\n' + title, m_view);
}

// Rebuilds the table from m_trend and m_notes: one row for each search and each note, merged by
// time. It also counts what the summary line needs.
void TrendWindow::fillTable() {
    const auto &searches = m_trend->searches;
    const auto &shops = m_trend->tracked;
    // The cells of a search row are put together further down in this same order: three fixed
    // columns, one for each tracked shop, then four more. A column added here needs its cell
    // there.
    QStringList captions{QCoreApplication::translate("TrendWindow", "Time"),
                         QCoreApplication::translate("TrendWindow", "Best rank"),
                         QCoreApplication::translate("TrendWindow", "Change")};
    for (const TrackedLine &shop : shops)
        captions << shop.nick;
    captions << QCoreApplication::translate("TrendWindow", "All ranks")
             << QCoreApplication::translate("TrendWindow", "Pages read")
             << QCoreApplication::translate("TrendWindow", "Outcome")
             << QCoreApplication::translate("TrendWindow", "Machine");
    // Computed once for the whole row of searches and read by the same index as the searches
    // below.
    const std::vector<Change> changes = ChangesAlong(searches);
    m_table->clear();
    // The notes of the last filling left their spans behind, which clear() does not take away;
    // without this, search rows now in those places would be shown merged.
    m_table->clearSpans();
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setRowCount(int(searches.size() + m_notes.size()));
    int found = 0;
    bool earlier = false;
    // Newest first: the search a seller looks for is the last one. A note stands before the searches that
    // came after it.
    std::size_t search = searches.size();
    // Both counters start past the end and walk down, so both lists have to be sorted oldest
    // first. Each pass takes one entry from one of them, which is why the row count is the sum of
    // the two sizes.
    std::size_t note = m_notes.size();
    for (int row = 0; search > 0 || note > 0; ++row) {
        // The later of the two goes first, and on equal times the note. Searches at 10:00 and
        // 12:00 with a note at 11:00 give the rows 12:00, note, 10:00. Testing for 0 first keeps
        // the index from going below the list.
        if (note > 0 && (search == 0 || m_notes[note - 1].atUtc >= searches[search - 1].startedUtc)) {
            const Note &n = m_notes[--note];
            auto *time = new QTableWidgetItem(localTime(n.atUtc));
            // The id in the first column is what tableMenu() looks for; search rows carry none,
            // and that is how the two kinds are told apart.
            time->setData(Qt::UserRole, n.id);
            auto *text =
                new QTableWidgetItem(QCoreApplication::translate("TrendWindow", "Note:") + NoteLabel(n));
            for (QTableWidgetItem *item : {time, text})
                item->setBackground(kNoteRow);
            m_table->setItem(row, 0, time);
            m_table->setItem(row, 1, text);
            // The text covers all columns but the time: with one tracked shop there are 8 columns,
            // and it spans 7.
            m_table->setSpan(row, 1, 1, int(captions.size()) - 1);
            continue;
        }
        const std::size_t at = --search;
        const TrendSearch &s = searches[at];
        found += s.found() ? 1 : 0;
        QStringList ranks;
        for (const int r : s.ranks)
            ranks << QString::number(r);
        // A search that read nothing says what happened to it, never "not found".
        QString best = s.bestRank()      ? QString::number(*s.bestRank())
                       : s.readNothing() ? StatusText(s.status())
                                         : QCoreApplication::translate("TrendWindow", "not found");
        // Pages that could not be read whole leave the result open, so "not found" becomes "not
        // found (could not tell)". A search that read nothing already shows its status and needs
        // no addition.
        if (s.uncertain() && !s.readNothing())
            best += QCoreApplication::translate("TrendWindow", " (could not tell)");
        QStringList cells{localTime(s.startedUtc), best, ChangeMark(changes[at])};
        for (const TrackedLine &shop : shops) {
            // shop.best is read by the index of the search, so it has to hold an entry for each
            // one, empty where the shop was not found.
            cells << shopCell(shop, s, shop.best[at]);
            earlier = earlier || BeforeTracking(shop, s);
        }
        // An imported search shows no number of pages; the cell stays empty.
        cells << ranks.join(u' ') << (s.end == SearchEnd::Imported ? QString() : QString::number(s.pagesRead))
              << SearchEndText(s.end) << s.machine;
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Each column as wide as its contents, the last one taking what room is left: sized one by one, since
    // sizing them all at once would fix the last one too and leave the table's right side empty.
    for (int c = 0; c + 1 < m_table->columnCount(); ++c)
        m_table->resizeColumnToContents(c);
    // Only searches are counted here; notes share the table but get a number of their own below.
    // The remaining parts are appended just when they apply.
    QString summary = (m_current.isItem()
                           ? QCoreApplication::translate("TrendWindow", "%1 searches, your item found in %2")
                           : QCoreApplication::translate("TrendWindow", "%1 searches, your shop found in %2"))
                          .arg(searches.size())
                          .arg(found);
    if (!m_notes.empty())
        summary += QCoreApplication::translate("TrendWindow", ", %1 notes").arg(m_notes.size());
    if (earlier)
        summary += QCoreApplication::translate(
                       "TrendWindow",
                       ". A tracked shop's ranks before it was tracked come from the first %1 kept then")
                       .arg(RankStore::kKeptRanks);
    if (!m_storeNote.isEmpty())
        summary += QCoreApplication::translate("TrendWindow", ". ") + m_storeNote;
    m_summary->setText(summary);
}

void TrendWindow::tableMenu(const QPoint &at) {
    // The position is in the viewport's coordinates, as is the mapping to the screen below. Under
    // the last row rowAt() gives -1 and there is no item, so the id stays empty and no menu opens.
    const QTableWidgetItem *item = m_table->item(m_table->rowAt(at.y()), 0);
    m_menuNote = item ? item->data(Qt::UserRole).toString() : QString();
    if (m_menuNote.isEmpty())
        return;
    // popup() returns at once, before anything is chosen, so the id has to live in a member and
    // not in a local variable.
    m_tableMenu->popup(m_table->viewport()->mapToGlobal(at));
}

void TrendWindow::saveWorkbook(const QString &path) {
    WorkbookRequest request;
    // The workbook is made from the store for the check chosen now, not from the trend on screen,
    // so it needs no loaded trend as saveCsv() does.
    request.checks = {m_current};
    m_stores.writeWorkbook(path, request, this, [this, path](const Done &written) {
        if (!written)
            message(
                QCoreApplication::translate("TrendWindow", "Cannot export Excel: %1").arg(written.reason()));
        // Sent for success and failure alike; an empty reason means the file was written.
        emit workbookSaved(path, written ? QString() : written.reason());
    });
}

void TrendWindow::addNote() {
    const QString group = m_group;
    std::optional<Note> note;
    if (m_options.askNote) {
        note = m_options.askNote(m_current, group);
    } else {
        NoteDialog dialog(m_current, group, this);
        if (dialog.exec() == QDialog::Accepted)
            note = dialog.note();
    }
    // Empty when the dialog was cancelled or the hook gave no note: nothing is stored and nothing
    // is reported.
    if (!note)
        return;
    m_stores.addNote(*note, this, [this](const Done &done) { noteDone(done); });
}

void TrendWindow::removeNote(const QString &id) {
    if (id.isEmpty())
        return;
    m_stores.removeNote(id, this, [this](const Done &done) { noteDone(done); });
}

// The common end of adding and removing. It reloads after a failure too, so the window shows what
// the store really holds.
void TrendWindow::noteDone(const Done &done) {
    if (!done)
        message(done.reason());
    emit notesChanged(done ? QString() : done.reason());
    reload();
}

bool TrendWindow::savePicture(const QString &path) {
    // Takes the chart as it is on screen, so the picture has the present size of the view. The
    // format is named in the call and does not depend on the ending of the path.
    const QPixmap picture = m_view->grab();
    if (!picture.save(path, "PNG")) {
        message(QCoreApplication::translate("TrendWindow", "Cannot save the picture \"%1\"")
                    .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool TrendWindow::saveCsv(const QString &path) {
    // The button works from the moment the window opens, but there is nothing to write until the
    // first answer has come.
    if (!m_trend) {
        message(QCoreApplication::translate("TrendWindow",
                                            "The rank trend is still being read; export it in a moment."));
        return false;
    }
    // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + TrendText(*m_trend, OutputFormat::Csv, true).toUtf8();
    if (Done saved = SaveWhole(path, bytes); !saved) {
        message(QCoreApplication::translate("TrendWindow", "Cannot save \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), saved.reason()));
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

// Gives an empty string when the user cancels, which the buttons take as "do nothing". The hook,
// when set, answers in place of the file dialog.
QString TrendWindow::askSave(const QString &caption, const QString &name, const QString &filter) {
    if (m_options.saveFileName)
        return m_options.saveFileName(caption, name, filter);
    return QFileDialog::getSaveFileName(this, caption, QDir::home().filePath(name), filter);
}

} // namespace shoprank
