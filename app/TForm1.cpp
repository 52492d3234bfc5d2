// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TForm1.h"

#include "app/PlainTextValidator.h"
#include "app/RowColours.h"
#include "app/Shell.h"
#include "base/AppVersion.h"
#include "base/SafeSave.h"
#include "core/CheckFile.h"
#include "core/DataFolder.h"
#include "core/SharedStoreWorker.h"
#include "gbk/Gbk.h"
#include "gui/WindowFont.h"
#include "history/HistoryLine.h"
#include "overview/OverviewWindow.h"
#include "results/ResultExport.h"
#include "results/WebLink.h"
#include "trend/OpenTrend.h"
#include "trend/TrendWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

// The logo lives in a resource of this static library, which must be registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(app);
}

namespace shoprank {

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
// The window as it always was; it may grow, never shrink below it.
constexpr QSize kClassicSize(824, 692);
const QString kWindowName = QStringLiteral("main");
// A schedule due now waits this much longer; the window's first paint does not.
constexpr std::chrono::milliseconds kAutomationDelay{250};

template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton *button(const QString &text, int left, QWidget *parent, const char *name) {
    auto *b = named(new QPushButton(text, parent), name);
    b->setGeometry(left, 72, 60, 21);
    return b;
}

DataFiles filesOf(const FormOptions &options) {
    return DataFiles::in(options.historyDir.isEmpty() ? DataFolder() : options.historyDir);
}

TrackerOptions trackerOptions(const FormOptions &options) {
    TrackerOptions tracker;
    tracker.host = options.searchHost;
    tracker.fetcher = options.fetcher;
    tracker.retry = options.retry;
    return tracker;
}

// History lines are 12 pixels high, as many lines as possible in the small list.
class LineHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 12};
    }
};

} // namespace

TForm1::TForm1(FormOptions options, QWidget *parent)
    : QWidget(parent, kWindowFlags), m_options(std::move(options)),
      m_tracker(filesOf(m_options), trackerOptions(m_options), m_options.alerts),
      m_state(m_tracker.files().windows) {
    initResources();
    setObjectName(QStringLiteral("Form1"));
    // The window speaks the language shoprank.conf sets; a settings file that cannot be read is told
    // where the settings are used, and the window stays Chinese.
    const Result<Settings> &settings = m_tracker.settings();
    PrepareWindows(settings ? settings->language.value_or(Language::Chinese) : Language::Chinese);
    makeFetcher(m_tracker.layout());
    m_run = std::make_unique<CheckRun>(m_tracker, *this, &m_table, htpgt1.get());
    buildControls();
    FormCreate();
    // The schedule reads the rank database: shortly after the window is on screen, not before.
    QTimer::singleShot(kAutomationDelay, this, [this] { (void)automation(); });
}

Automation &TForm1::automation() {
    if (!m_automation) {
        m_automation = std::make_unique<Automation>(m_tracker, *this, m_options.automation);
        connect(m_automation.get(), &Automation::notice, this,
                [this](const QString &text) { showNotice(text, text); });
        connect(m_automation.get(), &Automation::overviewRequested, this, &TForm1::showOverview);
    }
    return *m_automation;
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setMinimumSize(kClassicSize);
    resize(kClassicSize);
    setFont(WindowFont());
    // Where it was left, else in the middle of the screen.
    if (const QByteArray kept = m_state.geometry(kWindowName); kept.isEmpty() || !restoreGeometry(kept))
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    // The check searched last; the sample check at the very first start.
    const Check last = m_state.lastCheck().value_or(
        Check(Keyword(QStringLiteral("丁字裤")), Seller(QStringLiteral("小店A")), Mode::Normal));

    pnl1 = named(new QFrame(this), "pnl1");
    pnl1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    pnl3 = named(new QFrame(pnl1), "pnl3");
    pnl3->setGeometry(2, 2, 130, 110);
    img1 = named(new QLabel(pnl3), "img1");
    img1->setGeometry(1, 1, 128, 108);
    // A PNG: Qt reads it without loading an image plugin, which the window's start would wait for.
    img1->setPixmap(QPixmap(QStringLiteral(":/logo.png")));
    img1->setCursor(Qt::PointingHandCursor);
    img1->installEventFilter(this);

    pnl2 = named(new QFrame(pnl1), "pnl2");
    pnl2->setGeometry(132, 2, 293, 110);
    lbl4 = named(new QLabel(QCoreApplication::translate("TForm1", "Nick:"), pnl2), "lbl4");
    lbl4->move(8, 11);
    lbl4->adjustSize();
    edt2 = named(new QLineEdit(last.seller(), pnl2), "edt2");
    // Named by its label, for a screen reader too.
    lbl4->setBuddy(edt2);
    edt2->setAccessibleName(QCoreApplication::translate("TForm1", "Nick"));
    edt2->setGeometry(52, 7, 121, 20);
    chk1 = named(new QCheckBox(QCoreApplication::translate("TForm1", "Popular items"), pnl2), "chk1");
    chk1->setGeometry(182, 9, 69, 17);
    chk1->setChecked(last.popular());
    m_phone = named(new QCheckBox(QCoreApplication::translate("TForm1", "Phone"), pnl2), "phone");
    // At the panel's right edge, beside 人气宝贝: as wide as its text, within what the classic layout leaves.
    const int room = pnl2->width() - (chk1->geometry().right() + 1);
    const int phoneWidth = std::min(m_phone->sizeHint().width(), room);
    m_phone->setGeometry(pnl2->width() - phoneWidth, chk1->y(), phoneWidth, chk1->height());
    m_phone->setChecked(last.onPhone());
    m_phone->setToolTip(QCoreApplication::translate(
        "TForm1",
        "Search as the marketplace's phone buyers do (无线端): their order differs from the computer's"));
    lbl5 = named(new QLabel(QCoreApplication::translate("TForm1", "Keyword:"), pnl2), "lbl5");
    lbl5->move(8, 44);
    lbl5->adjustSize();
    edt1 = named(new QLineEdit(last.keyword(), pnl2), "edt1");
    lbl5->setBuddy(edt1);
    edt1->setAccessibleName(QCoreApplication::translate("TForm1", "Keyword"));
    edt1->setGeometry(52, 40, 201, 20);
    btn1 = button(QCoreApplication::translate("TForm1", "Query"), 6, pnl2, "btn1");
    btn2 = button(QCoreApplication::translate("TForm1", "History"), 80, pnl2, "btn2");
    btn3 = button(QCoreApplication::translate("TForm1", "Close"), 152, pnl2, "btn3");
    btn4 = button(QCoreApplication::translate("TForm1", "Feedback"), 224, pnl2, "btn4");

    lst1 = named(new QListView(pnl1), "lst1");
    lst1->setAccessibleName(QCoreApplication::translate("TForm1", "History"));
    lst1->setModel(&m_tracker.history());
    lst1->setItemDelegate(new LineHeightDelegate(lst1));
    lst1->setUniformItemSizes(true);
    lst1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst1->setSelectionMode(QAbstractItemView::SingleSelection);
    lst1->viewport()->installEventFilter(this);
    pm1 = named(new QMenu(lst1), "pm1");
    mniN1 = pm1->addAction(QCoreApplication::translate("TForm1", "Clear"));
    mniN1->setObjectName(QStringLiteral("mniN1"));
    pm1->addAction(QCoreApplication::translate("TForm1", "Open the folder of saved pages"), this,
                   &TForm1::openSavedPages)
        ->setObjectName(QStringLiteral("savedPages"));
    pm1->addAction(QCoreApplication::translate("TForm1", "Rank trend"), this, &TForm1::showTrend)
        ->setObjectName(QStringLiteral("historyTrend"));
    pm1->addAction(QCoreApplication::translate("TForm1", "My keywords"), this, &TForm1::showOverview)
        ->setObjectName(QStringLiteral("historyOverview"));
    lst1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lst1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pm1->popup(lst1->viewport()->mapToGlobal(at)); });
    connect(mniN1, &QAction::triggered, this, &TForm1::mniN1Click);
    connect(lst1, &QListView::clicked, this, &TForm1::lst1Click);
    // Moving through the lines with the keyboard jumps to their rows too.
    connect(lst1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton && lst1->hasFocus())
            lst1Click();
    });

    lv1 = named(new QTableView(this), "lv1");
    lv1->setAccessibleName(QCoreApplication::translate("TForm1", "Search results"));
    lv1->setModel(new RowColours(m_table, lv1));
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setShowGrid(false);
    lv1->setWordWrap(false);
    lv1->verticalHeader()->hide();
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lv1->verticalHeader()->setMinimumSectionSize(16);
    lv1->verticalHeader()->setDefaultSectionSize(16);
    lv1->horizontalHeader()->setHighlightSections(false);
    lv1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvMenu = named(new QMenu(lv1), "lvMenu");
    lvMenu->addAction(QCoreApplication::translate("TForm1", "Export CSV"), this, &TForm1::exportCsv)
        ->setObjectName(QStringLiteral("exportCsv"));
    trackShop = lvMenu->addAction(QCoreApplication::translate("TForm1", "Track this shop"), this,
                                  &TForm1::trackClick);
    trackShop->setObjectName(QStringLiteral("trackShop"));
    lvMenu->addAction(QCoreApplication::translate("TForm1", "Rank trend"), this, &TForm1::showTrend)
        ->setObjectName(QStringLiteral("tableTrend"));
    lvMenu->addAction(QCoreApplication::translate("TForm1", "My keywords"), this, &TForm1::showOverview)
        ->setObjectName(QStringLiteral("tableOverview"));
    m_tableAddToList = lvMenu->addAction(QCoreApplication::translate("TForm1", "Add to My keywords"), this,
                                         &TForm1::addToList);
    m_tableAddToList->setObjectName(QStringLiteral("tableAddToList"));
    m_tableAddToList->setVisible(false);
    lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        prepareTableMenu(lv1->indexAt(at).row());
        lvMenu->popup(lv1->viewport()->mapToGlobal(at));
    });
    const int columnWidths[ResultTable::ColumnCount] = {40, 80, 371, 50, 250};
    for (int c = 0; c < ResultTable::ColumnCount; ++c)
        lv1->setColumnWidth(c, columnWidths[c]);

    pb1 = named(new QProgressBar(this), "pb1");
    pb1->setAccessibleName(QCoreApplication::translate("TForm1", "Pages searched"));
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);

    stat1 = named(new QWidget(this), "stat1");
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel = new QLabel(stat1);
        panel->setObjectName(QStringLiteral("stat1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const bool notice = i == std::size_t(Panel::Notice);
        panel->setAlignment((notice ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_panels[i] = panel;
    }
    btn5 = named(new QPushButton(QCoreApplication::translate("TForm1", "My keywords"), stat1), "btn5");
    btn5->setToolTip(QCoreApplication::translate(
        "TForm1", "Every keyword's rank at a glance; check them all with one click"));
    connect(btn5, &QPushButton::clicked, this, &TForm1::showOverview);
    m_addToList = named(new QPushButton(QCoreApplication::translate("TForm1", "Add to My keywords"), stat1),
                        "addToList");
    m_addToList->setToolTip(QCoreApplication::translate(
        "TForm1", "Keep this keyword and nick in My keywords, to check it again with the others"));
    m_addToList->hide();
    connect(m_addToList, &QPushButton::clicked, this, &TForm1::addToList);
    layoutControls();
    setPanel(Panel::PageTotal, QCoreApplication::translate("TForm1", "Ready"));
    setPanel(Panel::Notice, QStringLiteral("ShopRank"));

    // Keyboard order: the table first, then the inputs and buttons, then the history list.
    setTabOrder(lv1, btn1);
    setTabOrder(btn1, edt1);
    setTabOrder(edt1, edt2);
    setTabOrder(edt2, chk1);
    setTabOrder(chk1, m_phone);
    setTabOrder(m_phone, btn2);
    setTabOrder(btn2, btn3);
    setTabOrder(btn3, btn4);
    setTabOrder(btn4, lst1);
    setTabOrder(lst1, btn5);
    pb1->setFocusPolicy(Qt::NoFocus);
    lv1->setFocus();

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    // Control characters never get into the boxes, typed or pasted.
    edt1->setValidator(new PlainTextValidator(edt1));
    edt2->setValidator(new PlainTextValidator(edt2));
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TForm1::btn3Click);
    // What the history or the database could not keep is said in a box, once per search and place.
    connect(m_run.get(), &CheckRun::warning, this, &TForm1::showMessage);
    // The search's end frees the tracker for the list of checks.
    connect(m_run.get(), &CheckRun::finished, this, [this](const CheckResult &result) {
        // One search is the window's whole run: the fetcher lets go of what it held for it.
        m_run->endRun();
        if (m_claimed)
            m_tracker.releaseRun();
        m_claimed = false;
        // A listed check searched here shows in 我的关键词 too; one not listed is offered to it.
        if (m_overview)
            m_overview->searched(result.check);
        m_searchedByHand = result.check;
        offerToList();
    });
    connect(lv1, &QTableView::doubleClicked, this, &TForm1::lv1DblClick);
    // The highlight follows the seller box as it is edited.
    m_table.setSeller(edt2->text());
    // Enter in either box starts a search, as a seller expects; during one it does nothing.
    for (QLineEdit *box : {edt1, edt2})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (!m_run->running())
                btn1Click();
        });
    // A new history line is shown, also when the list is longer than its box.
    connect(&m_tracker.history(), &QAbstractItemModel::rowsInserted, lst1,
            [this](const QModelIndex &, int, int last) { lst1->scrollTo(m_tracker.history().index(last)); });
    connect(edt2, &QLineEdit::textChanged, this, [this](const QString &text) { m_table.setSeller(text); });
    connect(btn4, &QPushButton::clicked, this, &TForm1::btn4Click);
}

void TForm1::FormCreate() {
    setWindowTitle(ProgramTitle() + QCoreApplication::translate("TForm1", ": ") + GetAppVersion());
    if (Done loaded = m_tracker.loadHistory(); !loaded)
        showMessage(loaded.reason());
    // The rank database and the shared store are touched at the first search, not now: the window is on
    // screen first. Each search goes to the shared store named in shoprank.conf, in the background.
    m_tracker.setShareInBackground(true);
    connect(&m_tracker, &Tracker::shareFinished, this,
            [this](int, int left, const QString &problem, bool localFailure) {
                // Quietly in the corner: the searches are safe here and go with a later search.
                QString notice = QStringLiteral("ShopRank");
                if (!problem.isEmpty())
                    notice =
                        localFailure
                            ? QCoreApplication::translate(
                                  "TForm1",
                                  "The rank database cannot be read; nothing was sent to the shared store")
                            : QCoreApplication::translate("TForm1",
                                                          "Shared store not reached; %1 searches wait")
                                  .arg(left);
                showNotice(notice, problem);
            });
}

void TForm1::showNotice(const QString &text, const QString &detail) {
    setPanel(Panel::Notice, text);
    m_panels[std::size_t(Panel::Notice)]->setToolTip(detail);
}

Check TForm1::checkInBoxes() const {
    return Check(Keyword(edt1->text()), Seller(edt2->text()), ModeOf(chk1->isChecked()),
                 m_phone->isChecked() ? Device::Phone : Device::Computer);
}

void TForm1::btn3Click() {
    close();
}

void TForm1::btn4Click() {
    open(QUrl(QString::fromLatin1(kMakerPage)));
}

void TForm1::open(const QUrl &url) {
    if (!ShellOpen(url))
        showMessage(
            QCoreApplication::translate(
                "TForm1", "Cannot open \"%1\": no program of the system opens it (a browser, say).")
                .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString()));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (watched == img1 && leftRelease) {
        btn4Click();
        return true;
    }
    // A click below the lines still counts as a click on the list, with whatever line is selected.
    if (watched == lst1->viewport() && leftRelease &&
        !lst1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid())
        lst1Click();
    return QWidget::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void TForm1::layoutControls() {
    if (!btn5)
        return; // not built yet
    const int w = width();
    const int h = height();
    pnl1->setGeometry(0, 0, w, 114);
    lst1->setGeometry(425, 2, w - 427, 110);
    lv1->setGeometry(0, 114, w, h - 150);
    pb1->setGeometry(0, h - 36, w, 17);
    stat1->setGeometry(0, h - 19, w, 19);
    btn5->setGeometry(w - 84, 0, 84, 19);
    const int addWidth = std::max(110, m_addToList->sizeHint().width());
    m_addToList->setGeometry(w - 84 - addWidth, 0, addWidth, 19);
}

void TForm1::offerToList() {
    bool listed = true;
    if (m_searchedByHand)
        if (RankStore *store = m_tracker.store())
            if (const auto checks = store->checkList().listedChecks())
                listed = std::any_of(checks->begin(), checks->end(),
                                     [this](const ListedCheck &l) { return l.check == *m_searchedByHand; });
    m_addToList->setVisible(!listed);
    m_tableAddToList->setVisible(!listed);
}

void TForm1::addToList() {
    RankStore *store = m_tracker.store();
    if (!m_searchedByHand || !store)
        return;
    if (const Result<qint64> added = store->checkList().addCheck(*m_searchedByHand); !added) {
        showMessage(
            QCoreApplication::translate("TForm1", "Cannot add it to My keywords: %1").arg(added.reason()));
        return;
    }
    setPanel(Panel::Notice, QCoreApplication::translate("TForm1", "Added to My keywords"));
    if (m_overview)
        m_overview->reload();
    offerToList();
}

void TForm1::closeEvent(QCloseEvent *event) {
    (void)m_state.setGeometry(kWindowName, saveGeometry());
    // With a schedule set, the program stays (in the tray) to run it.
    if (automation().keepOnClose()) {
        for (QWidget *beside : std::initializer_list<QWidget *>{m_overview, m_trend})
            if (beside)
                beside->hide();
        event->ignore();
        return;
    }
    // The windows beside this one go with it: closing it ends the program.
    for (QWidget *beside : std::initializer_list<QWidget *>{m_overview, m_trend})
        if (beside)
            beside->close();
    QWidget::closeEvent(event);
}

void TForm1::showOverview() {
    if (!m_overview) {
        OverviewWindowOptions options = m_options.overview;
        if (!options.messageBox)
            options.messageBox = m_options.messageBox;
        m_overview = new OverviewWindow(m_tracker, std::move(options), this);
        connect(m_overview, &OverviewWindow::scheduleRequested, this,
                [this] { (void)automation().showScheduleSettings(); });
        connect(m_overview, &OverviewWindow::alertsRequested, this,
                [this] { (void)automation().showAlertSettings(); });
    } else {
        m_overview->reload();
    }
    m_overview->show();
    m_overview->raise();
    m_overview->activateWindow();
}

QString TForm1::panelText(Panel panel) const {
    return m_panels.at(std::size_t(panel))->text();
}

QString TForm1::keyword() const {
    return edt1->text();
}
bool TForm1::popular() const {
    return chk1->isChecked();
}
void TForm1::setButtonCaption(const QString &caption) {
    btn1->setText(caption);
}
void TForm1::setButtonEnabled(bool enabled) {
    btn1->setEnabled(enabled);
}
void TForm1::setPopularEnabled(bool enabled) {
    chk1->setEnabled(enabled);
    m_phone->setEnabled(enabled);
}
void TForm1::setPanel(Panel panel, const QString &text) {
    m_panels.at(std::size_t(panel))->setText(text);
    // Each panel is at least its classic width and as wide as its text, so every text is read whole.
    static constexpr std::array<int, 4> kWidths = {100, 120, 120, 50};
    int left = 0;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        QLabel *label = m_panels[i];
        const int needed =
            label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 6;
        const int width = std::max(kWidths[i], needed);
        label->setGeometry(left, 0, width, 19);
        left += width;
    }
}

void TForm1::setProgress(int maximum, int position) {
    pb1->setMaximum(maximum);
    pb1->setValue(position);
}

void TForm1::showMessage(const QString &text) {
    if (m_options.messageBox) {
        m_options.messageBox(text);
        return;
    }
    // What happened and what to do in the box; what an engineer would look at (a file's path, the server's
    // status) behind 显示详细信息.
    const qsizetype details = text.indexOf(QStringLiteral("\n\n"));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ShopRank"), details < 0 ? text : text.left(details),
                    QMessageBox::Ok, this);
    if (details >= 0)
        box.setDetailedText(text.mid(details + 2));
    box.exec();
}

void TForm1::btn1Click() {
    if (m_run->running()) {
        m_run->stop();
        return;
    }
    // The marketplace and the history speak GBK: a character it cannot hold would go out as "?".
    const QString unencodable = GbkUnencodable(edt2->text() + edt1->text());
    if (!unencodable.isEmpty()) {
        showMessage(
            QCoreApplication::translate(
                "TForm1",
                "The nick or the keyword has characters GBK cannot hold: %1\nRemove them, then search again.")
                .arg(unencodable));
        return;
    }
    // A blank or overlong keyword is no search, here as in 我的关键词 and the command line; the nick may be
    // left empty (the list alone is wanted), but not overlong.
    Done valid = CheckTextProblem(edt1->text(), KeywordWord());
    if (valid && !edt2->text().isEmpty())
        valid = CheckTextProblem(edt2->text(), NickWord());
    if (!valid) {
        showMessage(QCoreApplication::translate("TForm1", "Cannot search: %1.").arg(valid.reason()));
        return;
    }
    // Never beside a run of the list of checks: the marketplace sees one client at a time.
    if (Done claimed = m_tracker.claimRun(QCoreApplication::translate("TForm1", "the main window's search"));
        !claimed) {
        showMessage(claimed.reason());
        return;
    }
    m_claimed = true;
    (void)m_state.setLastCheck(checkInBoxes());
    // A layout replaced meanwhile may ask for another way of fetching its pages, and a phone's search is
    // fetched as a phone's browser asks.
    const Check check = checkInBoxes();
    const PageLayout layout = m_tracker.layoutFor(check);
    if (!htpgt1->fetchesFor(layout)) {
        makeFetcher(layout);
        m_run->useFetcher(*htpgt1);
    }
    m_run->start(check);
}

void TForm1::makeFetcher(const PageLayout &layout) {
    // The page fetcher the layout asks for (the marketplace's pages directly, or through a browser).
    htpgt1 = m_tracker.makeFetcher(layout);
    htpgt1->setParent(this);
    htpgt1->setObjectName(QStringLiteral("htpgt1"));
    connect(htpgt1.get(), &PageFetcher::doneString, this, &TForm1::htpgt1DoneString);
    connect(htpgt1.get(), &PageFetcher::error, this, &TForm1::htpgt1Error);
}

void TForm1::htpgt1DoneString(const QByteArray &page, int status) {
    m_run->search().pageArrived(page, status);
}

void TForm1::htpgt1Error(FetchFailure why) {
    m_run->search().fetchFailed(why);
}

void TForm1::openSavedPages() {
    const QString folder = m_tracker.archive().folder();
    if (!QFileInfo::exists(folder)) {
        showMessage(
            QCoreApplication::translate(
                "TForm1", "No page was saved yet. The pages ShopRank cannot read are saved in \"%1\".")
                .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    open(QUrl::fromLocalFile(folder));
}

void TForm1::btn2Click() {
    const QString file = m_tracker.history().filePath();
    if (!QFileInfo::exists(file)) {
        showMessage(
            QCoreApplication::translate(
                "TForm1", "There is no history file yet. Once your rank is found, it is kept in \"%1\".")
                .arg(QDir::toNativeSeparators(file)));
        return;
    }
    open(QUrl::fromLocalFile(file));
}

void TForm1::mniN1Click() {
    if (Done cleared = m_tracker.history().clear(); !cleared)
        showMessage(QCoreApplication::translate("TForm1", "The history file \"%1\" cannot be cleared: %2")
                        .arg(QDir::toNativeSeparators(m_tracker.history().filePath()), cleared.reason()));
}

void TForm1::exportCsv() {
    const QString path = m_options.saveFileName
                             ? m_options.saveFileName()
                             : QFileDialog::getSaveFileName(
                                   this, QCoreApplication::translate("TForm1", "Export CSV"),
                                   QDir::home().filePath(QCoreApplication::translate("TForm1", "ranks.csv")),
                                   QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
    if (Done saved = SaveWhole(path, QByteArray("\xEF\xBB\xBF") + TableCsv(m_table).toUtf8()); !saved)
        showMessage(QCoreApplication::translate("TForm1", "Cannot save \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), saved.reason()));
}

void TForm1::prepareTableMenu(int row) {
    m_menuNick.clear();
    if (row >= 0 && row < m_table.rowCount())
        m_menuNick = m_table.row(row).shown[0];
    RankStore *store = m_tracker.store();
    const bool tracked =
        !m_menuNick.isEmpty() && store && store->checkList().trackedShops().valueOr({}).contains(m_menuNick);
    trackShop->setText(tracked ? QCoreApplication::translate("TForm1", "Stop tracking")
                               : QCoreApplication::translate("TForm1", "Track this shop"));
    trackShop->setEnabled(!m_menuNick.isEmpty() && store);
}

void TForm1::trackClick() {
    RankStore *store = m_tracker.store();
    if (m_menuNick.isEmpty() || !store)
        return;
    const Done done = store->checkList().trackedShops().valueOr({}).contains(m_menuNick)
                          ? store->checkList().untrack(m_menuNick)
                          : store->checkList().track(m_menuNick);
    if (!done)
        showMessage(QCoreApplication::translate("TForm1", "The tracked shops cannot be saved: %1")
                        .arg(done.reason()));
}

void TForm1::showTrend() {
    TrendWindowOptions options;
    options.messageBox = m_options.messageBox;
    if (m_options.saveFileName)
        options.saveFileName = [ask = m_options.saveFileName](const QString &, const QString &,
                                                              const QString &) { return ask(); };
    delete m_trend;
    m_trend = nullptr;
    Result<TrendWindow *> opened = OpenTrend(m_tracker, checkInBoxes(), std::move(options), this);
    if (!opened) {
        showMessage(opened.reason());
        return;
    }
    m_trend = *opened;
}

void TForm1::lst1Click() {
    if (m_table.rowCount() == 0)
        return;
    lv1->setFocus();
    const QModelIndexList selected = lst1->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        showMessage(QStringLiteral("List index out of bounds (-1)"));
        return;
    }
    const LineRank line = RankOfLine(m_tracker.history().lines().at(std::size_t(selected.first().row())));
    if (!line.rank) {
        showMessage(line.problem);
        return;
    }
    // A rank from an earlier, longer search may name no row of this table.
    const int row = *line.rank - 1;
    if (row < 0 || row >= m_table.rowCount())
        return;
    lv1->selectRow(row);
    lv1->scrollTo(lv1->model()->index(row, 0));
}

void TForm1::lv1DblClick() {
    const QModelIndexList selected = lv1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QUrl url = WebLink(View(m_table.row(selected.first().row()).link));
    if (!url.isEmpty())
        open(url);
}

} // namespace shoprank
