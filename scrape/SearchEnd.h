#pragma once

namespace shoprank {

// How a search ended: what the search reports when it stops, and what the rank database keeps.
enum class SearchEnd {
    LastPage,     // every page was read (or as many as the page limit allows)
    Stopped,      // the user pressed Stop
    NoResults,    // a page without a result list
    BadPageCount, // a page whose page count is no number
    Failed,       // a page could not be fetched, even after the retries
    OtherPage,    // a page that is no search result page at all (a login, a verification, a new layout)
};

} // namespace shoprank
