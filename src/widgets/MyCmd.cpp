/*
 * Hands SkinnedWidget the fixed design of a button with a centred Verdana caption, and leaves
 * drawing the face for each state to SkinPainting.
 */
#include "widgets/MyCmd.h"

#include "widgets/SkinPainting.h"

namespace {

QFont verdana()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

} // namespace

MyCmd::MyCmd(QWidget *parent)
    : SkinnedWidget(Design{1995, 315, 315, 240, 45, 240, 45,
                           Qt::AlignCenter, false, verdana()},
                    parent)
{
}

void MyCmd::paintPicture(QPainter &painter, const QRect &rect, SkinState state) const
{
    SkinPainting::paintButtonFace(painter, rect, state);
}
