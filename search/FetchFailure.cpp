// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FetchFailure.h"

#include <QCoreApplication>

namespace shoprank {

// Sorts the reasons a fetch failed into passing and lasting ones, and words each for the user.
// Both functions are plain switches over FetchFailure that keep no state of their own, so they may
// be called in any order. They treat a new enumerator differently: here it falls under default and
// counts as lasting, while FetchFailureText has no default and gives it the general sentence after
// its switch.
bool IsTransient(FetchFailure failure) {
    switch (failure) {
    case FetchFailure::Refused:
    case FetchFailure::TimedOut:
    case FetchFailure::TooSlow:
    case FetchFailure::Reset:
    case FetchFailure::EmptyAnswer:
        return true;
    default:
        return false;
    }
}

// Each call looks its text up afresh, so a translator installed later takes effect from the next
// call on.
QString FetchFailureText(FetchFailure failure) {
    switch (failure) {
    case FetchFailure::HostNotFound:
        return QCoreApplication::translate("FetchFailure", "host not found");
    case FetchFailure::Refused:
        return QCoreApplication::translate("FetchFailure", "connection refused");
    case FetchFailure::TimedOut:
        return QCoreApplication::translate("FetchFailure", "timed out");
    case FetchFailure::TooSlow:
        return QCoreApplication::translate("FetchFailure", "timed out: the page came too slowly");
    case FetchFailure::Reset:
        return QCoreApplication::translate("FetchFailure", "connection reset");
    case FetchFailure::EmptyAnswer:
        return QCoreApplication::translate("FetchFailure", "empty answer");
    case FetchFailure::TooLarge:
        return QCoreApplication::translate("FetchFailure", "page too large");
    case FetchFailure::TooManyRedirects:
        return QCoreApplication::translate("FetchFailure", "too many redirects");
    case FetchFailure::BadRedirect:
        return QCoreApplication::translate("FetchFailure", "redirect to a non-web address");
    case FetchFailure::ForeignAddress:
        return QCoreApplication::translate("FetchFailure",
                                           "the page went to an address outside the marketplace's: refused");
    case FetchFailure::NoBrowser:
        return QCoreApplication::translate(
            "FetchFailure", "no browser could be started (install chromium, or Chrome or Edge)");
    // Leaves the switch for the sentence below, which also serves a value outside the enumerators.
    case FetchFailure::Other:
        break;
    }
    return QCoreApplication::translate("FetchFailure", "the page could not be fetched");
}

} // namespace shoprank
