// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultTable.h"
#include "search/Layout.h"

#include "gbk/Gbk.h"
#include "tests/support/ResultPages.h"

#include <QSignalSpy>

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using shoprank::RankedPage;
using shoprank::ResultTable;
using shoprank::test::Gbk;
using shoprank::test::Item;
using shoprank::test::MakeItem;

using namespace Qt::StringLiterals;

namespace {

// Checks how ResultTable turns parsed result pages into rows: running ranks, dropped repeats,
// seller marks and column captions. Items are written out as a page, read back through ReadPage
// with the built-in layout and handed to the table, so a test covers that whole path and not the
// table alone. The fixture's table starts with kSeller as its seller. Rows pile up from one show
// call to the next within a test, so the order of the calls is part of the case.
const QString kSeller = QStringLiteral("小店A");

bool sellers(const ResultTable &table, int row, int column = 0) {
    return table.data(table.index(row, column), ResultTable::SellerRole).toBool();
}

QString cell(const ResultTable &table, int row, int column) {
    return table.data(table.index(row, column), Qt::DisplayRole).toString();
}

class ResultTableTest : public testing::Test {
protected:
    ResultTable table;
    void SetUp() override { table.setSeller(kSeller); }
    RankedPage show(const std::vector<Item> &items, int page) {
        const std::string page1 = shoprank::test::ResultPage(items);
        return table.show(shoprank::ReadPage(shoprank::BuiltInLayout().layout, {page1, 0, {}}), page);
    }
};

TEST_F(ResultTableTest, RanksRunOverThePagesOfASearch) {
    show({MakeItem(1), MakeItem(2)}, 1);
    // The rank continues from the rows already in the table: page 1 left two, so the single item
    // of page 2 gets 3, not 1.
    show({MakeItem(3)}, 2);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(cell(table, 2, ResultTable::Rank), u"3"_s);
    const Item third = MakeItem(3);
    EXPECT_EQ(cell(table, 2, ResultTable::Nick), third.nick);
    EXPECT_EQ(cell(table, 2, ResultTable::Title), third.title);
    EXPECT_EQ(cell(table, 2, ResultTable::Price), QString::fromStdString(third.price));
    EXPECT_EQ(cell(table, 2, ResultTable::Link), QString::fromStdString(third.link));
    EXPECT_EQ(table.row(2).title.toStdString(), Gbk(third.title)); // kept as the page's bytes

    table.clear();
    EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(ResultTableTest, OnlyAnItemRepeatingTheLastRowIsDropped) {
    const Item a = MakeItem(1), b = MakeItem(2);
    show({a, a, b}, 1);
    EXPECT_EQ(table.rowCount(), 2);
    // b equals the last row and is dropped. a differs from it and is added, although the same item
    // already sits in row 0, so 2 rows become 3.
    show({b, a}, 2); // the repeat is seen across pages too
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(cell(table, 2, ResultTable::Link), QString::fromStdString(a.link));
    EXPECT_EQ(cell(table, 2, ResultTable::Rank), u"3"_s);
}

TEST_F(ResultTableTest, ReturnsTheRowsAPageAddedWithTheSellersMarked) {
    const RankedPage first = show({MakeItem(1, kSeller), MakeItem(2), MakeItem(3, kSeller)}, 1);
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(first.sellerRanks(), (std::vector<int>{1, 3}));
    ASSERT_EQ(first.rows.size(), 3u);
    const Item third = MakeItem(3, kSeller);
    EXPECT_EQ(first.rows[2].rank, 3);
    EXPECT_EQ(first.rows[2].nick, kSeller);
    EXPECT_EQ(first.rows[2].title, third.title);
    EXPECT_EQ(first.rows[2].price, QString::fromStdString(third.price));
    EXPECT_EQ(first.rows[2].link, QString::fromStdString(third.link));

    const Item four = MakeItem(4);
    const RankedPage second = show({four, four, MakeItem(5, kSeller)}, 2);
    EXPECT_EQ(second.page, 2);
    EXPECT_EQ(second.rows.size(), 2u) << "a repeat adds no row";
    // Page 1 took ranks 1 to 3 and four takes 4. Its repeat uses up no number, so the seller's
    // item lands on 5.
    EXPECT_EQ(second.sellerRanks(), (std::vector<int>{5}));
    // Byte-exact: another case or a longer nick is another shop.
    EXPECT_TRUE(show({MakeItem(6, QStringLiteral("小店a")), MakeItem(7, QStringLiteral("小店AB"))}, 3)
                    .sellerRanks()
                    .empty());
}

TEST_F(ResultTableTest, EmptySellerMatchesNothing) {
    table.setSeller({});
    Item noNick = MakeItem(1);
    noNick.nick.clear();
    // Both nicks are empty and so equal the empty seller, yet neither row may be marked.
    EXPECT_TRUE(show({noNick, MakeItem(2, {})}, 1).sellerRanks().empty());
    EXPECT_FALSE(sellers(table, 0));
}

TEST_F(ResultTableTest, EditingTheSellerRepaintsTheHighlight) {
    show({MakeItem(1), MakeItem(2, QStringLiteral("别家"))}, 1);
    // Created after the rows are in, so it counts only what setSeller emits.
    QSignalSpy changed(&table, &ResultTable::dataChanged);
    table.setSeller(QStringLiteral("别家"));
    ASSERT_EQ(changed.size(), 1);
    // One signal spans the first row to the last, because a change of seller can unmark one row
    // and mark another.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{ResultTable::SellerRole});
    EXPECT_TRUE(sellers(table, 1, ResultTable::Title));
    EXPECT_FALSE(sellers(table, 0));
}

TEST_F(ResultTableTest, HeadersNameTheColumnsInTheUsersLanguage) {
    auto captions = [this] {
        QStringList texts;
        for (int c = 0; c < table.columnCount(); ++c)
            texts << table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return texts;
    };
    EXPECT_EQ(captions(), QStringList({u"Rank"_s, u"Nick"_s, u"Title"_s, u"Price"_s, u"Link"_s}));
    // As the window shows them.
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(u":/i18n/shoprank_zh_CN.qm"_s));
    QCoreApplication::installTranslator(&chinese);
    // The table existed before the translator was installed, so captions have to be looked up on
    // each headerData call and not stored at construction.
    EXPECT_EQ(captions(), QStringList({u"排名"_s, u"用户名"_s, u"标题"_s, u"价格"_s, u"链接"_s}));
    EXPECT_EQ(ResultTable::rankText(85), u"你的排名是 85"_s);
    // The checks above are non-fatal, so this line is reached even when one fails and later tests
    // see the untranslated captions again.
    QCoreApplication::removeTranslator(&chinese);
}

} // namespace
