// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIdentityProxyModel>

namespace shoprank {

// The result table as the window paints it: rows striped near-white and light grey from rank 1 on, the
// seller's own rows pure red. The colours belong to the window; the table itself only knows whose rows
// are the seller's.
class RowColours : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit RowColours(QAbstractItemModel &table, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
};

} // namespace shoprank
