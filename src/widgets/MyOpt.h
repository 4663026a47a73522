#pragma once

#include "widgets/SkinnedWidget.h"

// A check box (195 x 195 twips) with a caption to its right.
class MyOpt : public SkinnedWidget
{
    Q_OBJECT

public:
    explicit MyOpt(QWidget *parent = nullptr);

protected:
    void paintPicture(QPainter &painter, const QRect &rect, SkinState state) const override;
};
