#include "ResultTable.h"

#include "Gbk.h"
#include "ResultPages.h"

#include <QBrush>
#include <QSignalSpy>

#include <gtest/gtest.h>

using shoprank::RankFound;
using shoprank::ResultTable;
using shoprank::test::Gbk;
using shoprank::test::Item;
using shoprank::test::MakeItem;
using shoprank::test::ResultBlockOfItems;

namespace {

const QString kSeller = QStringLiteral("小店A");

QColor background(const ResultTable &table, int row, int column = 0) {
    return table.data(table.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
}

QString cell(const ResultTable &table, int row, int column) {
    return table.data(table.index(row, column), Qt::DisplayRole).toString();
}

class ResultTableTest : public testing::Test {
protected:
    ResultTable table;
    void SetUp() override { table.setSeller(shoprank::ToGbk(kSeller)); }
    std::vector<RankFound> show(const std::vector<Item> &items, int page) {
        const std::string block = ResultBlockOfItems(items);
        return table.show(block, page);
    }
};

TEST_F(ResultTableTest, RanksRunOverThePagesOfASearch) {
    show({MakeItem(1), MakeItem(2)}, 1);
    show({MakeItem(3)}, 2);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(cell(table, 2, ResultTable::Rank), "3");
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
    show({b, a}, 2); // the repeat is seen across pages too
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(cell(table, 2, ResultTable::Link), QString::fromStdString(a.link));
    EXPECT_EQ(cell(table, 2, ResultTable::Rank), "3");
}

TEST_F(ResultTableTest, FindsTheSellersRowsWithRankAndPage) {
    const auto first = show({MakeItem(1, kSeller), MakeItem(2), MakeItem(3, kSeller)}, 1);
    EXPECT_EQ(first, (std::vector<RankFound>{{1, 1, true}, {3, 1, false}}));
    const auto second = show({MakeItem(4), MakeItem(5, kSeller)}, 2);
    EXPECT_EQ(second, (std::vector<RankFound>{{5, 2, false}}));
    // Byte-exact: another case or a longer nick is another shop.
    EXPECT_TRUE(
        show({MakeItem(6, QStringLiteral("小店a")), MakeItem(7, QStringLiteral("小店AB"))}, 3).empty());
}

TEST_F(ResultTableTest, EmptySellerMatchesNothing) {
    table.setSeller({});
    Item noNick = MakeItem(1);
    noNick.nick.clear();
    EXPECT_TRUE(show({noNick, MakeItem(2, {})}, 1).empty());
    EXPECT_NE(background(table, 0), QColor(255, 0, 0));
}

TEST_F(ResultTableTest, RowsAreStripedAndTheSellersAreRed) {
    show({MakeItem(1), MakeItem(2), MakeItem(3, kSeller), MakeItem(4)}, 1);
    EXPECT_EQ(background(table, 0), QColor(249, 249, 249));
    EXPECT_EQ(background(table, 1), QColor(231, 231, 231));
    EXPECT_EQ(background(table, 2, ResultTable::Title), QColor(255, 0, 0));
    EXPECT_EQ(background(table, 3), QColor(231, 231, 231));
}

TEST_F(ResultTableTest, EditingTheSellerRepaintsTheHighlight) {
    show({MakeItem(1), MakeItem(2, QStringLiteral("别家"))}, 1);
    QSignalSpy changed(&table, &ResultTable::dataChanged);
    table.setSeller(shoprank::ToGbk(QStringLiteral("别家")));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(background(table, 1), QColor(255, 0, 0));
    EXPECT_EQ(background(table, 0), QColor(249, 249, 249));
}

TEST_F(ResultTableTest, HeadersNameTheColumns) {
    QStringList captions;
    for (int c = 0; c < table.columnCount(); ++c)
        captions << table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, QStringList({"排名", "用户名", "标题", "价格", "链接"}));
}

} // namespace
