// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Check.h"
#include "base/RankedPage.h"
#include "scrape/PageLayout.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace shoprank {

// The items of every page of the current search, numbered by their place. Texts are kept as the bytes
// they were scraped as (GBK, or UTF-8 where the layout's pages are), and decoded once to be shown.
class ResultTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Rank, Nick, Title, Price, Link, ColumnCount };
    // True for the rows of the seller's shop; the window paints them from it.
    static constexpr int SellerRole = Qt::UserRole;

    struct Row {
        QByteArray nick;
        QByteArray title;
        QByteArray price;
        QByteArray link;
        bool ad = false;
        bool utf8 = false;            // the bytes are UTF-8, else GBK
        std::array<QString, 4> shown; // nick, title, price, link decoded once for display
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Appends the items of one result block from page `page` and returns the rows it added. An item whose
    // link equals the last row's link is a repeat and is dropped.
    RankedPage show(const PageReading &reading, int page);
    void clear();

    // The seller nick; rows with this nick, byte for byte in the page's charset, are the seller's own. Empty
    // matches nothing. "item:NUMBER" names an item: the rows whose link carries its number, whichever shop
    // lists it. An advertisement is nobody's row.
    void setSeller(const QString &nick);
    bool isSellers(int row) const;

    const Row &row(int index) const { return m_rows.at(std::size_t(index)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "你的排名是 N" in the window.
    static QString rankText(int rank);

private:
    bool isSellersRow(const Row &row) const;

    std::vector<Row> m_rows;
    QString m_seller;
    QByteArray m_sellerGbk;
    QByteArray m_sellerUtf8;
    QByteArray m_item; // the item's number, when the seller names one
};

} // namespace shoprank
