// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/PageLayout.h"

#include "scrape/ByteText.h"

#include <algorithm>
#include <cctype>

namespace shoprank {

namespace {

// Turns an answer into a page kind, items and a page count, following a layout that describes the
// site as data. ReadPage judges host, redirect and status first, then reads the body between
// markers or as JSON, and consults the sign-in, blocked and no-results texts when no list was
// found. Both readers fill the same PageReading through readFields and stop adding at one item
// above kMaxItemsPerPage, which ReadPage takes as a layout that does not fit. SearchAddress builds
// request addresses from the same layout. FindText positions count from 1, with 0 for not found.
constexpr auto npos = std::string_view::npos;

Encoding encodingOf(const PageLayout &layout) {
    return layout.utf8 ? Encoding::Utf8 : Encoding::Gbk;
}

// An empty marker means the layout does not use this test, so it matches no page.
bool contains(std::string_view page, const std::string &marker, Encoding encoding) {
    return !marker.empty() && FindText(Needle(marker), page, encoding) != 0;
}

bool containsAny(std::string_view page, const std::vector<std::string> &markers, Encoding encoding) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](const std::string &m) { return contains(page, m, encoding); });
}

// Cuts the address down step by step, and the order matters: the path and query go before the
// search for @, which may occur in them, and user details go before the search for the port's
// colon, which may occur in a password. An address beginning with a slash and holding no scheme
// has an empty host.
std::string lowerHostOf(std::string_view url) {
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    url = url.substr(0, url.find(':'));
    std::string host(url);
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // from 0x80 up would be where char is signed.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return host;
}

// A marker pair's needles, made once a page rather than once an item.
struct PairNeedles {
    // The needles view the pair's strings without copying them, so the layout must outlive this
    // object. An unset pair is remembered in set, and between then returns an empty string without
    // searching.
    PairNeedles(const MarkerPair &pair, Encoding encoding)
        : set(!pair.empty()), open(pair.open), close(pair.close), encoding(encoding) {}
    bool set;
    Needle open;
    Needle close;
    Encoding encoding;
    std::string between(std::string_view text) const {
        return set ? std::string(TextBetween(text, open, close, encoding)) : std::string();
    }
};

// Shared by both ways of reading: read maps a field to its text, from markers or from a JSON path.
// The link is built from the id only when the page gave none, so id has to be read before that
// test. The first {id} in the template is replaced.
void readFields(PageItem &item, const PageLayout &layout, const auto &read) {
    item.link = read(ItemField::Link);
    item.id = read(ItemField::Id);
    item.title = read(ItemField::Title);
    item.price = read(ItemField::Price);
    item.nick = read(ItemField::Nick);
    item.sales = read(ItemField::Sales);
    item.location = read(ItemField::Location);
    if (item.link.empty() && !item.id.empty() && !layout.linkFromId.empty()) {
        item.link = layout.linkFromId;
        if (const std::size_t at = item.link.find("{id}"); at != std::string::npos)
            item.link.replace(at, 4, item.id);
    }
}

// Each item from its opener to the text that ends it, the last one to the end of the list; empty items are
// skipped. A NUL ends the search, as in every byte routine. Reading stops after one item more than a page
// can hold.
void readMarkerItems(std::string_view block, const PageLayout &layout, PageReading &reading) {
    // With opener "<li>" and no closer set, "<li>A<li>B" gives A, then B: the second opener ends
    // the first item and also begins the next.
    const Encoding encoding = encodingOf(layout);
    const Needle opener(layout.item.open);
    // Without a closer of its own, an item ends where the next one opens.
    const Needle closer(layout.item.close.empty() ? layout.item.open : layout.item.close);
    std::vector<PairNeedles> fields;
    fields.reserve(kItemFields);
    // Filled in the order of layout.fields, which must be that of the ItemField values, since
    // these serve as indexes below.
    for (const FieldReading &field : layout.fields)
        fields.emplace_back(field.markers, encoding);
    const PairNeedles &ad = fields[static_cast<std::size_t>(ItemField::Ad)];
    reading.items.reserve(48); // a page lists 40 or so
    std::string_view rest = block;
    while (reading.items.size() <= kMaxItemsPerPage) {
        const std::size_t open = FindText(opener, rest, encoding);
        if (open == 0)
            return;
        // The position counts from 1, so this drops what stands before the opener and the opener
        // itself.
        rest.remove_prefix(open - 1 + opener.size());
        const std::size_t close = FindText(closer, rest, encoding);
        const std::string_view text = close ? rest.substr(0, close - 1) : rest;
        if (!text.empty()) {
            PageItem item;
            readFields(item, layout,
                       [&](ItemField f) { return fields[static_cast<std::size_t>(f)].between(text); });
            // An advertisement is recognised by its opening marker alone; no text between the
            // markers is needed.
            item.ad = ad.set && FindText(ad.open, text, encoding) != 0;
            reading.items.push_back(std::move(item));
        }
        if (close == 0)
            return;
        // The closer itself stays in rest. When it is the next item's opener, removing it would
        // lose every second item.
        rest.remove_prefix(close - 1);
    }
}

// The total after the word between the markers: blanks skipped, then the whole run of digits.
void readMarkerPageCount(std::string_view page, const PageLayout &layout, PageReading &reading) {
    const Encoding encoding = encodingOf(layout);
    // Searching a marked area first keeps the word and the digits from being picked up elsewhere
    // on the page.
    const std::string_view area =
        TextBetween(page, Needle(layout.pageCountArea.open), Needle(layout.pageCountArea.close), encoding);
    std::string_view rest = area;
    if (!layout.pageCountWord.empty()) {
        // The word is looked for as a character: its bytes may also stand across two others (补部 is
        // B2 B9 B2 BF, and holds 共 B9 B2).
        const std::size_t p = FindText(Needle(layout.pageCountWord), area, encoding);
        if (p == 0) {
            // Without the word, a short piece at a fixed place in the area is tried as the number,
            // and kept as text for a message if it is none.
            const std::string_view text = CopyText(area, 2, 3);
            reading.pageCount = TextToInt(text);
            reading.pageCountText = text;
            return;
        }
        rest = area.substr(p - 1 + layout.pageCountWord.size());
    }
    std::size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    std::size_t j = i;
    while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9')
        ++j;
    // No digits after the word: the count stays unset, and up to three bytes of what stood there
    // are kept to show what was read.
    if (j == i) {
        reading.pageCountText = rest.substr(0, 3);
        return;
    }
    const std::string_view digits = rest.substr(i, j - i);
    reading.pageCount = TextToInt(digits);
    reading.pageCountText = digits;
}

void readJson(const QJsonValue &root, const PageLayout &layout, PageReading &reading, Encoding encoding) {
    SelectJson(root, layout.itemsPath, [&](const QJsonValue &value) {
        if (reading.items.size() > kMaxItemsPerPage)
            return;
        PageItem item;
        readFields(item, layout, [&](ItemField f) {
            const FieldReading &field = Field(layout, f);
            return field.pathText.empty() ? std::string() : JsonText(FirstJson(value, field.path), encoding);
        });
        const FieldReading &ad = Field(layout, ItemField::Ad);
        item.ad = !ad.pathText.empty() && JsonTruth(FirstJson(value, ad.path));
        reading.items.push_back(std::move(item));
    });
    if (!layout.pageCountPathText.empty()) {
        reading.pageCountText = JsonText(FirstJson(root, layout.pageCountPath), encoding);
        reading.pageCount = TextToInt(reading.pageCountText);
    } else if (!layout.itemCountPathText.empty()) {
        reading.pageCountText = JsonText(FirstJson(root, layout.itemCountPath), encoding);
        if (const std::optional<int> total = TextToInt(reading.pageCountText); total && *total >= 0)
            reading.pageCount = int((static_cast<long long>(*total) + layout.itemsPerPage - 1) /
                                    std::max(1, layout.itemsPerPage));
    }
}

// A list that holds text but no items is suspect, and so is one where more than half of the items
// lack a link or a nick. Of four items, two unreadable ones are still accepted, three are not.
bool suspect(bool listHasText, const std::vector<PageItem> &items) {
    if (items.empty())
        return listHasText;
    const auto unreadable = std::count_if(items.begin(), items.end(),
                                          [](const PageItem &i) { return i.link.empty() || i.nick.empty(); });
    return std::size_t(unreadable) * 2 > items.size();
}

} // namespace

PageLayout PhoneLayoutOf(const PageLayout &layout) {
    PageLayout phone = layout.phoneLayout ? *layout.phoneLayout : layout;
    phone.phoneLayout.reset();
    phone.fetch = FetchWay::Browser;
    phone.phone = true;
    return phone;
}

// Relies on layout.fields having one entry per ItemField value, in the same order.
const FieldReading &Field(const PageLayout &layout, ItemField field) {
    return layout.fields[static_cast<std::size_t>(field)];
}

// The host must equal an entry as a whole and is lowered first, so entries have to be in lower
// case. The markers are looked for anywhere in the address, as plain bytes and with case kept.
bool IsSignInAddress(const PageLayout &layout, std::string_view address) {
    const std::string host = lowerHostOf(address);
    const bool signInHost = !host.empty() && std::find(layout.signInHosts.begin(), layout.signInHosts.end(),
                                                       host) != layout.signInHosts.end();
    return signInHost || std::any_of(layout.signInMarkers.begin(), layout.signInMarkers.end(),
                                     [&](const std::string &m) { return address.find(m) != npos; });
}

PageReading ReadPage(const PageLayout &layout, const Answer &answer) {
    PageReading reading;
    reading.utf8 = layout.utf8;
    const Encoding encoding = encodingOf(layout);
    const std::string_view page = answer.page;
    const bool onSignInHost = !answer.host.empty() &&
                              std::find(layout.signInHosts.begin(), layout.signInHosts.end(), answer.host) !=
                                  layout.signInHosts.end();
    if (onSignInHost || (!answer.redirect.empty() && IsSignInAddress(layout, answer.redirect))) {
        reading.kind = PageKind::SignedOut;
        return reading;
    }
    if (std::find(layout.blockedStatuses.begin(), layout.blockedStatuses.end(), answer.status) !=
        layout.blockedStatuses.end()) {
        reading.kind = PageKind::Blocked;
        return reading;
    }

    bool listed = false; // a list was found, whether or not it held items
    // Something of a result list shows, though no list could be read: the item markup, or a page count.
    bool signOfList = false;
    if (layout.reading == PageLayout::Reading::Markers) {
        const std::string_view block =
            TextBetween(page, Needle(layout.list.open), Needle(layout.list.close), encoding);
        listed = !block.empty();
        if (listed) {
            readMarkerItems(block, layout, reading);
            reading.suspect = suspect(true, reading.items);
        }
        readMarkerPageCount(page, layout, reading);
        signOfList =
            !listed && (contains(page, layout.item.open, encoding) || reading.pageCount.value_or(0) > 0);
    } else {
        const std::optional<QJsonValue> root = ReadJson(layout.reading == PageLayout::Reading::Embedded
                                                            ? EmbeddedObject(page, layout.variable, encoding)
                                                            : WholeJson(page, encoding),
                                                        encoding);
        if (root) {
            readJson(*root, layout, reading, encoding);
            listed = !reading.items.empty();
            reading.suspect = listed && suspect(true, reading.items);
            signOfList = !listed && reading.pageCount.value_or(0) > 0;
        }
    }
    if (reading.items.size() > kMaxItemsPerPage) {
        // More items than any page holds: the layout does not fit this page.
        reading.items.clear();
        reading.suspect = false;
        reading.kind = PageKind::LayoutChanged;
        return reading;
    }
    if (listed) {
        reading.kind = PageKind::Results;
    } else if (containsAny(page, layout.signInMarkers, encoding)) {
        reading.kind = PageKind::SignedOut;
    } else if (containsAny(page, layout.blockedMarkers, encoding)) {
        reading.kind = PageKind::Blocked;
    } else if (!signOfList && contains(page, layout.noResultsMarker, encoding)) {
        // Only a page without any sign of a list is a verdict on the keyword: a page that shows one the
        // layout cannot read is a changed page.
        reading.kind = PageKind::NoResults;
    }
    return reading;
}

// Works byte by byte, so the caller decides the charset: the GBK bytes B9 B2 become %B9%B2. A
// space becomes %20, not a plus sign. Each byte takes at most three characters, which is what
// reserve allows for.
std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for high bytes as well.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The keyword must already be in the charset the site expects, as its bytes are encoded unchanged.
// A host passed in replaces the layout's own.
std::string SearchAddress(const PageLayout &layout, std::string_view keyword, int page, bool popular,
                          std::string_view host) {
    std::string url = layout.scheme + "://";
    url += host.empty() ? std::string_view(layout.host) : host;
    url += layout.path;
    // The path may carry fixed parameters of its own, in which case the keyword joins them with an
    // ampersand.
    url += layout.path.find('?') == std::string::npos ? '?' : '&';
    url += layout.keywordParameter;
    url += '=';
    url += PercentEncode(keyword);
    // The offset counts items, not pages: page 3 at 44 a page asks for 88. The first page goes
    // without it.
    if (page > 1 && !layout.offsetParameter.empty()) {
        url += '&';
        url += layout.offsetParameter;
        url += '=';
        url += std::to_string(static_cast<long long>(page - 1) * layout.itemsPerPage);
    }
    // Added as it stands, so the layout's text has to hold both name and value.
    if (popular && !layout.popularParameter.empty()) {
        url += '&';
        url += layout.popularParameter;
    }
    return url;
}

} // namespace shoprank
