// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace shoprank {

namespace {
// Room enough for a few words when the window is made narrow.
constexpr int kMinimumWidth = 60;
} // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {kMinimumWidth, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {kMinimumWidth, QLabel::sizeHint().height()};
}

QString ElidedLabel::shownText() const {
    // Only the first line: a message with a line break stays one line here, whole on hover.
    const QString line = text().section(u'\n', 0, 0);
    QString shown = fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
    if (line != text() && !shown.endsWith(QChar(0x2026)))
        shown += QChar(0x2026);
    return shown;
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), option.palette, isEnabled(),
                          shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

} // namespace shoprank
