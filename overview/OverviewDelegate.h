// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace shoprank {

// Draws the overview's cells: the tones the model gives as colours, and the Recent column as a sparkline —
// rank 1 at the top, a gap where the shop was not found, a hollow mark where a page could not be read
// right; the newest search at the right edge, so the lines of every row share one time axis.
class OverviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The searches a sparkline has room for.
    static constexpr int kSlots = 30;
    static constexpr int kStep = 5; // pixels between two searches
    static constexpr int kSparkWidth = kSlots * kStep + 8;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace shoprank
