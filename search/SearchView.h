// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Vocabulary.h"
#include "scrape/PageLayout.h"

#include "base/Result.h"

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

// What a person sees of a search: the window's boxes, button and status bar, or a terminal's progress
// line. A front end shows what it has room for and ignores the rest.
class SearchDisplay {
public:
    virtual ~SearchDisplay() = default;

    // The keyword box and the popular-items box, read when a search starts; the search keeps them to its
    // end.
    virtual QString keyword() const = 0;
    virtual bool popular() const = 0;
    // Who reads the messages: a person in a window is told what to do in the window's words, and the
    // details (a file's path, the server's status) come after a blank line, for a details box.
    virtual Reader reader() const { return Reader::Shell; }

    virtual void setButtonCaption(const QString &) {}
    virtual void setButtonEnabled(bool) {}
    virtual void setPopularEnabled(bool) {}
    virtual void setPanel(Panel, const QString &) {}
    virtual void setProgress(int /*maximum*/, int /*position*/) {}
    virtual void showMessage(const QString &text) = 0;
};

// Where the pages of a search go: the table of results and whatever keeps the ranks.
class PageSink {
public:
    virtual ~PageSink() = default;

    virtual void clearResults() = 0;
    // The items of one result page as the layout read them; `page` is the page's number in the search.
    virtual void showResults(const PageReading &reading, int page) = 0;
    // Keeps a page this program did not understand, byte for byte, for a report: the file it was saved
    // as, or why it could not be saved.
    virtual Result<QString> keepPage(const QByteArray &page, int number) = 0;
};

} // namespace shoprank
