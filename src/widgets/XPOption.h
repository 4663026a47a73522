#pragma once

#include "widgets/SkinnedWidget.h"

// A close glyph (240 x 390 twips) with an opaque caption to its right. The
// borderless windows place it, captionless and 225 twips wide, in the
// top-right corner of their title strip.
class XPOption : public SkinnedWidget
{
    Q_OBJECT

public:
    explicit XPOption(QWidget *parent = nullptr);

protected:
    void paintPicture(QPainter &painter, const QRect &rect, SkinState state) const override;
};
