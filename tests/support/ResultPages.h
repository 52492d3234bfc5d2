// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GBK result pages in the marketplace's markup, built for tests and benchmarks.

#include "tests/support/FakeMarketplace.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace shoprank::test {

struct Item {
    std::string link;
    QString title;
    QString nick;
    std::string price;
    std::string extraMarkup; // GBK markup after the price, as real listings carry
};

// Item `n` of a search (1-based over the whole search), sold by `nick`.
Item MakeItem(int n, const QString &nick = QStringLiteral("别家店铺"));

struct PageOptions {
    int pageCount = 1;
    // Bytes written in place of the page count after "共 "; empty means the number.
    std::string pageCountText;
    // Filler markup before the list, to make pages of a realistic size.
    std::size_t padding = 0;
};

// The GBK bytes of one item's markup, without the list-item tags around it.
std::string ItemMarkup(const Item &item);

// The result block of a page holding these items, as the page's markers enclose it.
std::string ResultBlockOfItems(const std::vector<Item> &items);

// A whole result page: head, the page form with "共 N 页", the result block with the items, the tail.
std::string ResultPage(const std::vector<Item> &items, const PageOptions &options = {});

// The marketplace's page for a keyword with nothing found: the page form, no result list.
std::string NoResultsPage();

// A page of another kind: a login form where the results should be.
std::string LoginPage();

// The pages of one search: `pageCount` pages of 40 items; `sellerAt` maps ranks (1-based over the whole
// search) to the seller nick standing there, every other item is another shop's.
std::vector<std::string> SearchPages(int pageCount, const std::map<int, QString> &sellerAt = {});

// Serves pages[k-1] for result page k, chosen from the "s" key as the program asks; any page out of
// range is a page without results.
FakeMarketplace::Handler ServePages(std::vector<std::string> pages);

std::string Gbk(const QString &text);

} // namespace shoprank::test
