// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace shoprank {

// Why a page could not be fetched.
enum class FetchFailure {
    HostNotFound,
    Refused,          // nobody answers on the port, or the host cannot be reached
    TimedOut,         // no connection in time, no byte for too long, or the page took too long
    TooSlow,          // the page trickles in slower than any page should
    Reset,            // the connection broke off in the middle
    EmptyAnswer,      // the server closed the connection without a page
    TooLarge,         // the page is larger than any result page
    TooManyRedirects, // redirected again and again
    BadRedirect,      // redirected to an address that is no web page (file:, ftp:, ...)
    ForeignAddress,   // the browser was sent to an address outside the marketplace's hosts: refused
    NoBrowser,        // the layout fetches through a browser and none could be started
    Other,
};

// A failure of the network or the server that may well be gone a moment later; worth another try.
bool IsTransient(FetchFailure failure);

// The reason in plain words, in the user's language.
QString FetchFailureText(FetchFailure failure);

} // namespace shoprank
