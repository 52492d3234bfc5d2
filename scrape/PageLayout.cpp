#include "scrape/PageLayout.h"

#include "scrape/ByteText.h"

#include <algorithm>

namespace shoprank {

namespace {

bool contains(std::string_view page, const std::string &marker) {
    return !marker.empty() && FindText(Needle(marker), page) != 0;
}

bool containsAny(std::string_view page, const std::vector<std::string> &markers) {
    return std::any_of(markers.begin(), markers.end(),
                       [&](const std::string &m) { return contains(page, m); });
}

// A marker pair's needles, made once a page rather than once an item.
struct PairNeedles {
    explicit PairNeedles(const MarkerPair &pair) : set(!pair.empty()), open(pair.open), close(pair.close) {}
    bool set;
    Needle open;
    Needle close;
    std::string between(std::string_view text) const {
        return set ? std::string(TextBetween(text, open, close)) : std::string();
    }
};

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
// skipped. A NUL ends the search, as in every byte routine.
void readMarkerItems(std::string_view block, const PageLayout &layout, PageReading &reading) {
    const Needle opener(layout.item.open);
    const Needle closer(layout.item.close.empty() ? layout.item.open : layout.item.close);
    std::vector<PairNeedles> fields;
    fields.reserve(kItemFields);
    for (const FieldReading &field : layout.fields)
        fields.emplace_back(field.markers);
    const PairNeedles &ad = fields[static_cast<std::size_t>(ItemField::Ad)];
    reading.items.reserve(48); // a page lists 40 or so
    std::string_view rest = block;
    for (;;) {
        const std::size_t open = FindText(opener, rest);
        if (open == 0)
            return;
        rest.remove_prefix(open - 1 + opener.size());
        const std::size_t close = FindText(closer, rest);
        const std::string_view text = close ? rest.substr(0, close - 1) : rest;
        if (!text.empty()) {
            PageItem item;
            readFields(item, layout,
                       [&](ItemField f) { return fields[static_cast<std::size_t>(f)].between(text); });
            item.ad = ad.set && FindText(ad.open, text) != 0;
            reading.items.push_back(std::move(item));
        }
        if (close == 0)
            return;
        rest.remove_prefix(close - 1);
    }
}

// The total after the word between the markers: blanks skipped, then the whole run of digits.
void readMarkerPageCount(std::string_view page, const PageLayout &layout, PageReading &reading) {
    const std::string_view area =
        TextBetween(page, Needle(layout.pageCountArea.open), Needle(layout.pageCountArea.close));
    std::string_view rest = area;
    if (!layout.pageCountWord.empty()) {
        // The word is looked for as a character: its bytes may also stand across two others (补部 is
        // B2 B9 B2 BF, and holds 共 B9 B2).
        const std::size_t p = FindText(Needle(layout.pageCountWord), area);
        if (p == 0) {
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
    if (j == i) {
        reading.pageCountText = rest.substr(0, 3);
        return;
    }
    const std::string_view digits = rest.substr(i, j - i);
    reading.pageCount = TextToInt(digits);
    reading.pageCountText = digits;
}

void readJson(std::string_view root, const PageLayout &layout, PageReading &reading, CodePointBytes bytesOf) {
    SelectJson(root, layout.itemsPath, [&](std::string_view value) {
        PageItem item;
        readFields(item, layout, [&](ItemField f) {
            const FieldReading &field = Field(layout, f);
            return field.pathText.empty() ? std::string() : JsonText(FirstJson(value, field.path), bytesOf);
        });
        const FieldReading &ad = Field(layout, ItemField::Ad);
        item.ad = !ad.pathText.empty() && JsonTruth(FirstJson(value, ad.path));
        reading.items.push_back(std::move(item));
    });
    if (!layout.pageCountPathText.empty()) {
        reading.pageCountText = JsonText(FirstJson(root, layout.pageCountPath), bytesOf);
        reading.pageCount = TextToInt(reading.pageCountText);
    } else if (!layout.itemCountPathText.empty()) {
        reading.pageCountText = JsonText(FirstJson(root, layout.itemCountPath), bytesOf);
        if (const std::optional<int> total = TextToInt(reading.pageCountText); total && *total >= 0)
            reading.pageCount = int((static_cast<long long>(*total) + layout.itemsPerPage - 1) /
                                    std::max(1, layout.itemsPerPage));
    }
}

bool suspect(bool listHasText, const std::vector<PageItem> &items) {
    if (items.empty())
        return listHasText;
    const auto unreadable = std::count_if(items.begin(), items.end(),
                                          [](const PageItem &i) { return i.link.empty() || i.nick.empty(); });
    return std::size_t(unreadable) * 2 > items.size();
}

} // namespace

const FieldReading &Field(const PageLayout &layout, ItemField field) {
    return layout.fields[static_cast<std::size_t>(field)];
}

PageReading ReadPage(const PageLayout &layout, const Answer &answer, CodePointBytes bytesOf) {
    PageReading reading;
    const std::string_view page = answer.page;
    if (!answer.host.empty() && std::find(layout.signInHosts.begin(), layout.signInHosts.end(),
                                          answer.host) != layout.signInHosts.end()) {
        reading.kind = PageKind::SignIn;
        return reading;
    }
    if (std::find(layout.blockedStatuses.begin(), layout.blockedStatuses.end(), answer.status) !=
        layout.blockedStatuses.end()) {
        reading.kind = PageKind::Blocked;
        return reading;
    }

    bool listed = false; // a list was found, whether or not it held items
    if (layout.reading == PageLayout::Reading::Markers) {
        const std::string_view block = TextBetween(page, Needle(layout.list.open), Needle(layout.list.close));
        listed = !block.empty();
        if (listed) {
            readMarkerItems(block, layout, reading);
            reading.suspect = suspect(true, reading.items);
        }
        if (listed || !layout.noResultsMarker.empty())
            readMarkerPageCount(page, layout, reading);
    } else {
        const std::string_view root = layout.reading == PageLayout::Reading::Embedded
                                          ? EmbeddedObject(page, layout.variable)
                                          : WholeJson(page);
        if (!root.empty()) {
            readJson(root, layout, reading, bytesOf);
            listed = !reading.items.empty();
            reading.suspect = listed && suspect(true, reading.items);
        }
    }
    if (listed) {
        reading.kind = PageKind::Results;
    } else if (containsAny(page, layout.signInMarkers)) {
        reading.kind = PageKind::SignIn;
    } else if (containsAny(page, layout.blockedMarkers)) {
        reading.kind = PageKind::Blocked;
    } else if (contains(page, layout.noResultsMarker)) {
        reading.kind = PageKind::NoResults;
    }
    return reading;
}

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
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

std::string SearchAddress(const PageLayout &layout, std::string_view keyword, int page, bool popular,
                          std::string_view host) {
    std::string url = layout.scheme + "://";
    url += host.empty() ? std::string_view(layout.host) : host;
    url += layout.path;
    url += layout.path.find('?') == std::string::npos ? '?' : '&';
    url += layout.keywordParameter;
    url += '=';
    url += PercentEncode(keyword);
    if (page > 1 && !layout.offsetParameter.empty()) {
        url += '&';
        url += layout.offsetParameter;
        url += '=';
        url += std::to_string(static_cast<long long>(page - 1) * layout.itemsPerPage);
    }
    if (popular && !layout.popularParameter.empty()) {
        url += '&';
        url += layout.popularParameter;
    }
    return url;
}

} // namespace shoprank
