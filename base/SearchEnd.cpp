// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SearchEnd.h"

#include <QCoreApplication>

namespace shoprank {

namespace {

// Maps each end of a search to the name the database stores and the text people read, and tells
// whether that end allows a comparison, counts as a failure or ends the run. Names and texts come
// from one constant table, while the yes-or-no functions list their ends by hand, so a new end
// touches both.
struct Name {
    SearchEnd end;
    const char *stored;
    const char *text;
};

// The stored names are the database's and never change; the texts are for people.
constexpr Name kNames[] = {
    {SearchEnd::LastPage, "complete", QT_TRANSLATE_NOOP("Outcome", "complete")},
    {SearchEnd::Stopped, "stopped", QT_TRANSLATE_NOOP("Outcome", "stopped")},
    {SearchEnd::NoResults, "no_results", QT_TRANSLATE_NOOP("Outcome", "no results")},
    {SearchEnd::BadPageCount, "bad_page_count", QT_TRANSLATE_NOOP("Outcome", "page count unreadable")},
    {SearchEnd::Failed, "failed", QT_TRANSLATE_NOOP("Outcome", "failed")},
    {SearchEnd::LayoutChanged, "layout_changed", QT_TRANSLATE_NOOP("Outcome", "page layout changed")},
    {SearchEnd::SignedOut, "signed_out", QT_TRANSLATE_NOOP("Outcome", "sign-in needed")},
    {SearchEnd::Blocked, "blocked", QT_TRANSLATE_NOOP("Outcome", "blocked")},
    {SearchEnd::Imported, "imported", QT_TRANSLATE_NOOP("Outcome", "from the history file")},
    {SearchEnd::Interrupted, "", QT_TRANSLATE_NOOP("Outcome", "interrupted")},
};

const Name &nameOf(SearchEnd end) {
    for (const Name &name : kNames)
        if (name.end == end)
            return name;
    // An end without a row gets the last row, so Interrupted has to stay last for this to agree
    // with the fallback of SearchEndFromStored.
    return kNames[std::size(kNames) - 1];
}

} // namespace

QString StoredName(SearchEnd end) {
    return QString::fromLatin1(nameOf(end).stored);
}

SearchEnd SearchEndFromStored(const QString &name) {
    // The name an earlier version kept for it.
    if (name == u"other_page")
        return SearchEnd::LayoutChanged;
    if (!name.isEmpty())
        for (const Name &n : kNames)
            if (name == QLatin1String(n.stored))
                return n.end;
    return SearchEnd::Interrupted;
}

bool IsComparable(SearchEnd end, int suspectPages) {
    return (end == SearchEnd::LastPage || end == SearchEnd::Imported) && suspectPages == 0;
}

// Stopped and Interrupted are left out although neither is comparable: StatusOf relies on that to
// reach its own tests for them.
bool IsFailure(SearchEnd end) {
    return end == SearchEnd::NoResults || end == SearchEnd::BadPageCount || end == SearchEnd::Failed ||
           end == SearchEnd::LayoutChanged || end == SearchEnd::SignedOut || end == SearchEnd::Blocked;
}

bool EndsRun(SearchEnd end) {
    return end == SearchEnd::SignedOut || end == SearchEnd::Blocked;
}

// The table only marks its texts for translation; the lookup happens here and needs the same
// "Outcome" context.
QString SearchEndText(SearchEnd end) {
    return QCoreApplication::translate("Outcome", nameOf(end).text);
}

} // namespace shoprank
