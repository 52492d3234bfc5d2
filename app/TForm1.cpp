#include "app/TForm1.h"

#include "app/AppVersion.h"
#include "app/PlainTextValidator.h"
#include "app/RowColours.h"
#include "app/Shell.h"
#include "gbk/Gbk.h"
#include "history/DataFolder.h"
#include "history/HistoryImport.h"
#include "history/HistoryLine.h"
#include "history/PageArchive.h"
#include "history/SafeSave.h"
#include "i18n/Translations.h"
#include "results/ResultExport.h"
#include "results/WebLink.h"
#include "store/Changes.h"
#include "store/RankStore.h"
#include "store/SharedStore.h"
#include "trend/TrendWindow.h"
#include "trend/WindowFont.h"

#include <QCheckBox>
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

// The logo lives in a resource of this static library, which must be registered by hand.
static void initResources() {
    Q_INIT_RESOURCE(app);
}

namespace shoprank {

namespace {

constexpr Qt::WindowFlags kFixedWindow = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton *button(const QString &text, int left, QWidget *parent, const char *name) {
    auto *b = named(new QPushButton(text, parent), name);
    b->setGeometry(left, 72, 60, 21);
    return b;
}

QString historyPath(const FormOptions &options) {
    const QString dir = options.historyDir.isEmpty() ? DataFolder() : options.historyDir;
    return QDir(dir).filePath(QStringLiteral("history.txt"));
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
    : QWidget(parent, kFixedWindow), m_options(std::move(options)), m_history(historyPath(m_options)),
      m_archive(QFileInfo(m_history.filePath()).absolutePath()), htpgt1(m_options.fetcher, this) {
    initResources();
    setObjectName(QStringLiteral("Form1"));
    htpgt1.setObjectName(QStringLiteral("htpgt1"));
    UseWindowLanguage();
    m_search = std::make_unique<SearchController>(*this, htpgt1, m_options.searchHost);
    m_search->setRetryPolicy(m_options.retry);
    buildControls();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setFixedSize(824, 692);
    setFont(WindowFont());
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    pnl1 = named(new QFrame(this), "pnl1");
    pnl1->setGeometry(0, 0, 824, 114);
    pnl1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    pnl3 = named(new QFrame(pnl1), "pnl3");
    pnl3->setGeometry(2, 2, 130, 110);
    img1 = named(new QLabel(pnl3), "img1");
    img1->setGeometry(1, 1, 128, 108);
    img1->setPixmap(QPixmap(QStringLiteral(":/logo.jpg")));
    img1->setCursor(Qt::PointingHandCursor);
    img1->installEventFilter(this);

    pnl2 = named(new QFrame(pnl1), "pnl2");
    pnl2->setGeometry(132, 2, 293, 110);
    lbl4 = named(new QLabel(QStringLiteral("用户名："), pnl2), "lbl4");
    lbl4->move(8, 11);
    lbl4->adjustSize();
    edt2 = named(new QLineEdit(QStringLiteral("小店A"), pnl2), "edt2");
    edt2->setGeometry(52, 7, 121, 20);
    chk1 = named(new QCheckBox(QStringLiteral("人气宝贝"), pnl2), "chk1");
    chk1->setGeometry(182, 9, 69, 17);
    lbl5 = named(new QLabel(QStringLiteral("关键字："), pnl2), "lbl5");
    lbl5->move(8, 44);
    lbl5->adjustSize();
    edt1 = named(new QLineEdit(QStringLiteral("丁字裤"), pnl2), "edt1");
    edt1->setGeometry(52, 40, 201, 20);
    btn1 = button(QStringLiteral("查询"), 6, pnl2, "btn1");
    btn2 = button(QStringLiteral("历史"), 80, pnl2, "btn2");
    btn3 = button(QStringLiteral("关闭"), 152, pnl2, "btn3");
    btn4 = button(QStringLiteral("反馈"), 224, pnl2, "btn4");

    lst1 = named(new QListView(pnl1), "lst1");
    lst1->setGeometry(425, 2, 397, 110);
    lst1->setModel(&m_history);
    lst1->setItemDelegate(new LineHeightDelegate(lst1));
    lst1->setUniformItemSizes(true);
    lst1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst1->setSelectionMode(QAbstractItemView::SingleSelection);
    lst1->viewport()->installEventFilter(this);
    pm1 = named(new QMenu(lst1), "pm1");
    mniN1 = pm1->addAction(QStringLiteral("清除"));
    mniN1->setObjectName(QStringLiteral("mniN1"));
    pm1->addAction(QStringLiteral("打开已保存页面文件夹"), this, &TForm1::openSavedPages)
        ->setObjectName(QStringLiteral("savedPages"));
    pm1->addAction(QStringLiteral("排名走势"), this, &TForm1::showTrend)
        ->setObjectName(QStringLiteral("historyTrend"));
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
    lv1->setGeometry(0, 114, 824, 542);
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
    lvMenu->addAction(QStringLiteral("导出 CSV"), this, &TForm1::exportCsv)
        ->setObjectName(QStringLiteral("exportCsv"));
    trackShop = lvMenu->addAction(QStringLiteral("跟踪此店铺"), this, &TForm1::trackClick);
    trackShop->setObjectName(QStringLiteral("trackShop"));
    lvMenu->addAction(QStringLiteral("排名走势"), this, &TForm1::showTrend)
        ->setObjectName(QStringLiteral("tableTrend"));
    lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        prepareTableMenu(lv1->indexAt(at).row());
        lvMenu->popup(lv1->viewport()->mapToGlobal(at));
    });
    const int columnWidths[ResultTable::ColumnCount] = {40, 80, 371, 50, 250};
    for (int c = 0; c < ResultTable::ColumnCount; ++c)
        lv1->setColumnWidth(c, columnWidths[c]);

    pb1 = named(new QProgressBar(this), "pb1");
    pb1->setGeometry(0, 656, 824, 17);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    pb1->setTextVisible(false);

    stat1 = named(new QWidget(this), "stat1");
    stat1->setGeometry(0, 673, 824, 19);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel = new QLabel(stat1);
        panel->setObjectName(QStringLiteral("stat1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const bool notice = i == std::size_t(Panel::Notice);
        panel->setAlignment((notice ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_panels[i] = panel;
    }
    setPanel(Panel::PageTotal, QStringLiteral("准备搜索"));
    setPanel(Panel::Notice, QStringLiteral("ShopRank"));

    // Keyboard order: the table first, then the inputs and buttons, then the history list.
    setTabOrder(lv1, btn1);
    setTabOrder(btn1, edt1);
    setTabOrder(edt1, edt2);
    setTabOrder(edt2, chk1);
    setTabOrder(chk1, btn2);
    setTabOrder(btn2, btn3);
    setTabOrder(btn3, btn4);
    setTabOrder(btn4, lst1);
    pb1->setFocusPolicy(Qt::NoFocus);
    lv1->setFocus();

    connect(btn1, &QPushButton::clicked, this, &TForm1::queryOrStop);
    // Control characters never get into the boxes, typed or pasted.
    edt1->setValidator(new PlainTextValidator(edt1));
    edt2->setValidator(new PlainTextValidator(edt2));
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TForm1::btn3Click);
    connect(m_search.get(), &SearchController::searchStarted, this, [this] {
        m_sellerFound = false;
        for (const QString &message : m_recorder.startSearch(searchContext()))
            showMessage(message);
    });
    connect(m_search.get(), &SearchController::searchEnded, this, [this](SearchEnd why) {
        for (const QString &message : m_recorder.endSearch(why))
            showMessage(message);
        if (m_shared && m_store->usable())
            m_sync.send(m_store->name(), *m_shared);
        showOutcome();
    });
    connect(lv1, &QTableView::doubleClicked, this, &TForm1::lv1DblClick);
    // The highlight follows the seller box as it is edited.
    m_table.setSeller(ToGbk(edt2->text()));
    // Enter in either box starts a search, as a seller expects; during one it does nothing.
    for (QLineEdit *box : {edt1, edt2})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (!m_search->searching())
                queryOrStop();
        });
    // A new history line is shown, also when the list is longer than its box.
    connect(&m_history, &QAbstractItemModel::rowsInserted, lst1,
            [this](const QModelIndex &, int, int last) { lst1->scrollTo(m_history.index(last)); });
    connect(edt2, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_table.setSeller(ToGbk(text)); });
    connect(btn4, &QPushButton::clicked, this, &TForm1::btn4Click);
}

void TForm1::FormCreate() {
    setWindowTitle(kProgramTitle + QStringLiteral("：") + GetAppVersion());
    if (const auto problem = m_history.load())
        showMessage(*problem);
    // The rank database lives beside the history. One that cannot be used is said so at each search;
    // the searches and the history file go on without it.
    m_store = std::make_unique<RankStore>(
        OpenRankStore(QFileInfo(m_history.filePath()).dir().filePath(QStringLiteral("shoprank.sqlite")),
                      m_history.lines()));
    m_recorder.setStore(m_store.get());

    // A shared store named in shoprank.conf beside the history gets every search after it ends.
    const QString folder = QFileInfo(m_history.filePath()).absolutePath();
    if (const auto configured = ConfiguredSharedAddress(folder)) {
        const auto address = ParseSharedAddress(*configured);
        if (const auto *problem = std::get_if<QString>(&address))
            showMessage(QStringLiteral("shoprank.conf 中的共享数据库地址无法使用：%1").arg(*problem));
        else
            m_shared = std::get<SharedAddress>(address);
    }
    connect(&m_sync, &BackgroundSync::finished, this, [this](int, int left, const QString &problem) {
        // Quietly in the corner: the searches are safe here and go with a later search.
        setPanel(Panel::Notice, problem.isEmpty() ? QStringLiteral("ShopRank")
                                                  : QStringLiteral("共享库未连接，%1 次待发送").arg(left));
        m_panels[std::size_t(Panel::Notice)]->setToolTip(problem);
    });
}

SearchContext TForm1::searchContext() const {
    return {edt2->text(), chk1->isChecked(), edt1->text()};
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
            QStringLiteral("无法打开 \"%1\"：系统中没有可以打开它的程序（如浏览器）。")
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
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ShopRank"), text, QMessageBox::Ok, this);
    box.exec();
}

void TForm1::clearResults() {
    m_table.clear();
}

bool TForm1::showResults(std::string_view block, int page, int pageCount) {
    const RankedPage added = m_table.show(block, page, pageCount);
    for (const int rank : added.sellerRanks()) {
        setPanel(Panel::Rank, ResultTable::rankText(rank));
        m_sellerFound = true;
    }
    for (const QString &message : m_recorder.recordPage(added, searchContext()))
        showMessage(message);
    return added.suspect;
}

SearchView::KeptPage TForm1::keepPage(const QByteArray &page, int number) {
    const PageArchive::Saved saved = m_archive.keep(page, edt1->text(), number);
    return {saved.path, saved.problem};
}

void TForm1::showOutcome() {
    // A "not found" that rests on pages this program could not read is no verdict: say which.
    const std::vector<int> &suspect = m_search->suspectPages();
    if (!m_sellerFound && !suspect.empty()) {
        QStringList pages;
        for (const int page : suspect)
            pages << QString::number(page);
        setPanel(Panel::Rank,
                 QStringLiteral("目前没有搜索到你的排名（第 %1 页无法完整识别）").arg(pages.join(u'、')));
        return;
    }
    // Beside the rank, how it moved since the last comparable search.
    const auto id = m_recorder.searchId();
    const auto change = id ? QueryChange(*m_store, *id) : std::nullopt;
    // Nothing to compare with, or not found now as before: nothing moved to tell of.
    if (!change || change->kind == Change::First || change->kind == Change::Uncertain ||
        (!m_sellerFound && change->kind == Change::Same))
        return;
    QString moved;
    switch (change->kind) {
    case Change::Up:
    case Change::Down:
        moved = QStringLiteral("比上次 %1").arg(ChangeMark(*change));
        break;
    case Change::Same:
        moved = QStringLiteral("与上次相同");
        break;
    case Change::Lost:
        moved = QStringLiteral("掉出，上次第 %1 名").arg(*change->previousBest);
        break;
    default: // new
        moved = ChangeMark(*change);
    }
    QString text = panelText(Panel::Rank);
    // The panel shows the last of the seller's rows; the change is of the best.
    if (m_sellerFound && change->best && text != ResultTable::rankText(*change->best))
        moved = QStringLiteral("最佳 %1，").arg(*change->best) + moved;
    setPanel(Panel::Rank, QStringLiteral("%1（%2）").arg(text, moved));
}

void TForm1::queryOrStop() {
    if (!m_search->searching()) {
        // The marketplace and the history speak GBK: a character it cannot hold would go out as "?".
        const QString unencodable = GbkUnencodable(edt2->text() + edt1->text());
        if (!unencodable.isEmpty()) {
            showMessage(QStringLiteral("用户名或关键字中有 GBK 无法表示的字符：%1\n请删除这些字符后再查询。")
                            .arg(unencodable));
            return;
        }
    }
    m_search->btn1Click();
}

void TForm1::openSavedPages() {
    if (!QFileInfo::exists(m_archive.folder())) {
        showMessage(QStringLiteral("还没有保存过页面。ShopRank 读不懂的页面会保存在 \"%1\"。")
                        .arg(QDir::toNativeSeparators(m_archive.folder())));
        return;
    }
    open(QUrl::fromLocalFile(m_archive.folder()));
}

void TForm1::btn2Click() {
    if (!QFileInfo::exists(m_history.filePath())) {
        showMessage(QStringLiteral("还没有历史文件。找到你的排名后，它会记录在 \"%1\"。")
                        .arg(QDir::toNativeSeparators(m_history.filePath())));
        return;
    }
    open(QUrl::fromLocalFile(m_history.filePath()));
}

void TForm1::mniN1Click() {
    if (const auto failure = m_history.clear())
        showMessage(QStringLiteral("无法清除历史文件 \"%1\"：%2")
                        .arg(QDir::toNativeSeparators(m_history.filePath()), *failure));
}

void TForm1::exportCsv() {
    const QString path = m_options.saveFileName
                             ? m_options.saveFileName()
                             : QFileDialog::getSaveFileName(this, QStringLiteral("导出 CSV"),
                                                            QDir::home().filePath(QStringLiteral("排名.csv")),
                                                            QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // UTF-8 with a byte-order mark, so a double-click opens the Chinese right in Excel or WPS.
    if (const auto failure = SaveWhole(path, QByteArray("\xEF\xBB\xBF") + TableCsv(m_table)))
        showMessage(QStringLiteral("无法保存 \"%1\"：%2").arg(QDir::toNativeSeparators(path), *failure));
}

void TForm1::prepareTableMenu(int row) {
    m_menuNick.clear();
    if (row >= 0 && row < m_table.rowCount())
        m_menuNick = FromGbk(View(m_table.row(row).nick));
    const bool tracked = !m_menuNick.isEmpty() && m_store->trackedShops().contains(m_menuNick);
    trackShop->setText(tracked ? QStringLiteral("取消跟踪") : QStringLiteral("跟踪此店铺"));
    trackShop->setEnabled(!m_menuNick.isEmpty() && m_store->usable());
}

void TForm1::trackClick() {
    if (m_menuNick.isEmpty())
        return;
    const bool ok = m_store->trackedShops().contains(m_menuNick) ? m_store->untrack(m_menuNick)
                                                                 : m_store->track(m_menuNick);
    if (!ok)
        showMessage(QStringLiteral("无法保存跟踪的店铺：%1").arg(m_store->problem()));
}

void TForm1::showTrend() {
    if (!m_store->usable()) {
        showMessage(QStringLiteral("排名数据库 \"%1\" 不可用：%2").arg(m_store->name(), m_store->problem()));
        return;
    }
    const SearchKey key{edt1->text(), chk1->isChecked(), edt2->text()};
    TrendWindowOptions options;
    options.messageBox = m_options.messageBox;
    if (m_options.saveFileName)
        options.saveFileName = [ask = m_options.saveFileName](const QString &, const QString &,
                                                              const QString &) { return ask(); };
    // With a shared store, the searches of every machine; the tracked shops are this seller's own.
    RankStore *store = m_store.get();
    if (m_shared) {
        if (!m_sharedStore || !m_sharedStore->usable())
            m_sharedStore = std::make_unique<RankStore>(OpenSharedStore(*m_shared));
        if (m_sharedStore->usable()) {
            store = m_sharedStore.get();
            options.tracked = m_store->trackedShops().values();
            options.note = QStringLiteral("显示共享数据库 %1 中所有机器的搜索").arg(m_shared->text());
        } else {
            options.note = QStringLiteral("无法连接共享数据库 %1（%2），只显示本机的搜索")
                               .arg(m_shared->text(), m_sharedStore->problem());
        }
    }
    delete m_trend;
    m_trend = new TrendWindow(*store, key, options, this);
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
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
    const LineRank line = RankOfLine(m_history.lines().at(std::size_t(selected.first().row())));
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
