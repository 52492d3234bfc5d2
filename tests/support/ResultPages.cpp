// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ResultPages.h"

#include "gbk/Gbk.h"

namespace shoprank::test {

// Builds marketplace pages as GBK byte strings and serves them by request. SearchPages makes the
// items of each page and hands them to ResultPage, which writes the frame around the list from
// ResultBlockOfItems; that in turn calls ItemMarkup for each item. Titles, nicks and fixed Chinese
// texts are converted here, while link, price and extraMarkup are appended as the bytes they are.
// ServePages then picks a finished page by the request's offset.
std::string Gbk(const QString &text) {
    return ToGbk(text).toStdString();
}

// The link differs for each n, but the price repeats every 90 items: n = 95 gives id 100095 and
// the price 15.00.
Item MakeItem(int n, const QString &nick) {
    return Item{"http://item.taobao.com/item.htm?id=" + std::to_string(100000 + n),
                QStringLiteral("宝贝 %1 号 丁字裤").arg(n),
                nick,
                std::to_string(10 + n % 90) + ".00",
                {}};
}

std::string ItemMarkup(const Item &item) {
    std::string m;
    m += "\n<div class=\"photo\"><a href=\"" + item.link + "\" target=\"_blank\">";
    m += "<img src=\"http://img.taobaocdn.com/bao/uploaded/i1/T1.jpg_b.jpg\" /></a></div>\n";
    m += "<h3 class=\"summary\"><a href=\"" + item.link + "\" title=\"" + Gbk(item.title) + "\">";
    m += Gbk(item.title) + "</a></h3>\n";
    m += "<div class=\"seller\"><a data-nick=\"" + Gbk(item.nick) +
         "\" href=\"http://store.taobao.com/shop\">";
    m += Gbk(item.nick) + "</a></div>\n";
    m += "<div class=\"price\"><em>" + item.price + "</em></div>\n";
    m += item.extraMarkup;
    return m;
}

std::string ResultPage(const std::vector<Item> &items, const PageOptions &options) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\" /><title>";
    page += Gbk(QStringLiteral("淘宝搜索")) + "</title></head>\n<body>\n";
    page += "<div class=\"filter\"><form id=\"filterPageForm\" action=\"/search\" method=\"get\">";
    page += "<span class=\"page-info\">" + Gbk(QStringLiteral("共 "));
    // pageCountText wins over pageCount and goes in unconverted, so a test can put any bytes
    // there.
    page += options.pageCountText.empty() ? std::to_string(options.pageCount) : options.pageCountText;
    page += Gbk(QStringLiteral(" 页")) + "</span></form></div>\n";
    if (options.padding > 0) {
        std::string filler = "<script>var s='" + Gbk(QStringLiteral("推荐")) + "';</script>\n";
        // padding is a lower bound on the size reached before the list. Whole filler lines are
        // added, and the list and tail come on top.
        while (page.size() < options.padding)
            page += filler;
    }
    page += "<ul class=\"list-view hlisting sell \">";
    page += ResultBlockOfItems(items);
    page += "<!-- end list view -->\n<div class=\"footer\"></div></body></html>\n";
    return page;
}

std::string ResultBlockOfItems(const std::vector<Item> &items) {
    std::string block;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each later item first closes the one before it, so only the last needs a closing tag
        // after the loop. The opening ul tag is ResultPage's; without items only its closing tag
        // is written.
        block += i == 0 ? "\n<li class=\"list-item\" >" : "</li><li class=\"list-item\" >";
        block += ItemMarkup(items[i]);
    }
    if (!items.empty())
        block += "</li>";
    block += "\n</ul>\n";
    return block;
}

std::string NoResultsPage() {
    return "<html><body><div class=\"filter\"><form id=\"filterPageForm\" action=\"/search\" method=\"get\">"
           "</form></div>\n<div class=\"no-result\">" +
           Gbk(QStringLiteral("没有找到相关的宝贝")) + "</div></body></html>\n";
}

std::string LoginPage() {
    return "<html><head><title>" + Gbk(QStringLiteral("淘宝网 - 登录")) +
           "</title></head><body><form id=\"login-form\" action=\"/member/login.jhtml\">" +
           Gbk(QStringLiteral("请输入账户名和密码")) + "</form></body></html>\n";
}

std::vector<std::string> SearchPages(int pageCount, const std::map<int, QString> &sellerAt) {
    std::vector<std::string> pages;
    for (int p = 1; p <= pageCount; ++p) {
        std::vector<Item> items;
        for (int i = 1; i <= 40; ++i) {
            // The third item of page 2 has rank 43. Ranks in sellerAt beyond the last page match
            // nothing.
            const int rank = (p - 1) * 40 + i;
            const auto seller = sellerAt.find(rank);
            items.push_back(seller == sellerAt.end() ? MakeItem(rank) : MakeItem(rank, seller->second));
        }
        PageOptions options;
        options.pageCount = pageCount;
        pages.push_back(ResultPage(items, options));
    }
    return pages;
}

FakeMarketplace::Handler ServePages(std::vector<std::string> pages) {
    // The handler owns the pages, so it can outlive the vector it was made from.
    return [pages = std::move(pages)](const HttpRequest &request) {
        const auto s = request.query("s");
        // Offsets 0 to 39 give page 1 and 80 gives page 3; without the key it is page 1.
        const std::size_t page = s ? std::stoul(*s) / 40 + 1 : 1;
        if (request.path() != "/search" || page < 1 || page > pages.size())
            return HttpReply::ok(NoResultsPage());
        return HttpReply::ok(pages[page - 1]);
    };
}

} // namespace shoprank::test
