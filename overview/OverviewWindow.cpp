// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewWindow.h"

#include "base/SafeSave.h"
#include "core/ChangeWords.h"
#include "core/CheckFile.h"
#include "core/ListRun.h"
#include "core/StoreDoor.h"
#include "core/StoreWorkbook.h"
#include "core/Tracker.h"
#include "gui/ElidedLabel.h"
#include "gui/WindowFont.h"
#include "overview/OverviewDelegate.h"
#include "trend/OpenTrend.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace shoprank {

using namespace Qt::StringLiterals;

namespace {

// Shows the list of checks with their recent ranks, and lets a person run, filter, edit, import
// and export it. Rows go from the store into m_model, through the filter m_rows into the view;
// what is run or exported is taken from m_rows, so the filters narrow it. Edits go to the store
// first and then through reload(), which reads the whole list again, while a finished check
// rereads just its own row. The buttons and progress line follow the signals of the tracker's list
// run. A timer notices changes made to the store from elsewhere.
const QString kWindowName = QStringLiteral("overview");
// How many searches of a check are read for its row. It equals OverviewDelegate::kSlots, the room
// a sparkline has; raise both together, or the extra searches are read with no slot to go to.
constexpr int kRecent = 30;

// Gives the widget an object name by which it can be found, and returns it as its own type, so
// that making, naming and keeping it fit in one expression without a cast.
template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The three texts go in with one call of arg, which replaces all places in one pass: a keyword
// that itself contains "%2" stays as typed. Chained calls would put the mode into it.
QString checkName(const Check &check) {
    return QCoreApplication::translate("OverviewWindow", "“%1” (%2, %3)")
        .arg(check.keyword(), CheckModeText(check), check.seller());
}

} // namespace

// The order matters: the filter gets its source before the view is built on it, the controls exist
// before reload() fills them, and the run's signals are connected before its present state is
// shown. A run may already be going when the window opens, hence showRunning with what the run
// says rather than false.
OverviewWindow::OverviewWindow(Tracker &tracker, OverviewWindowOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_tracker(tracker), m_options(std::move(options)),
      m_state(tracker.files().windows) {
    setObjectName(QStringLiteral("overviewWindow"));
    setWindowTitle(QCoreApplication::translate("OverviewWindow", "My keywords"));
    PrepareWindows();
    setFont(WindowFont());
    m_rows.setSourceModel(&m_model);
    buildControls();
    // With no geometry kept, or one that Qt cannot restore, the window gets a default size.
    if (const QByteArray kept = m_state.geometry(kWindowName); kept.isEmpty() || !restoreGeometry(kept))
        resize(1060, 640);
    connectRun();
    reload();
    showRunning(m_tracker.listRun().running());
    m_watch = new QTimer(this);
    m_watch->setInterval(2000);
    // Every two seconds the store is asked for its count of changes from outside. With 7 seen and
    // 8 read, reload() runs and itself records the 8. The first number read is only remembered, as
    // there is nothing yet to compare it with. A hidden window waits, and so does one with a run
    // going, whose rows are refreshed one by one anyway.
    connect(m_watch, &QTimer::timeout, this, [this] {
        RankStore *store = m_tracker.store();
        if (!isVisible() || !store || m_tracker.listRun().running())
            return;
        const std::optional<qint64> version = store->outsideChanges();
        if (version && m_seenVersion && *version != *m_seenVersion)
            reload();
        else
            m_seenVersion = version;
    });
    m_watch->start();
}

OverviewWindow::~OverviewWindow() = default;

// Makes the widgets, connects them and lays them out, in that order. Several slots end in
// showCounts(), which touches labels made further down, so no signal connected here may fire
// before the function ends. The list and the group and shop boxes stay empty until reload().
void OverviewWindow::buildControls() {
    m_runAll =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Check all"), this), "runAll");
    m_runTroubled =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Check the failed again"), this),
              "runTroubled");
    m_runTroubled->setToolTip(QCoreApplication::translate(
        "OverviewWindow", "Check again the keywords that failed or could not tell last time"));
    m_stop = named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Stop"), this), "stopRun");
    auto *import =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Import…"), this), "importList");
    import->setToolTip(QCoreApplication::translate(
        "OverviewWindow",
        "Reads a list file: one keyword<Tab>nick a line, and <Tab>popular for popular items"));
    auto *exportButton =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Export…"), this), "exportList");
    exportButton->setToolTip(QCoreApplication::translate(
        "OverviewWindow", "Saves the keywords shown as a list file, or as CSV (Excel, WPS)"));
    connect(m_runAll, &QPushButton::clicked, this, &OverviewWindow::runChecks);
    connect(m_runTroubled, &QPushButton::clicked, this, &OverviewWindow::runTroubled);
    connect(m_stop, &QPushButton::clicked, this, &OverviewWindow::stopRun);
    auto *workbook =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Export Excel…"), this),
              "exportWorkbook");
    workbook->setToolTip(QCoreApplication::translate(
        "OverviewWindow", "Saves the keywords shown as an Excel workbook: the overview, every search, the "
                          "notes and a chart per keyword"));
    auto *schedule =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Schedule…"), this), "schedule");
    schedule->setToolTip(QCoreApplication::translate(
        "OverviewWindow", "Checks every keyword by itself every day at set times, or every few hours"));
    auto *alerts =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Alerts…"), this), "alerts");
    alerts->setToolTip(QCoreApplication::translate(
        "OverviewWindow", "When a rank changes, a message to a DingTalk or WeCom group or the desktop"));
    auto *session = named(
        new QPushButton(QCoreApplication::translate("OverviewWindow", "Sign in to the marketplace…"), this),
        "session");
    session->setToolTip(QCoreApplication::translate(
        "OverviewWindow",
        "The marketplace answers searches to signed-in visitors: sign in by scanning its code "
        "with the phone, and see whether you are signed in"));
    connect(session, &QPushButton::clicked, this, &OverviewWindow::openSession);
    connect(import, &QPushButton::clicked, this, &OverviewWindow::importList);
    connect(exportButton, &QPushButton::clicked, this, &OverviewWindow::exportList);
    connect(workbook, &QPushButton::clicked, this, &OverviewWindow::exportWorkbook);
    connect(schedule, &QPushButton::clicked, this, &OverviewWindow::scheduleRequested);
    connect(alerts, &QPushButton::clicked, this, &OverviewWindow::alertsRequested);

    // The list's line and the shops' line wrap rather than being cut: on a small screen they take two lines.
    m_counts = named(new QLabel(this), "counts");
    m_counts->setWordWrap(true);
    m_visibilitySpark = named(new QLabel(this), "visibilitySpark");
    m_groupFilter = named(new QComboBox(this), "groupFilter");
    m_groupFilter->setMinimumContentsLength(8);
    m_groupFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // "All" carries no data and so means no filter. "No group" carries an empty string, which is
    // valid data and does filter: the test has to be isValid(), not whether the text is empty.
    connect(m_groupFilter, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant group = m_groupFilter->currentData();
        m_rows.setGroup(group.isValid() ? std::optional<QString>(group.toString()) : std::nullopt);
        showCounts();
    });
    m_sellerFilter = named(new QComboBox(this), "sellerFilter");
    m_sellerFilter->setMinimumContentsLength(8);
    m_sellerFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_sellerFilter, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant seller = m_sellerFilter->currentData();
        m_rows.setSeller(seller.isValid() ? std::optional<QString>(seller.toString()) : std::nullopt);
        showCounts();
    });
    m_deviceFilter = named(new QComboBox(this), "deviceFilter");
    m_deviceFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_deviceFilter->setMinimumContentsLength(4);
    // The devices are added before the signal is connected. Adding the first item makes it
    // current, and the slot would then call showCounts() while m_shopCounts and m_emptyHint do not
    // exist yet.
    m_deviceFilter->addItem(QCoreApplication::translate("OverviewWindow", "All"));
    for (const Device device : {Device::Computer, Device::Phone})
        m_deviceFilter->addItem(DeviceText(device), int(device));
    connect(m_deviceFilter, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant device = m_deviceFilter->currentData();
        m_rows.setDevice(device.isValid() ? std::optional<Device>(Device(device.toInt())) : std::nullopt);
        showCounts();
    });
    m_shopCounts = named(new QLabel(this), "shopCounts");
    m_shopCounts->setWordWrap(true);
    m_emptyHint = named(new QLabel(QCoreApplication::translate(
                                       "OverviewWindow",
                                       "No keyword yet: type a keyword and your shop's nick below and click "
                                       "Add, or bring a list with Import…"),
                                   this),
                        "emptyHint");
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setStyleSheet(u"color:#555555; padding:6px;"_s);
    m_textFilter = named(new QLineEdit(this), "textFilter");
    m_textFilter->setPlaceholderText(QCoreApplication::translate("OverviewWindow", "Keyword, nick or group"));
    // Enabling the button is what creates the action looked for next. It is found by the name Qt
    // gives it internally; if no action has that name, the button works on with Qt's own texts.
    m_textFilter->setClearButtonEnabled(true);
    // The clear button says what it does, to a screen reader as on hover.
    for (QAction *action : m_textFilter->actions())
        if (action->objectName() == u"_q_qlineeditclearaction") {
            action->setText(QCoreApplication::translate("OverviewWindow", "Clear the filter"));
            action->setToolTip(action->text());
        }
    connect(m_textFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_rows.setText(text);
        showCounts();
    });

    m_view = named(new QTreeView(this), "checks");
    m_view->setAccessibleName(QCoreApplication::translate("OverviewWindow", "My keywords"));
    // The view makes its selection model here, so the connection to selectionModel() further down
    // has to come after this line.
    m_view->setModel(&m_rows);
    // The view does not take ownership of a delegate, so it is given as the parent, which deletes
    // it.
    m_view->setItemDelegate(new OverviewDelegate(m_view));
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click opens the trend; without this it would also fold the tracked shops' rows
    // under a check.
    m_view->setExpandsOnDoubleClick(false);
    m_view->setAllColumnsShowFocus(true);
    // The list's own order until a column is clicked.
    m_view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the -1 above has to be set
    // first.
    m_view->setSortingEnabled(true);
    m_view->header()->setSectionsMovable(false);
    m_view->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The keyword takes what room there is; the sparkline has room for every search it draws.
    const int widths[OverviewModel::ColumnCount] = {150, 110, 70,  40,  80,
                                                    80,  60,  130, 120, OverviewDelegate::kSparkWidth};
    // A column added to the model without a width in the list above would get 0 here and not be
    // seen. The last width is 30 × 5 + 8 = 158 pixels.
    for (int c = 0; c < OverviewModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c]);
    // The spare room goes to the keyword; a stretched last column would take its share and draw
    // the sparkline wider than it needs.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(OverviewModel::Keyword, QHeaderView::Stretch);
    connect(m_view, &QTreeView::doubleClicked, this, &OverviewWindow::openTrend);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OverviewWindow::selectionChanged);
    // A reload clears the selection without a word (QItemSelectionModel::reset): the buttons follow.
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &OverviewWindow::selectionChanged);
    // What is selected is what 查询所选 runs: it looks selected also while the list has no focus.
    QPalette palette = m_view->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    m_view->setPalette(palette);
    auto *menu = named(new QMenu(m_view), "checksMenu");
    // The trend is that of the current row alone, while the other two entries work on the whole
    // selection.
    menu->addAction(QCoreApplication::translate("OverviewWindow", "Rank trend"), this,
                    [this] { openTrend(m_view->currentIndex()); })
        ->setObjectName(QStringLiteral("menuTrend"));
    menu->addAction(QCoreApplication::translate("OverviewWindow", "Check the selected"), this,
                    &OverviewWindow::runChecks)
        ->setObjectName(QStringLiteral("menuRun"));
    menu->addAction(QCoreApplication::translate("OverviewWindow", "Remove from the list"), this,
                    &OverviewWindow::removeChecks)
        ->setObjectName(QStringLiteral("menuRemove"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_view->viewport()->mapToGlobal(at)); });
    auto *removeKey = new QAction(m_view);
    removeKey->setShortcut(QKeySequence::Delete);
    // Delete removes checks only while the list itself has the focus. With a wider context it
    // would also be taken from the text boxes, where it has to delete characters.
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    connect(removeKey, &QAction::triggered, this, &OverviewWindow::removeChecks);
    m_view->addAction(removeKey);

    m_progress = named(new ElidedLabel(this), "progress");

    m_keyword = named(new QLineEdit(this), "keyword");
    m_nick = named(new QLineEdit(this), "nick");
    m_nick->setPlaceholderText(QCoreApplication::translate("OverviewWindow", "Shop nick, or an item's link"));
    m_nick->setToolTip(QCoreApplication::translate(
        "OverviewWindow",
        "A shop's nick follows all its items; an item's link (item.htm?id=…) follows that one "
        "item, whatever its title or shop becomes"));
    m_popular =
        named(new QCheckBox(QCoreApplication::translate("OverviewWindow", "Popular items"), this), "popular");
    m_phone = named(new QCheckBox(QCoreApplication::translate("OverviewWindow", "Phone"), this), "phone");
    m_phone->setToolTip(QCoreApplication::translate(
        "OverviewWindow",
        "Check the rank the marketplace's phone buyers see (无线端); add the keyword once for "
        "each device to see both ranks side by side"));
    m_group = named(new QComboBox(this), "group");
    // Editable, so that a new group can be made by typing its name. It also gives the box its own
    // text field, which the labelling below names for screen readers, so this has to come before
    // that.
    m_group->setEditable(true);
    m_group->setMinimumContentsLength(8);
    // Return does not add the typed name to the list: refreshGroups() fills it with the groups
    // that checks are really in.
    m_group->setInsertPolicy(QComboBox::NoInsert);
    auto *add =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Add"), this), "addCheck");
    m_save =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Change"), this), "saveCheck");
    m_save->setToolTip(
        QCoreApplication::translate("OverviewWindow", "Saves the boxes above into the selected keyword"));
    m_remove =
        named(new QPushButton(QCoreApplication::translate("OverviewWindow", "Remove"), this), "removeChecks");
    connect(add, &QPushButton::clicked, this, &OverviewWindow::addCheck);
    connect(m_save, &QPushButton::clicked, this, &OverviewWindow::saveCheck);
    connect(m_remove, &QPushButton::clicked, this, &OverviewWindow::removeChecks);
    // Return in either box adds a check, also when a row is selected and its values stand in the
    // boxes; changing that row takes the Change button.
    for (QLineEdit *box : {m_keyword, m_nick})
        connect(box, &QLineEdit::returnPressed, this, &OverviewWindow::addCheck);

    auto *top = new QHBoxLayout;
    top->addWidget(m_runAll);
    top->addWidget(m_runTroubled);
    top->addWidget(m_stop);
    top->addSpacing(12);
    top->addWidget(m_progress, 1);
    top->addWidget(import);
    top->addWidget(exportButton);
    top->addWidget(workbook);
    top->addSpacing(12);
    top->addWidget(schedule);
    top->addWidget(alerts);
    top->addWidget(session);
    auto *summary = new QHBoxLayout;
    summary->addWidget(m_counts, 1);
    summary->addWidget(m_visibilitySpark);
    auto *filters = new QHBoxLayout;
    filters->addStretch(1);
    // Each box is named by its label, for a screen reader too (the label is its buddy), never by its value.
    const auto labelled = [this](QBoxLayout *row, const char *label, QWidget *box, const char *name,
                                 int stretch = 0) {
        // The text is translated here, from a variable, which the tool that collects strings for
        // translation cannot see. The callers therefore mark their literals with
        // QT_TRANSLATE_NOOP, in the same context; a bare literal would stay in English.
        auto *text = new QLabel(QCoreApplication::translate("OverviewWindow", label), this);
        text->setBuddy(box);
        box->setAccessibleName(QCoreApplication::translate("OverviewWindow", name));
        // An editable box's own text field, where the focus goes, is named alike.
        if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(box->accessibleName());
        row->addWidget(text);
        row->addWidget(box, stretch);
    };
    labelled(filters, QT_TRANSLATE_NOOP("OverviewWindow", "Group:"), m_groupFilter,
             QT_TRANSLATE_NOOP("OverviewWindow", "Show the group"));
    labelled(filters, QT_TRANSLATE_NOOP("OverviewWindow", "Shop:"), m_sellerFilter,
             QT_TRANSLATE_NOOP("OverviewWindow", "Show the shop"));
    labelled(filters, QT_TRANSLATE_NOOP("OverviewWindow", "Device:"), m_deviceFilter,
             QT_TRANSLATE_NOOP("OverviewWindow", "Show the device"));
    labelled(filters, QT_TRANSLATE_NOOP("OverviewWindow", "Filter:"), m_textFilter,
             QT_TRANSLATE_NOOP("OverviewWindow", "Filter the keywords"));
    auto *edit = new QHBoxLayout;
    labelled(edit, QT_TRANSLATE_NOOP("OverviewWindow", "Keyword:"), m_keyword,
             QT_TRANSLATE_NOOP("OverviewWindow", "Keyword"), 2);
    labelled(edit, QT_TRANSLATE_NOOP("OverviewWindow", "Nick:"), m_nick,
             QT_TRANSLATE_NOOP("OverviewWindow", "Nick"), 1);
    edit->addWidget(m_popular);
    edit->addWidget(m_phone);
    labelled(edit, QT_TRANSLATE_NOOP("OverviewWindow", "Group:"), m_group,
             QT_TRANSLATE_NOOP("OverviewWindow", "Group"), 1);
    edit->addWidget(add);
    edit->addWidget(m_save);
    edit->addWidget(m_remove);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(summary);
    layout->addLayout(filters);
    layout->addWidget(m_shopCounts);
    layout->addWidget(m_emptyHint);
    layout->addWidget(m_view, 1);
    layout->addLayout(edit);
    // Sets the buttons for an empty selection. It uses the view, the buttons and the edit boxes,
    // so it comes last.
    selectionChanged();
}

// The window follows the run through these signals and not through its own clicks, so a run that
// something else starts on the same tracker is shown as well. The keyword and count kept at the
// start of a check serve the page reports that follow, which carry only numbers.
void OverviewWindow::connectRun() {
    ListRun &run = m_tracker.listRun();
    connect(&run, &ListRun::checkStarted, this, [this](int index, int count, const ListedCheck &check) {
        // Index 0 is the start of a new run: the marks of checks that an earlier, cut-short run
        // did not reach are cleared once.
        if (index == 0)
            m_model.setNotReached({}, {});
        m_runIndex = index;
        m_runCount = count;
        m_runKeyword = check.check.keyword();
        m_model.setRunning(check.id);
        m_progress->setText(ListProgressText(index, count, m_runKeyword, 0, 0));
        showRunning(true);
    });
    connect(&run, &ListRun::fetching, this, [this](int index, int page, int total) {
        m_progress->setText(ListProgressText(index, m_runCount, m_runKeyword, page, total));
    });
    // The result handed over is not used. The row is read again from the store, so it shows what
    // was really kept, with the change and the sparkline worked out there.
    connect(&run, &ListRun::checkFinished, this, [this](int, const ListedCheck &check, const CheckResult &) {
        m_model.setRunning(std::nullopt);
        refreshRow(check.id);
    });
    // What the history or the database could not keep is said once a run.
    connect(&run, &ListRun::warning, this, [this](const QString &text) {
        // message() may open a modal box, and a store that fails would bring one for check after
        // check. The flag is cleared by runChecks() and runTroubled() before they start a run.
        if (!m_runWarned) {
            m_runWarned = true;
            message(text);
        }
    });
    connect(&run, &ListRun::finished, this, &OverviewWindow::runEnded);
    // A layout from the feed mends the pages the run could not read: the failed checks are offered again.
    connect(&run, &ListRun::layoutUpdated, this, [this](int version) { m_layoutUpdated = version; });
}

// Reads the whole list again and brings rows, filter boxes and counts in line with it. The model
// is reset, which drops the selection and makes pointers into it invalid; callers that want a row
// selected find it again by its id afterwards.
void OverviewWindow::reload() {
    Result<std::vector<CheckOverview>> overviews = m_tracker.stores().overview(kRecent);
    if (!overviews) {
        m_storeProblem =
            QCoreApplication::translate("OverviewWindow", "The list of keywords cannot be read: %1")
                .arg(overviews.reason());
        // Old rows are not left standing when the list cannot be read. The counts line then gives
        // the reason, and m_seenVersion stays as it was, so a difference the timer saw brings
        // another try at its next tick.
        m_model.setOverviews({});
        showCounts();
        return;
    }
    m_storeProblem.clear();
    // What is read now counts as seen: only a later change elsewhere reads it again.
    if (RankStore *store = m_tracker.store())
        m_seenVersion = store->outsideChanges();
    // Notes that cannot be read do not hold up the list: it is shown without them.
    m_model.setOverviews(std::move(*overviews), m_tracker.stores().localNotes().valueOr({}));
    m_view->expandAll();
    // The groups are collected from the model, so it is filled first. The counts come last, since
    // refreshGroups() may drop a filter whose group or shop is gone, which changes the rows shown.
    refreshGroups();
    showCounts();
}

// Updates one row in place, so the selection and the other rows stay as they are, unlike with
// reload(). If the read fails or the check is no longer listed, the row is left alone and only the
// counts are worked out again.
void OverviewWindow::refreshRow(qint64 id) {
    // The row as the database now has it: this search, its change, its place in the sparkline.
    if (auto one = m_tracker.stores().overview(kRecent, std::vector<qint64>{id}); one && !one->empty()) {
        m_model.update(one->front());
        // The row's tracked shops are shown beneath it. A row hidden by the filter maps to an
        // invalid index, for which expand does nothing.
        m_view->expand(m_rows.mapFromSource(m_model.indexOf(id)));
    }
    showCounts();
}

// Refreshes the row of a check that has been searched, found by comparing the check itself since
// no id is at hand. A check that is not in the list changes nothing.
void OverviewWindow::searched(const Check &check) {
    for (const CheckOverview &o : m_model.overviews())
        if (o.listed.check == check) {
            // The refresh changes the rows this loop walks over, so the function leaves straight
            // after it.
            refreshRow(o.listed.id);
            return;
        }
}

// Counts, visibility and shops are worked out from the rows the filters let through, so this has
// to be called after a change of filter as well as of data. A problem with the store takes the
// place of the whole line, notes included.
void OverviewWindow::showCounts() {
    const QString visibility = VisibilityLine(m_rows.shown());
    m_counts->setText(m_storeProblem.isEmpty()
                          ? CountsLine(m_rows.counts()) +
                                (visibility.isEmpty() ? QString() : u" · "_s + visibility) +
                                (m_layoutNote.isEmpty() ? QString() : u" · "_s + m_layoutNote)
                          : m_storeProblem);
    m_counts->setToolTip(QCoreApplication::translate(
        "OverviewWindow",
        "Visibility: 0 to 100 from each keyword's best rank, 100 × 0.95^(rank − 1) (curve 1): "
        "rank 1 is 100, rank 10 is 63, rank 40 is 14; not found in the pages searched is 0. "
        "The list's score is the mean of its keywords'."));
    showVisibilitySpark(VisibilityAlong(m_rows.shown()));
    const QString shops = ShopCountsLine(m_rows.shown());
    m_shopCounts->setText(shops);
    m_shopCounts->setVisible(!shops.isEmpty());
    // Goes by the whole list, not by the rows shown: a filter that matches nothing must not claim
    // that there is no keyword yet.
    m_emptyHint->setVisible(m_storeProblem.isEmpty() && m_model.overviews().empty());
}

// Draws the scores as a small line from left to right in the order given. With fewer than two
// there is no line to draw, and the division by size − 1 below would be by zero for a single
// score, so the label is hidden instead.
void OverviewWindow::showVisibilitySpark(const std::vector<int> &along) {
    m_visibilitySpark->setVisible(along.size() >= 2);
    if (along.size() < 2)
        return;
    // 0 at the bottom, 100 at the top, the last score a dot.
    const qreal ratio = devicePixelRatioF();
    const QSize size(120, 20);
    // The picture has the screen's real pixels, 240 × 40 at a ratio of 2, while the painter goes
    // on counting in 120 × 20. Without the ratio the line would look blurred on a dense screen.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves a margin so that the line and the dot are not cut at the edges. Three scores lie at x
    // = 2, 59 and 116; a score of 0 is at y = 18, 50 at 10 and 100 at 2, since y grows downwards.
    const auto at = [&](std::size_t i) {
        return QPointF(2 + qreal(i) * (size.width() - 6) / qreal(along.size() - 1),
                       size.height() - 2 - along[i] * (size.height() - 4) / 100.0);
    };
    QPolygonF line;
    for (std::size_t i = 0; i < along.size(); ++i)
        line << at(i);
    const QColor colour(0x1f, 0x6f, 0xb4);
    painter.setPen(QPen(colour, 1.5));
    painter.drawPolyline(line);
    painter.setBrush(colour);
    painter.drawEllipse(at(along.size() - 1), 2.5, 2.5);
    // Painting ends before the label takes its copy of the picture.
    painter.end();
    m_visibilitySpark->setPixmap(picture);
    QStringList scores;
    for (const int score : along)
        scores << QString::number(score);
    m_visibilitySpark->setToolTip(QCoreApplication::translate("OverviewWindow",
                                                              "Visibility over the last %n search(es): %1",
                                                              nullptr, int(along.size()))
                                      .arg(scores.join(u" → ")));
}

// Rebuilds the group and shop boxes from the model while keeping what was chosen and typed. The
// choice is remembered as item data and not as an index, because a new group can shift the
// positions. std::set and std::map give the entries without duplicates and in a steady order.
void OverviewWindow::refreshGroups() {
    std::set<QString> names;
    bool ungrouped = false;
    for (const CheckOverview &o : m_model.overviews()) {
        if (o.listed.group.isEmpty())
            ungrouped = true;
        else
            names.insert(o.listed.group);
    }
    // Both are read before the boxes are cleared, which would lose them.
    const QVariant shown = m_groupFilter->currentData();
    const QString typed = m_group->currentText();
    // Clearing and filling would otherwise fire the filter's slot several times, with choices
    // nobody made.
    const QSignalBlocker quiet(m_groupFilter);
    m_groupFilter->clear();
    m_group->clear();
    m_groupFilter->addItem(QCoreApplication::translate("OverviewWindow", "All"));
    m_group->addItem(QString());
    for (const QString &name : names) {
        m_groupFilter->addItem(name, name);
        m_group->addItem(name);
    }
    // Offered only when some check has no group. Its data is an empty string, to tell it from
    // "All", which has none.
    if (ungrouped)
        m_groupFilter->addItem(QCoreApplication::translate("OverviewWindow", "No group"), QStringLiteral(""));
    std::map<QString, QString> sellers; // the stored seller, and how a person reads it (an item by its title)
    // emplace keeps the first entry for a seller, so a shop with several checks appears once. The
    // order is that of the stored seller, not of the text shown.
    for (const CheckOverview &o : m_model.overviews())
        sellers.emplace(o.listed.check.seller(), TargetText(o.listed.check.seller(), o.latestTitle));
    const QVariant shownSeller = m_sellerFilter->currentData();
    {
        const QSignalBlocker quietSellers(m_sellerFilter);
        m_sellerFilter->clear();
        m_sellerFilter->addItem(QCoreApplication::translate("OverviewWindow", "All"));
        // Within this loop "shown" is the seller's text, not the group remembered above.
        for (const auto &[seller, shown] : sellers)
            m_sellerFilter->addItem(shown, seller);
        const int sellerAt = shownSeller.isValid() ? m_sellerFilter->findData(shownSeller) : 0;
        m_sellerFilter->setCurrentIndex(std::max(sellerAt, 0));
        // The chosen shop is gone from the list and the box now says "All". Its signal is blocked,
        // so the filter has to be told directly, or it would go on hiding rows for a shop that can
        // no longer be picked.
        if (sellerAt < 0)
            m_rows.setSeller(std::nullopt);
    }
    const int at = shown.isValid() ? m_groupFilter->findData(shown) : 0;
    m_groupFilter->setCurrentIndex(std::max(at, 0));
    // The same for the group: findData gives -1 when the last check of the chosen group was moved
    // or removed.
    if (at < 0)
        m_rows.setGroup(std::nullopt);
    // Puts back what was being typed in the edit row, which also may be a group that no check is
    // in yet.
    m_group->setCurrentText(typed);
}

// Keeps the buttons in step with the selection: the first one changes between all and, say, "Check
// the selected (3)". The edit boxes are filled only for exactly one check. With none or several
// they keep their contents, so a half-typed keyword is not lost when the selection is cleared.
void OverviewWindow::selectionChanged() {
    const std::size_t selected = selectedChecks().size();
    m_runAll->setText(
        selected > 0 ? QCoreApplication::translate("OverviewWindow", "Check the selected (%1)").arg(selected)
                     : QCoreApplication::translate("OverviewWindow", "Check all"));
    // Several rows: 修改 sets their group, from the group box.
    m_save->setEnabled(selected > 0);
    m_remove->setEnabled(selected > 0);
    // The check selected in the boxes, to be changed and saved, or taken as the start of a new one.
    if (selected == 1) {
        const ListedCheck one = selectedChecks().front();
        m_keyword->setText(one.check.keyword());
        m_nick->setText(one.check.seller());
        m_popular->setChecked(one.check.popular());
        m_phone->setChecked(one.check.onPhone());
        m_group->setCurrentText(one.group);
    }
}

// Gives the checks selected, each once. They are copies, because callers go on using them after
// reload() has replaced the model's rows.
std::vector<ListedCheck> OverviewWindow::selectedChecks() const {
    std::vector<ListedCheck> checks;
    std::set<qint64> seen;
    for (const QModelIndex &row : m_view->selectionModel()->selectedRows()) {
        const QModelIndex source = m_rows.mapToSource(row);
        // A tracked shop's row stands for nothing to run or change.
        if (source.parent().isValid())
            continue;
        if (const CheckOverview *o = m_model.overviewAt(source); o && seen.insert(o->listed.id).second)
            checks.push_back(o->listed);
    }
    // In the order shown.
    std::vector<ListedCheck> ordered;
    // The selection model lists rows in the order of its own ranges. Walking the rows shown puts
    // them in the order on the screen, which is then the order they are handed to a run.
    for (const CheckOverview *o : m_rows.shown())
        if (seen.count(o->listed.id) > 0)
            ordered.push_back(o->listed);
    return ordered;
}

// Runs the selected checks, or with none selected all those shown, so a filter narrows a run too.
void OverviewWindow::runChecks() {
    std::vector<ListedCheck> checks = selectedChecks();
    if (checks.empty())
        for (const CheckOverview *o : m_rows.shown())
            checks.push_back(o->listed);
    // Cleared before the start, so that a warning of the new run is shown even if one of the last
    // run was.
    m_runWarned = false;
    if (Done started = m_tracker.listRun().start(std::move(checks)); !started)
        message(started.reason());
}

// Goes through all the rows shown and ignores the selection, unlike runChecks(). Failed checks
// that a filter hides are left out.
void OverviewWindow::runTroubled() {
    std::vector<ListedCheck> checks;
    for (const CheckOverview *o : m_rows.shown())
        if (NeedsAnotherLook(*o))
            checks.push_back(o->listed);
    if (checks.empty()) {
        message(QCoreApplication::translate("OverviewWindow", "No keyword failed or could not tell."));
        return;
    }
    m_runWarned = false;
    if (Done started = m_tracker.listRun().start(std::move(checks)); !started)
        message(started.reason());
}

// Only asks the run to stop. The buttons change back in runEnded(), when the run says it has
// finished.
void OverviewWindow::stopRun() {
    m_tracker.listRun().stop();
}

// Brings the window back to rest: no running row, a closing line, at most one note, and marks on
// the checks that were not reached. The note is chosen by overwriting, so the last case that
// applies wins: a new layout over a verification to solve, and that over the news of the run
// itself.
void OverviewWindow::runEnded(bool stopped) {
    const ListRun &run = m_tracker.listRun();
    m_model.setRunning(std::nullopt);
    m_progress->setText(
        ListEndText(int(run.results().size()), int(run.checks().size()), stopped, run.endedBy()));
    // The layout feed's news goes on the wide line under the buttons, said once: the run that first read
    // with a new layout, or a new layout that came when the run had ended.
    m_layoutNote.clear();
    m_runTroubled->setDefault(false);
    if (run.layoutNews())
        m_layoutNote = LayoutNewsText(*run.layoutNews());
    // A verification is a person's job: where to solve it.
    if (run.endedBy() == SearchEnd::Blocked && !m_tracker.verificationAddress().isEmpty())
        m_layoutNote =
            QCoreApplication::translate("Overview", "to search again now, solve the verification "
                                                    "yourself: 登录淘宝… → Open the verification page");
    if (m_layoutUpdated) {
        m_layoutNote =
            QCoreApplication::translate("Overview", "%1: Check the failed again reads them with it")
                .arg(LayoutNewsText(*m_layoutUpdated));
        m_runTroubled->setDefault(true);
        m_runTroubled->setFocus();
        m_layoutUpdated.reset();
    }
    // The note stands on the counts line, so this waits until the note is settled.
    showCounts();
    // The checks a run cut short by the marketplace did not reach say so, and why, rather than keep their
    // old results in silence. (After Stop the person knows.)
    QList<qint64> notReached;
    // Results are taken to be in the order of the checks, so the first index without one is where
    // the run was cut. With 10 checks and 4 results, the checks at 4 to 9 are marked. When
    // endedBy() is empty the list stays empty, and setting it clears older marks.
    if (run.endedBy())
        for (std::size_t i = run.results().size(); i < run.checks().size(); ++i)
            notReached << run.checks()[i].id;
    m_model.setNotReached(notReached,
                          run.endedBy() ? StatusText(StatusOf(*run.endedBy(), false, false)) : QString());
    showRunning(false);
}

// Starting and stopping are never enabled together, so these buttons cannot start a second run
// while one is going.
void OverviewWindow::showRunning(bool running) {
    m_runAll->setEnabled(!running);
    m_runTroubled->setEnabled(!running);
    m_stop->setEnabled(running);
}

// Makes a check from the edit boxes. When it is not valid the person is told here, so callers
// simply return on an empty result. The group is not part of a check and is read separately by
// those who save it.
std::optional<Check> OverviewWindow::checkInBoxes() {
    const Check check(Keyword(m_keyword->text().trimmed()), Check::SellerFromInput(m_nick->text()),
                      ModeOf(m_popular->isChecked()),
                      m_phone->isChecked() ? Device::Phone : Device::Computer);
    if (Done valid = CheckProblem(check); !valid) {
        message(QCoreApplication::translate("OverviewWindow", "This keyword cannot be saved: %1.")
                    .arg(valid.reason()));
        return std::nullopt;
    }
    return check;
}

// Looks through the whole list, so a duplicate is found even when a filter hides it. The pointer
// goes into the model's own list and is good only until the next reload.
const CheckOverview *OverviewWindow::listed(const Check &check) const {
    for (const CheckOverview &o : m_model.overviews())
        if (o.listed.check == check)
            return &o;
    return nullptr;
}

// Selects a check's row alone and scrolls to it. An id that is not listed, or whose row the filter
// hides, gives no valid index, and the selection is left as it is. Selecting also fills the edit
// boxes, through selectionChanged().
void OverviewWindow::select(qint64 id) {
    const QModelIndex row = m_rows.mapFromSource(m_model.indexOf(id));
    if (!row.isValid())
        return;
    m_view->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->setCurrentIndex(row);
    m_view->scrollTo(row);
}

// A check already listed is not added twice; its row is selected instead. Otherwise it is stored
// with the trimmed group, and the list is read again before the new row is looked up by the id the
// store gave.
void OverviewWindow::addCheck() {
    const std::optional<Check> check = checkInBoxes();
    if (!check)
        return;
    if (const CheckOverview *there = listed(*check)) {
        message(QCoreApplication::translate("OverviewWindow", "%1 is in the list already.")
                    .arg(checkName(*check)));
        select(there->listed.id);
        return;
    }
    RankStore *store = m_tracker.store();
    if (!store) {
        message(m_storeProblem);
        return;
    }
    const Result<qint64> id = store->checkList().addCheck(*check, m_group->currentText().trimmed());
    if (!id) {
        message(QCoreApplication::translate("OverviewWindow", "Cannot add %1: %2")
                    .arg(checkName(*check), id.reason()));
        return;
    }
    reload();
    // Shown where it went, but not selected: adding a keyword never changes what 全部查询 runs.
    const QModelIndex row = m_rows.mapFromSource(m_model.indexOf(*id));
    // Not valid when the filter hides the new check; it is stored all the same.
    if (row.isValid()) {
        m_view->selectionModel()->clearSelection();
        // NoUpdate moves the current row and leaves the selection alone. The view's own
        // setCurrentIndex would select it.
        m_view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(row);
    }
}

// With one row selected the boxes replace its check and group. With several only the group is
// taken, and each keeps its own keyword, shop, mode and device, since the boxes can describe just
// one check.
void OverviewWindow::saveCheck() {
    const std::vector<ListedCheck> selected = selectedChecks();
    if (selected.empty())
        return;
    if (selected.size() > 1) {
        RankStore *store = m_tracker.store();
        if (!store) {
            message(m_storeProblem);
            return;
        }
        // An empty box is taken as it is and leaves the selected checks without a group.
        const QString group = m_group->currentText().trimmed();
        for (const ListedCheck &l : selected)
            if (Done saved = store->checkList().updateCheck(l.id, l.check, group); !saved) {
                message(QCoreApplication::translate("OverviewWindow", "Cannot save %1: %2")
                            .arg(checkName(l.check), saved.reason()));
                // The first failure ends the loop. The checks before it are changed already, so
                // the list is read again in either case.
                break;
            }
        reload();
        m_progress->setText(
            QCoreApplication::translate("OverviewWindow", "%1 keywords moved to the group “%2”")
                .arg(selected.size())
                .arg(group));
        return;
    }
    const std::optional<Check> check = checkInBoxes();
    if (!check)
        return;
    // The check may equal itself, as when only the group was changed. It is refused only when
    // another row has it, which would make two rows for one check.
    if (const CheckOverview *there = listed(*check); there && there->listed.id != selected.front().id) {
        message(QCoreApplication::translate("OverviewWindow", "%1 is in the list already.")
                    .arg(checkName(*check)));
        return;
    }
    RankStore *store = m_tracker.store();
    if (!store) {
        message(m_storeProblem);
        return;
    }
    if (Done saved =
            store->checkList().updateCheck(selected.front().id, *check, m_group->currentText().trimmed());
        !saved) {
        message(QCoreApplication::translate("OverviewWindow", "Cannot save %1: %2")
                    .arg(checkName(*check), saved.reason()));
        return;
    }
    reload();
    // The reload dropped the selection. The id is unchanged by the update, so the row is found
    // even if its keyword is new, and a further change can follow at once.
    select(selected.front().id);
}

// Asks before it removes anything. The checks were copied before the question, so what is removed
// is what was asked about, even if the list is read again while the box is open.
void OverviewWindow::removeChecks() {
    const std::vector<ListedCheck> selected = selectedChecks();
    if (selected.empty())
        return;
    const QString what =
        selected.size() == 1
            ? checkName(selected.front().check)
            : QCoreApplication::translate("OverviewWindow", "these %1 keywords").arg(selected.size());
    if (!ask(QCoreApplication::translate("OverviewWindow",
                                         "Remove %1 from “My keywords”?\nThe searches kept are not removed.")
                 .arg(what)))
        return;
    RankStore *store = m_tracker.store();
    if (!store)
        return;
    for (const ListedCheck &check : selected)
        if (Done removed = store->checkList().removeCheck(check.id); !removed) {
            message(QCoreApplication::translate("OverviewWindow", "Cannot remove %1: %2")
                        .arg(checkName(check.check), removed.reason()));
            // Those before the failure are gone already; the reload shows what is left.
            break;
        }
    reload();
}

// Asks for a file, reads it, asks for a group and adds the checks. The file is read before the
// group is asked for, so nobody names a group for a file that cannot be used. Cancelling either
// question leaves the list unchanged.
void OverviewWindow::importList() {
    const QString filter =
        QCoreApplication::translate("OverviewWindow", "Keyword lists (*.txt *.tsv);;All files (*)");
    const QString path =
        m_options.openFileName
            ? m_options.openFileName(QCoreApplication::translate("OverviewWindow", "Import a keyword list"),
                                     filter)
            : QFileDialog::getOpenFileName(
                  this, QCoreApplication::translate("OverviewWindow", "Import a keyword list"),
                  QDir::homePath(), filter);
    // An empty path means the person cancelled, which needs no message.
    if (path.isEmpty())
        return;
    const Result<std::vector<Check>> read = ReadCheckFileAt(path);
    if (!read) {
        message(QCoreApplication::translate("OverviewWindow", "Cannot import: %1").arg(read.reason()));
        return;
    }
    RankStore *store = m_tracker.store();
    if (!store) {
        message(m_storeProblem);
        return;
    }
    // Into the group the seller names, the one shown suggested.
    const QVariant shownGroup = m_groupFilter->currentData();
    QStringList groups;
    // Starts at 1 to pass over "All". "No group" has an empty name and is left out by the test.
    for (int i = 1; i < m_groupFilter->count(); ++i)
        if (const QString name = m_groupFilter->itemData(i).toString(); !name.isEmpty())
            groups << name;
    const QString suggested = shownGroup.isValid() ? shownGroup.toString() : QString();
    // Unset means cancelled, while an empty text means no group at all; the two must not be mixed
    // up.
    std::optional<QString> group;
    if (m_options.importGroup) {
        group = m_options.importGroup(groups, suggested);
    } else {
        bool ok = false;
        // The suggestion stands first because entry 0 is the one chosen at the start. The field is
        // editable, so a new group can be typed.
        const QString typed = QInputDialog::getItem(
            this, QCoreApplication::translate("OverviewWindow", "Import a keyword list"),
            QCoreApplication::translate("OverviewWindow", "Group of the imported keywords (empty: none):"),
            QStringList{suggested} + groups, 0, true, &ok);
        if (ok)
            group = typed.trimmed();
    }
    if (!group)
        return;
    const Result<int> added = store->checkList().addChecks(*read, *group);
    if (!added) {
        message(QCoreApplication::translate("OverviewWindow", "Cannot import \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), added.reason()));
        return;
    }
    reload();
    m_progress->setText(
        QCoreApplication::translate("OverviewWindow", "%2 keywords read from %1, %3 of them new")
            .arg(QDir::toNativeSeparators(path))
            .arg(read->size())
            .arg(*added));
}

// Saves the rows shown, in one of two forms chosen by the ending of the path and not by the filter
// picked in the dialog. ".CSV" counts too, and any other ending gives a list file, which holds the
// checks without their ranks or groups.
void OverviewWindow::exportList() {
    const QString path =
        askSave(QCoreApplication::translate("OverviewWindow", "Export the keyword list"),
                QCoreApplication::translate("OverviewWindow", "my keywords.txt"),
                QCoreApplication::translate("OverviewWindow", "Keyword list (*.txt);;CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // Fetched only after the dialog has closed. While it is open the timer can still reload the
    // list, and pointers taken before would then point to rows that are gone.
    const std::vector<const CheckOverview *> shown = m_rows.shown();
    QByteArray bytes;
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
        bytes = QByteArray("\xEF\xBB\xBF") + OverviewCsv(shown).toUtf8();
    } else {
        std::vector<Check> checks;
        checks.reserve(shown.size());
        for (const CheckOverview *o : shown)
            checks.push_back(o->listed.check);
        bytes = CheckFileText(checks).toUtf8();
    }
    if (Done saved = SaveWhole(path, bytes); !saved) {
        message(QCoreApplication::translate("OverviewWindow", "Cannot save \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), saved.reason()));
        return;
    }
    m_progress->setText(QCoreApplication::translate("OverviewWindow", "%1 keywords exported to %2")
                            .arg(shown.size())
                            .arg(QDir::toNativeSeparators(path)));
}

// A dialog that is already open is brought to the front rather than opened again.
void OverviewWindow::openSession() {
    // One at a time, and never modal: the window goes on showing the run while the seller pastes.
    if (!m_session) {
        m_session = new SessionDialog(m_tracker, this);
        // Closing deletes the dialog. m_session has to become null with it, or the test above
        // would take a deleted dialog for an open one.
        m_session->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_session->show();
    m_session->raise();
    m_session->activateWindow();
}

// Exports the checks shown. The writing reports its end through a callback, and until then the
// progress line says that the export is going on.
void OverviewWindow::exportWorkbook() {
    // Copies of the checks, not pointers to the rows, because the dialog below lets the timer run
    // and the list may be read again meanwhile.
    std::vector<Check> checks;
    for (const CheckOverview *o : m_rows.shown())
        checks.push_back(o->listed.check);
    if (checks.empty()) {
        message(QCoreApplication::translate("OverviewWindow",
                                            "No keyword to export: add keywords first, or clear the filter"));
        return;
    }
    const QString path = askSave(QCoreApplication::translate("OverviewWindow", "Export Excel"),
                                 QCoreApplication::translate("OverviewWindow", "my keywords.xlsx"),
                                 QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Taken before the checks are moved into the request, which leaves the vector here without
    // them.
    const std::size_t count = checks.size();
    m_progress->setText(QCoreApplication::translate("OverviewWindow", "Exporting Excel…"));
    WorkbookRequest request;
    request.checks = std::move(checks);
    // Path and count are captured by value, since this function may have returned by the time the
    // callback runs.
    m_tracker.stores().writeWorkbook(path, request, this, [this, path, count](const Done &written) {
        if (written) {
            m_progress->setText(QCoreApplication::translate("OverviewWindow", "%1 keywords exported to %2")
                                    .arg(count)
                                    .arg(QDir::toNativeSeparators(path)));
        } else {
            m_progress->clear();
            message(QCoreApplication::translate("OverviewWindow", "Cannot export Excel: %1")
                        .arg(written.reason()));
        }
        // Sent after success and failure alike; an empty reason stands for success.
        emit workbookSaved(path, written ? QString() : written.reason());
    });
}

// Opens the trend of the check at a row of the filtered view, so the index is mapped to the model
// first. A row without an overview opens nothing.
void OverviewWindow::openTrend(const QModelIndex &index) {
    const CheckOverview *o = m_model.overviewAt(m_rows.mapToSource(index));
    if (!o)
        return;
    TrendWindowOptions options;
    options.messageBox = m_options.messageBox;
    options.saveFileName = m_options.saveFileName;
    // One trend window at a time: the earlier one goes before the next is made. Deleting a null
    // pointer does nothing.
    delete m_trend;
    Result<TrendWindow *> opened = OpenTrend(m_tracker, o->listed.check, std::move(options), this);
    if (!opened) {
        message(opened.reason());
        return;
    }
    m_trend = *opened;
}

// Keeps size and place under the name the constructor reads them by. The result is dropped on
// purpose: failing to keep them must not stop the window from closing.
void OverviewWindow::closeEvent(QCloseEvent *event) {
    (void)m_state.setGeometry(kWindowName, saveGeometry());
    QWidget::closeEvent(event);
}

// Tells the person something, through the caller's function if there is one. Otherwise a modal box
// is shown, and the call returns when it is closed.
void OverviewWindow::message(const QString &text) {
    if (m_options.messageBox) {
        m_options.messageBox(text);
        return;
    }
    QMessageBox::warning(this, QCoreApplication::translate("OverviewWindow", "My keywords"), text);
}

// Gives the chosen path, or an empty one when the person cancels. The suggested name is placed in
// the home folder for the real dialog, while the caller's function gets the bare name.
QString OverviewWindow::askSave(const QString &caption, const QString &name, const QString &filter) {
    if (m_options.saveFileName)
        return m_options.saveFileName(caption, name, filter);
    return QFileDialog::getSaveFileName(this, caption, QDir::home().filePath(name), filter);
}

// Only a clear Yes counts: closing the box or pressing Escape is taken as No.
bool OverviewWindow::ask(const QString &question) {
    if (m_options.confirm)
        return m_options.confirm(question);
    return QMessageBox::question(this, QCoreApplication::translate("OverviewWindow", "My keywords"),
                                 question) == QMessageBox::Yes;
}

} // namespace shoprank
