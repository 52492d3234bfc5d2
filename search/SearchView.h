#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace shoprank {

// The status bar's panels, left to right.
enum class Panel {
    PageTotal, // "共有 N 页"
    Progress,  // the page being fetched, and how the search ended
    Rank,      // the seller's rank
    Notice,    // the maker's notice; the search never writes it
};

// What the search needs from whoever shows it: the window, a test recorder or a terminal front end.
class SearchView {
public:
    virtual ~SearchView() = default;

    // The keyword box and the popular-items box, read each time a page is requested.
    virtual QString keyword() const = 0;
    virtual bool popular() const = 0;

    virtual void setButtonCaption(const QString &caption) = 0;
    virtual void setButtonEnabled(bool enabled) = 0;
    virtual void setPopularEnabled(bool enabled) = 0;
    virtual void setPanel(Panel panel, const QString &text) = 0;
    virtual void setProgress(int maximum, int position) = 0;
    virtual void showMessage(const QString &text) = 0;

    virtual void clearResults() = 0;
    // The items of one result block; `page` is the number of the page it came from, `pageCount` the page
    // total it announced. True when the block could not be read as it should (a suspect page).
    virtual bool showResults(std::string_view block, int page, int pageCount) = 0;

    // Keeps a page this program did not understand, byte for byte, for a report. The file's name, or
    // why it could not be saved.
    struct KeptPage {
        QString path;
        QString problem;
    };
    virtual KeptPage keepPage(const QByteArray &page, int number) = 0;
};

} // namespace shoprank
