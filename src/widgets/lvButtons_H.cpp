/*
 * Draws the button from its back colour and the state QAbstractButton keeps, so no state of its
 * own is stored beyond that colour. Hover changes only ask for a repaint; paintEvent then reads
 * enabled, down and under-mouse afresh. The base class's clicked is passed on as Click.
 */
#include "widgets/lvButtons_H.h"

#include "widgets/Twips.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

lvButtons_H::lvButtons_H(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(false);
    // Makes Qt send the HoverEnter and HoverLeave events that event() repaints on.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &lvButtons_H::Click);
}

void lvButtons_H::setBackColor(quint32 bgr)
{
    m_backColor = bgr;
    update();
}

QSize lvButtons_H::sizeHint() const
{
    return twipsSize(855, 600);
}

bool lvButtons_H::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void lvButtons_H::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor back = bgrToColor(m_backColor);
    QColor fill = back;
    // The order decides: disabled hides the other states, and pressed wins over hover, since a
    // pressed button is normally under the pointer too.
    if (!isEnabled())
        fill = back.lighter(104);
    else if (isDown())
        fill = back.darker(115);
    else if (underMouse())
        fill = back.lighter(108);

    // Half a pixel in on each side, so the one-pixel outline falls on whole pixels and stays
    // inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin<qreal>(4, face.height() / 4);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, isDown() ? fill : fill.lighter(106));
    gradient.setColorAt(1, isDown() ? fill.lighter(104) : fill.darker(104));
    painter.setPen(QPen(back.darker(isDown() || underMouse() ? 160 : 135), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, radius, radius);

    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
        // so 4 there matches 3 at the left and top.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }

    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    const QRect textRect = isDown() ? rect().translated(1, 1) : rect();
    // Trailing blanks only pad the caption; centring them would push the words
    // off-centre and clip them on the narrow banner button.
    QString caption = text();
    while (!caption.isEmpty() && caption.back().isSpace())
        caption.chop(1);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}
