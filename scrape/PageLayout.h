// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a marketplace's search is asked for and its answers read: a layout. The layout the program was built
// with is one such value; a layout file written by hand is another, so a change of the marketplace's
// markup is mended without a new program.

#include "scrape/JsonPath.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// The text between the first `open` and the first `close` after it (today's way of reading a page).
struct MarkerPair {
    std::string open;
    std::string close;
    bool empty() const { return open.empty(); }
};

// Where a field of an item is: a marker pair within the item's text, or a path from the item's JSON value.
struct FieldReading {
    MarkerPair markers;
    JsonPath path;
    std::string pathText; // as the layout wrote it; empty: the field is not read
};

enum class ItemField { Link, Id, Title, Price, Nick, Sales, Location, Ad };
inline constexpr int kItemFields = 8;

// How a layout's pages are fetched: asked for directly, or through a real browser that draws them.
enum class FetchWay { Direct, Browser };

struct PageLayout {
    std::string name;
    FetchWay fetch = FetchWay::Direct;

    // The search address: scheme://host path?keyword=...&offset=...&popular
    std::string scheme = "http";
    std::string host;
    std::string path = "/search";
    std::string keywordParameter = "q";
    std::string offsetParameter = "s";
    // Added as it stands for the 人气 ordering ("tab=coefp"); empty: the layout has none.
    std::string popularParameter;
    int itemsPerPage = 40;
    // The marketplace speaks UTF-8: the keyword goes out as UTF-8 bytes, the pages are read as UTF-8 (the
    // markers are UTF-8 bytes then) and what they hold keeps every character. Otherwise all of it is GBK.
    bool utf8 = false;

    enum class Reading { Markers, Embedded, Json };
    Reading reading = Reading::Markers;

    // Markers: the block that lists the items, and each item from its opener to the next.
    MarkerPair list;
    MarkerPair item; // item.close ends an item (the next item's opener may follow it)
    // Embedded or Json: the variable the object is assigned to (Embedded), and the path to the items.
    std::string variable;
    JsonPath itemsPath;
    std::string itemsPathText;

    std::array<FieldReading, kItemFields> fields;
    // An item link made from the item ID when the page gives none: "{id}" stands for the ID.
    std::string linkFromId;

    // The page count: the text after `pageCountWord` between the markers (markers), or a path (JSON).
    MarkerPair pageCountArea;
    std::string pageCountWord;
    JsonPath pageCountPath;
    std::string pageCountPathText;
    // The total number of items instead, when the page gives no page count: pages = ceil(items / perPage).
    JsonPath itemCountPath;
    std::string itemCountPathText;

    // A sign-in page: an answer from one of these hosts (after a redirect), or with one of these markers.
    std::vector<std::string> signInHosts;
    std::vector<std::string> signInMarkers;
    // Where a person signs in (a page on the search host or a sign-in host), and the cookie whose coming
    // shows the sign-in done; without it, leaving the sign-in hosts shows it.
    std::string signInAddress;
    std::string signInDoneCookie;
    // A verification page: one of these HTTP statuses, or one of these markers.
    std::vector<int> blockedStatuses;
    std::vector<std::string> blockedMarkers;
    // The marketplace's own mark of a keyword without results. A page with neither a readable list nor this
    // mark is a page the layout cannot read, never a keyword without results.
    std::string noResultsMarker;

    // Fetched through a browser: the page's list is drawn by its own script. The page is read once this
    // marker is in the drawn page (or `drawWait` has passed: then it is read as it stands); with
    // `answerPath`, what is read is instead the JSON answer the page asked for at an address on the
    // search host whose path starts so.
    std::string drawnMarker;
    int drawWaitMs = 15'000;
    std::string answerPath;

    // Searched as a phone's buyers search: through the browser, with a phone's screen, touch and browser.
    bool phone = false;
    // How the phone's search is asked for and read where it differs from the computer's (its own address and
    // reading); none: the phone searches this layout's own address.
    std::shared_ptr<const PageLayout> phoneLayout;
};

// The layout a phone's search reads with: the phone section, else this layout as a phone's browser asks.
PageLayout PhoneLayoutOf(const PageLayout &layout);

const FieldReading &Field(const PageLayout &layout, ItemField field);

// A marketplace's result page lists at most a few hundred items: a page that yields more is read with a
// layout that does not fit it (a marker as short as "<"), and reading it stops there.
inline constexpr std::size_t kMaxItemsPerPage = 500;

// One item as the page lists it. The texts are GBK bytes.
struct PageItem {
    std::string link, id, title, price, nick, sales, location;
    bool ad = false;
};

// What a page is, as the layout reads it.
enum class PageKind {
    Results,       // it lists items
    NoResults,     // the marketplace's page for a keyword without results
    SignedOut,     // a sign-in page: the session is missing or no longer accepted
    Blocked,       // a verification page, or HTTP 403/429: the marketplace holds the searches back
    LayoutChanged, // a page the layout cannot read: the markup changed, or an error page
};

struct PageReading {
    PageKind kind = PageKind::LayoutChanged;
    // The texts of the items are UTF-8 (the layout's pages are), else GBK.
    bool utf8 = false;
    std::vector<PageItem> items;
    std::optional<int> pageCount;
    std::string pageCountText; // what was read as the page count, for the message when it is no number
    // The result list could not be read as it should: no item though the list is not empty, or more than
    // half of the items without a link or a nick.
    bool suspect = false;
};

// An answer that arrived: its bytes (GBK), its HTTP status (0: not known) and the host that gave it
// (after any redirect; empty: the one asked).
struct Answer {
    Answer(std::string_view page, int status = 0, std::string_view host = {}, std::string_view redirect = {})
        : page(page), status(status), host(host), redirect(redirect) {}
    std::string_view page;
    int status = 0;
    std::string_view host;
    // The address of a redirect the fetcher did not follow (IsSignInAddress said so); empty: none.
    std::string_view redirect;
};

// An address on one of the layout's sign-in hosts, or holding one of its sign-in markers: a redirect there
// is the sign-in page itself, whether or not that host would answer.
bool IsSignInAddress(const PageLayout &layout, std::string_view address);

PageReading ReadPage(const PageLayout &layout, const Answer &answer);

// The address of result page `page` (1-based) for a keyword in the layout's charset; `host` empty: the
// layout's own.
std::string SearchAddress(const PageLayout &layout, std::string_view keyword, int page, bool popular,
                          std::string_view host = {});

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, so a keyword can never change the request.
std::string PercentEncode(std::string_view bytes);

} // namespace shoprank
