/*
 * Draws the strip, button, close box and check box pictures with gradients, lines and paths. A
 * SkinState is split in two: lookOf() tells rest, hover and press apart, and isCheckedState()
 * tells whether the button and check box show their checked form. Each paint function wraps its
 * work in save() and restore(), so the caller's pen, brush and hints come back unchanged.
 * paintCloseGlyph() lays the strip's fill down first through paintStripBackground() and draws on
 * top of it.
 */
#include "widgets/SkinPainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace SkinPainting {

namespace {

enum class Look { Rest, Over, Down };

Look lookOf(SkinState state)
{
    switch (state) {
    case SkinState::Over:
    case SkinState::CheckedOver:
        return Look::Over;
    case SkinState::Down:
    case SkinState::CheckedDown:
        return Look::Down;
    default:
        return Look::Rest;
    }
}

QLinearGradient vertical(const QRectF &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

const QColor StripTop(0x6C, 0xA0, 0xE6);
const QColor StripMiddle(0x44, 0x7C, 0xCF);
const QColor StripBottom(0x2D, 0x5F, 0xB2);
const QColor StripShine(0xA4, 0xC6, 0xF3);

QLinearGradient stripGradient(const QRectF &rect)
{
    // The colours depend only on the top and bottom of the rectangle, so two rectangles with the
    // same top and height match row for row; this is what lets the close box blend into the strip.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, StripTop);
    gradient.setColorAt(0.45, StripMiddle);
    gradient.setColorAt(1, StripBottom);
    return gradient;
}

} // namespace

void paintStripBackground(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.fillRect(rect, stripGradient(rect));
    painter.setPen(StripShine);
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.restore();
}

void paintTitleStrip(QPainter &painter, const QRect &rect, int capWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect);
    // Capped at half the height so that each arc fits: a cap width of 20 on a 22-pixel strip gives
    // 11.
    const qreal radius = qMin<qreal>(capWidth, r.height() / 2);
    // Rounded at the top only: the strip sits on the window's body.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    // Angles count counterclockwise from three o'clock, so 180 with a sweep of -90 runs clockwise
    // from the left side up to the top edge.
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() + 1 - radius, r.top());
    path.arcTo(QRectF(r.right() + 1 - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    painter.fillPath(path, stripGradient(r));
    painter.setPen(QPen(StripShine, 1));
    painter.drawLine(QPointF(r.left() + radius, r.top() + 0.5),
                     QPointF(r.right() + 1 - radius, r.top() + 0.5));
    painter.setPen(QPen(StripBottom.darker(130), 1));
    painter.drawLine(QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right() + 1, r.bottom() + 0.5));
    painter.restore();
}

void paintButtonFace(QPainter &painter, const QRect &rect, SkinState state)
{
    const bool checked = isCheckedState(state);
    const Look look = lookOf(state);

    QColor top, bottom, border;
    if (!checked) {
        border = QColor(0x6F, 0x8F, 0xB4);
        // At rest and under the pointer the light end is on top; pressed turns the gradient over,
        // which makes the face look sunk.
        switch (look) {
        case Look::Rest: top = QColor(0xFF, 0xFF, 0xFF); bottom = QColor(0xD9, 0xE2, 0xEE); break;
        case Look::Over: top = QColor(0xFF, 0xFF, 0xFF); bottom = QColor(0xE6, 0xEE, 0xF9); break;
        case Look::Down: top = QColor(0xC4, 0xD0, 0xE0); bottom = QColor(0xEE, 0xF2, 0xF7); break;
        }
    } else {
        border = QColor(0x3A, 0x6A, 0xAA);
        switch (look) {
        case Look::Rest: top = QColor(0xE4, 0xEE, 0xFB); bottom = QColor(0xB9, 0xCF, 0xEC); break;
        case Look::Over: top = QColor(0xEE, 0xF5, 0xFE); bottom = QColor(0xC6, 0xDA, 0xF3); break;
        case Look::Down: top = QColor(0xA8, 0xC0, 0xE2); bottom = QColor(0xDA, 0xE6, 0xF6); break;
        }
    }
    if (look == Look::Down)
        border = border.darker(125);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel border covers whole pixels: a 20-pixel width gives 0.5 to
    // 19.5, and the stroke reaches 0 and 20.
    const QRectF face = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(vertical(face, top, bottom));
    painter.drawRoundedRect(face, 3, 3);
    if (look == Look::Over) {
        // The warm inner rim says "this is what a click would press".
        painter.setPen(QPen(QColor(0xF6, 0xC2, 0x5E), 1.5));
        painter.setBrush(Qt::NoBrush);
        // At 1.25 in with a 1.5-pixel pen, the rim starts 0.5 inside the face line, right where
        // the border's stroke ends.
        painter.drawRoundedRect(face.adjusted(1.25, 1.25, -1.25, -1.25), 2, 2);
    } else if (look == Look::Down) {
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.drawLine(QPointF(face.left() + 2, face.top() + 1.5),
                         QPointF(face.right() - 2, face.top() + 1.5));
    }
    painter.restore();
}

void paintCloseGlyph(QPainter &painter, const QRect &rect, SkinState state)
{
    paintStripBackground(painter, rect);
    // Only the look counts here, so the checked states draw the same pictures as the unchecked
    // ones.
    const Look look = lookOf(state);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller side keeps the box square: 22 by 18 gives 15, and a cross that reaches 4.05 each
    // way from its centre.
    const qreal side = qMin(rect.width(), rect.height()) - 3;
    const QRectF box(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side, side);
    if (look != Look::Rest) {
        const QColor fill = look == Look::Over ? QColor(0xE0, 0x4F, 0x3C) : QColor(0xA8, 0x30, 0x22);
        painter.setPen(QPen(fill.darker(140), 1));
        painter.setBrush(vertical(box, fill.lighter(125), fill));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    }
    const qreal arm = side * 0.27;
    const QPointF c = box.center() + (look == Look::Down ? QPointF(0.5, 0.5) : QPointF());
    // With no coloured box behind it the white cross gets a dark one a pixel lower, drawn first so
    // that the white one lies over it.
    if (look == Look::Rest) {
        painter.setPen(QPen(QColor(0, 0, 0, 70), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(-arm, -arm + 1), c + QPointF(arm, arm + 1));
        painter.drawLine(c + QPointF(arm, -arm + 1), c + QPointF(-arm, arm + 1));
    }
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
    painter.restore();
}

void paintCheckBox(QPainter &painter, const QRect &rect, SkinState state)
{
    const Look look = lookOf(state);
    painter.save();
    // drawRect() paints one pixel beyond the size it is given, so a 13-pixel box needs 12 here.
    // The painter must come without a brush, or the outlines drawn below would fill the box.
    const QRect box = rect.adjusted(0, 0, -1, -1);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (look == Look::Down)
        painter.fillRect(inner, vertical(inner, QColor(0xB0, 0xB0, 0xA7), QColor(0xE3, 0xE3, 0xDB)));
    else
        painter.fillRect(inner, vertical(inner, QColor(0xDC, 0xDC, 0xD7), QColor(0xFF, 0xFF, 0xFF)));
    if (look == Look::Over) {
        painter.setPen(QColor(0xF8, 0xB3, 0x30));
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(0xFF, 0xD8, 0x80));
        painter.drawRect(inner.adjusted(1, 1, -2, -2));
    }
    painter.setPen(QColor(0x1C, 0x51, 0x80));
    painter.drawRect(box);
    if (isCheckedState(state)) {
        // Switched on only now: the frames above rely on whole-pixel lines, the slanted tick does
        // not.
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect);
        // The pen grows with the box: 13 pixels give about 1.86, and below 10.5 the floor of 1.5
        // holds.
        painter.setPen(QPen(QColor(0x21, 0xA1, 0x21), qMax<qreal>(1.5, r.width() / 7.0),
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF points[] = {
            {r.left() + r.width() * 0.26, r.top() + r.height() * 0.50},
            {r.left() + r.width() * 0.43, r.top() + r.height() * 0.68},
            {r.left() + r.width() * 0.75, r.top() + r.height() * 0.30},
        };
        painter.drawPolyline(points, 3);
    }
    painter.restore();
}

} // namespace SkinPainting
