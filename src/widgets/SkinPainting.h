#pragma once

#include "widgets/SkinState.h"

#include <QRect>

class QPainter;

// The pictures of the skinned widgets and title strips, all drawn rather than
// loaded so they stay sharp at any dpi. Each fills exactly the rectangle given.
namespace SkinPainting {

// The title strip's fill without end caps; the close box draws it behind its
// glyph so that it sits on the strip without a seam.
void paintStripBackground(QPainter &painter, const QRect &rect);
// The whole strip: the fill with rounded end caps of `capWidth` pixels.
void paintTitleStrip(QPainter &painter, const QRect &rect, int capWidth);

void paintButtonFace(QPainter &painter, const QRect &rect, SkinState state);
void paintCloseGlyph(QPainter &painter, const QRect &rect, SkinState state);
void paintCheckBox(QPainter &painter, const QRect &rect, SkinState state);

} // namespace SkinPainting
