// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace shoprank {

// How a search ended: what a running search reports when it stops, what the rank database keeps, and
// what every list, report and message tells of it.
enum class SearchEnd {
    LastPage,      // every page was read (or as many as the page limit allows)
    Stopped,       // the user pressed Stop
    NoResults,     // a page without a result list
    BadPageCount,  // a page whose page count is no number
    Failed,        // a page could not be fetched, even after the retries
    LayoutChanged, // a page the layout cannot read: the marketplace changed its markup, or an error page
    SignedOut,     // the marketplace answered with its sign-in page: the session is missing or expired
    Blocked,       // the marketplace answered with a verification page, or HTTP 403 or 429
    Imported,      // not run here: taken over from the lines of an older history file
    Interrupted,   // never ended: the program was killed, or the search is still running
};

// The name the rank database keeps for it ("complete", "stopped", ...); Interrupted is kept as no name.
QString StoredName(SearchEnd end);
// Read back; an empty or unknown name is a search that never ended.
SearchEnd SearchEndFromStored(const QString &name);

// A search whose result can be compared with another: it read every page, and each page right. An
// imported search counts: its lines were written by a search that found the seller at those ranks.
bool IsComparable(SearchEnd end, int suspectPages);

// The search ended without an answer: a page could not be fetched or read.
bool IsFailure(SearchEnd end);

// The marketplace refuses this session or this machine for now: no further request of the run would be
// answered otherwise, so the run ends.
bool EndsRun(SearchEnd end);

// How it ended, in the user's language.
QString SearchEndText(SearchEnd end);

} // namespace shoprank
