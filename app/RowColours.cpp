// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RowColours.h"

#include "results/ResultTable.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace shoprank {

RowColours::RowColours(QAbstractItemModel &table, QObject *parent) : QIdentityProxyModel(parent) {
    setSourceModel(&table);
    // A new seller changes whose rows are red: repaint them.
    connect(
        &table, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
            if (roles.contains(ResultTable::SellerRole))
                emit dataChanged(mapFromSource(from), mapFromSource(to), {Qt::BackgroundRole, Qt::FontRole});
        });
}

QVariant RowColours::data(const QModelIndex &index, int role) const {
    // The seller's rows stand out in type too, not by their colour alone.
    if (role == Qt::FontRole && index.isValid() &&
        QIdentityProxyModel::data(index, ResultTable::SellerRole).toBool()) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::BackgroundRole || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    static const QBrush even(QColor(249, 249, 249));
    static const QBrush odd(QColor(231, 231, 231));
    static const QBrush seller(QColor(255, 0, 0));
    if (QIdentityProxyModel::data(index, ResultTable::SellerRole).toBool())
        return seller;
    return index.row() % 2 ? odd : even;
}

} // namespace shoprank
