/*
 * Supplies SkinnedWidget with the close glyph's measurements, its caption starting where the
 * picture ends, and hands the drawing to SkinPainting.
 */
#include "widgets/XPOption.h"

#include "widgets/SkinPainting.h"

XPOption::XPOption(QWidget *parent)
    : SkinnedWidget(Design{240, 390, 390, 240, 0, 0, 0,
                           Qt::AlignLeft | Qt::AlignVCenter, true, std::nullopt},
                    parent)
{
}

void XPOption::paintPicture(QPainter &painter, const QRect &rect, SkinState state) const
{
    SkinPainting::paintCloseGlyph(painter, rect, state);
}
