/*
 * Draws a small clickable picture in one of two kinds and emits clicked() for a left click.
 * Entering and leaving set m_hover and ask for a repaint, and paintEvent picks its colours from
 * that flag.
 */
#include "ClickImage.h"

#include <QMouseEvent>
#include <QPainter>

ClickImage::ClickImage(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(kind == Kind::ToggleStrip ? QStringLiteral("显示/隐藏地址栏") : QString());
}

void ClickImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget pressed keeps the mouse until release, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickImage::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void ClickImage::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void ClickImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_hover ? QColor(0x2f, 0x7d, 0xd8) : QColor(0x7a, 0xa6, 0xd6);
    if (m_kind == Kind::ToggleStrip) {
        painter.fillRect(rect(), accent);
        painter.setPen(Qt::white);
        const int cx = width() / 2;
        const int cy = height() / 2;
        // A chevron pointing right: a strip 8 by 40 gives (3,17) to (5,20) to (3,23).
        painter.drawLine(cx - 1, cy - 3, cx + 1, cy);
        painter.drawLine(cx + 1, cy, cx - 1, cy + 3);
        return;
    }
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(accent, 1.2));
    painter.setBrush(m_hover ? QColor(0xe8, 0xf1, 0xfb) : Qt::white);
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(QPen(accent.darker(130), 1.6));
    // Insetting 30% on each side leaves the middle 40%: a 13-pixel widget has a 10-pixel box and a
    // 4-pixel cross.
    const QRectF cross = box.adjusted(box.width() * 0.3, box.height() * 0.3, -box.width() * 0.3,
                                      -box.height() * 0.3);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
