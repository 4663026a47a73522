/*
 * Turns mouse events on the bar into signals and paints its held or idle look. Positions are
 * relative to the bar: pressed at 30 and dragged at 90 means the pointer is 60 twips below the
 * grabbed point.
 */
#include "SplitterBar.h"

#include "widgets/Twips.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
    setToolTip(QStringLiteral("拖动可改窗口大小"));
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
    emit pressed(pixelsToTwips(qRound(event->position().y())));
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    // Qt keeps sending moves to the bar while the button is down, so y may be negative or beyond
    // its height.
    if (event->buttons() & Qt::LeftButton)
        emit dragged(pixelsToTwips(qRound(event->position().y())));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    emit released(pixelsToTwips(qRound(event->position().y())));
}

void SplitterBar::paintEvent(QPaintEvent *)
{
    // Button shadow while held, button face otherwise.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(m_pressed ? QPalette::Dark : QPalette::Button));
    // Below three pixels the edge lines would leave no face between them.
    if (!m_pressed && height() >= 3) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
}
