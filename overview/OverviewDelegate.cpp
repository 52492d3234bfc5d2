// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewDelegate.h"

#include "core/OverviewModel.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace shoprank {

namespace {

// The colours of Excel's "good" and "bad" styles, as the workbook uses them, and an amber for no verdict.
QColor toneColour(OverviewModel::Tone tone) {
    switch (tone) {
    case OverviewModel::Tone::Good:
        return {0x00, 0x61, 0x00};
    case OverviewModel::Tone::Bad:
        return {0x9C, 0x00, 0x06};
    case OverviewModel::Tone::Warning:
        return {0xB3, 0x5C, 0x00};
    case OverviewModel::Tone::Plain:
        // Plain has no colour of its own: it leaves the switch and gets the invalid QColor below,
        // which initStyleOption takes as "keep the palette's text colour".
        break;
    }
    return {};
}

} // namespace

// Both the base class's painting and paint() below go through here, so a cell's tone is set in one
// place.
void OverviewDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant tone = index.data(OverviewModel::ToneRole);
    // A selected cell keeps the style's own text colour, since a dark green or red could be hard
    // to read on the highlight.
    if (!tone.isValid() || (option->state & QStyle::State_Selected))
        return;
    if (const QColor colour = toneColour(tone.value<OverviewModel::Tone>()); colour.isValid())
        option->palette.setColor(QPalette::Text, colour);
}

QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows tall enough for a sparkline to show its ups and downs.
    size.setHeight(std::max(size.height(), 20));
    // The width is fixed at 30 × 5 + 8 = 158 pixels: the slots and 4 pixels of margin on either
    // side, which paint() takes off again.
    if (index.column() == OverviewModel::Recent)
        size.setWidth(kSparkWidth);
    return size;
}

// Cells without sparkline data go to the base class. For the others the style draws an empty cell
// first and the marks are painted over it.
void OverviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    const QVariant data = index.data(OverviewModel::SparkRole);
    if (!data.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection as any other cell's.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is cleared after initStyleOption has filled it, or the style would write it beneath
    // the sparkline.
    cell.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const auto &marks = data.value<Sparkline>().marks;
    if (marks.empty())
        return;
    const QRectF area = QRectF(option.rect).adjusted(4, 4, -4, -4);
    const int room = std::max<int>(kSlots, int(marks.size()));
    // Steps are 5 pixels unless the cell is too narrow. With a width of 150 and 30 slots, 150 / 29
    // is above 5, so 5 holds; with 40 marks the step shrinks to 150 / 39, about 3.8, and they
    // still fit.
    const double step = std::min<double>(kStep, area.width() / std::max(1, room - 1));
    // Positions count back from the right edge: the last mark sits on it, the one before it a step
    // to the left. Short histories leave their free space on the left.
    const auto x = [&](std::size_t k) { return area.right() - double(marks.size() - 1 - k) * step; };
    // 0 stands for "no rank seen yet", so the first rank found replaces it instead of losing to it
    // in std::min.
    int best = 0;
    int worst = 0;
    for (const Sparkline::Mark &m : marks)
        if (m.rank) {
            best = best == 0 ? *m.rank : std::min(best, *m.rank);
            worst = std::max(worst, *m.rank);
        }
    // Rank 1 at the top: the row's best rank on the top edge, its worst on the bottom one.
    const auto y = [&](std::optional<int> rank) {
        // A mark without a rank goes to the bottom edge. Just the uncertain ones are drawn there;
        // the others are skipped below.
        if (!rank)
            return area.bottom();
        // With a single distinct rank there is no range to divide by, so the marks lie on the
        // middle line. Otherwise, with best 5 and worst 25, rank 10 lies a quarter of the way
        // down.
        if (worst == best)
            return area.center().y();
        return area.top() + area.height() * double(*rank - best) / double(worst - best);
    };

    // A row without a parent is a check of the list, one with a parent a tracked shop beneath it;
    // the two get different inks.
    const bool top = !index.parent().isValid();
    QColor ink = top ? QColor(220, 0, 0) : QColor(70, 110, 170);
    if (option.state & QStyle::State_Selected)
        ink = option.palette.color(QPalette::HighlightedText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, 1.2));
    // A line needs a rank at both ends, so a search without one breaks it rather than pulling it
    // to the bottom.
    for (std::size_t k = 1; k < marks.size(); ++k)
        if (marks[k - 1].rank && marks[k].rank)
            painter->drawLine(QPointF(x(k - 1), y(marks[k - 1].rank)), QPointF(x(k), y(marks[k].rank)));
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const Sparkline::Mark &m = marks[k];
        const QPointF at(x(k), y(m.rank));
        // Tested before the rank: a search that could not be read right is hollow even if it found
        // a rank. The fill is the base colour, so the line does not show through.
        if (m.uncertain) {
            painter->setPen(QPen(ink, 1.0));
            painter->setBrush(option.palette.color(QPalette::Base));
            painter->drawEllipse(at, 2.4, 2.4);
        } else if (m.rank) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            // The newest mark is a little larger, to be found at a glance.
            const double radius = k + 1 == marks.size() ? 2.2 : 1.5;
            painter->drawEllipse(at, radius, radius);
        }
    }
    painter->restore();
}

} // namespace shoprank
