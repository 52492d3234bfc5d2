// SPDX-License-Identifier: GPL-3.0-or-later
// A page read through a layout, by markers and by an embedded object, as a search reads every answer.
// Nothing may read outside the page, and a list read without an item is always suspect.

#include "scrape/PageLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

namespace {

PageLayout markers() {
    PageLayout layout;
    layout.host = "s.example.com";
    layout.list = {"<ul class=\"list\">", "</ul>"};
    layout.item = {"<li>", "</li><li>"};
    layout.fields[std::size_t(ItemField::Link)].markers = {"href=\"", "\""};
    layout.fields[std::size_t(ItemField::Nick)].markers = {"data-nick=\"", "\""};
    layout.fields[std::size_t(ItemField::Title)].markers = {"title=\"", "\""};
    layout.fields[std::size_t(ItemField::Price)].markers = {"<em>", "</em>"};
    layout.fields[std::size_t(ItemField::Ad)].markers = {"ad-tag", ""};
    layout.pageCountArea = {"id=\"pager\"", "\xD2\xB3"};
    layout.pageCountWord = "\xB9\xB2";
    layout.noResultsMarker = "id=\"pager\"";
    layout.signInMarkers = {"login.jhtml"};
    layout.blockedMarkers = {"nocaptcha"};
    layout.blockedStatuses = {403, 429};
    return layout;
}

PageLayout embedded() {
    PageLayout layout = markers();
    layout.reading = PageLayout::Reading::Embedded;
    layout.variable = "data";
    layout.itemsPath = *ParseJsonPath("items[*]");
    layout.fields = {};
    layout.fields[std::size_t(ItemField::Id)].path = *ParseJsonPath("id");
    layout.fields[std::size_t(ItemField::Id)].pathText = "id";
    layout.fields[std::size_t(ItemField::Nick)].path = *ParseJsonPath("shop.nick");
    layout.fields[std::size_t(ItemField::Nick)].pathText = "shop.nick";
    layout.fields[std::size_t(ItemField::Ad)].path = *ParseJsonPath("ad");
    layout.fields[std::size_t(ItemField::Ad)].pathText = "ad";
    layout.linkFromId = "https://item.example.com/?id={id}";
    layout.itemCountPath = *ParseJsonPath("total");
    layout.itemCountPathText = "total";
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const PageLayout layouts[] = {markers(), embedded()};
    const std::string page(reinterpret_cast<const char *>(data), size);
    const int status = size > 0 ? 200 + data[0] % 250 : 200;
    for (const PageLayout &layout : layouts) {
        const PageReading reading = ReadPage(layout, {page, status, {}});
        // A list without an item it can read is never a clean reading.
        if (reading.kind == PageKind::Results && reading.items.empty() && !reading.suspect)
            std::abort();
        for (const PageItem &item : reading.items)
            if (item.nick.size() > page.size() * 6 + 64) // \u escapes grow at most sixfold
                std::abort();
    }
    return 0;
}
