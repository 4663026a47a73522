/*
 * Supplies SkinnedWidget with a design that names no font, and has its picture painted as a check
 * box.
 */
#include "widgets/MyOpt.h"

#include "widgets/SkinPainting.h"

MyOpt::MyOpt(QWidget *parent)
    : SkinnedWidget(Design{195, 195, 195, 240, 0, 0, 0,
                           Qt::AlignLeft | Qt::AlignVCenter, false, std::nullopt},
                    parent)
{
}

void MyOpt::paintPicture(QPainter &painter, const QRect &rect, SkinState state) const
{
    SkinPainting::paintCheckBox(painter, rect, state);
}
