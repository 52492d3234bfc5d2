#pragma once

#include "CurlFetcher.h"
#include "HistoryList.h"
#include "RankRecorder.h"
#include "ResultTable.h"
#include "SearchController.h"
#include "SearchView.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;

namespace shoprank {

// What a test or a different front door may change; the program itself uses the defaults.
struct FormOptions {
    std::string searchHost = std::string(kSearchHost);
    FetcherSettings fetcher;
    // Where history.txt lives; empty means the program's own folder.
    QString historyDir;
    // Shows a message to the user; empty means a modal message box.
    std::function<void(const QString &)> messageBox;
    // Asks where to save the exported table; empty means the desktop's file dialog. An empty answer
    // cancels.
    std::function<QString()> saveFileName;
};

inline const QString kProgramTitle = QStringLiteral("宝贝排名查询 ShopRank (www.shoprank.example)");

// The one window: inputs and buttons on top, the result table, the progress bar and the status bar.
class TForm1 : public QWidget, public SearchView {
    Q_OBJECT
public:
    explicit TForm1(FormOptions options = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    QString panelText(int panel) const;
    SearchController &search() { return *m_search; }
    const ResultTable &table() const { return m_table; }
    const HistoryList &history() const { return m_history; }

    // SearchView
    QString keyword() const override;
    bool popular() const override;
    void setButtonCaption(const QString &caption) override;
    void setButtonEnabled(bool enabled) override;
    void setPopularEnabled(bool enabled) override;
    void setPanel(int panel, const QString &text) override;
    void setProgress(int maximum, int position) override;
    void showMessage(const QString &text) override;
    void clearResults() override;
    void showResults(std::string_view block, int page) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void btn3Click();
    void btn4Click();
    void lv1DblClick();
    void btn2Click();
    void lst1Click();
    void mniN1Click();
    void exportCsv();

    FormOptions m_options;

    ResultTable m_table;
    HistoryList m_history;
    RankRecorder m_recorder{m_history};
    // Declared before the search, which holds on to it.
    CurlFetcher htpgt1;
    std::unique_ptr<SearchController> m_search;

    QPushButton *btn1 = nullptr;
    QLineEdit *edt1 = nullptr;
    QTableView *lv1 = nullptr;
    QLineEdit *edt2 = nullptr;
    QProgressBar *pb1 = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lbl5 = nullptr;
    QListView *lst1 = nullptr;
    QFrame *pnl1 = nullptr;
    QFrame *pnl2 = nullptr;
    QCheckBox *chk1 = nullptr;
    QPushButton *btn2 = nullptr;
    QPushButton *btn3 = nullptr;
    QWidget *stat1 = nullptr;
    std::array<QLabel *, 4> m_panels{};
    QLabel *img1 = nullptr;
    QFrame *pnl3 = nullptr;
    QPushButton *btn4 = nullptr;
    QMenu *pm1 = nullptr;
    QAction *mniN1 = nullptr;
    QMenu *lvMenu = nullptr;
};

} // namespace shoprank
