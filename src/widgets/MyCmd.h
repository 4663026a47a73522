#pragma once

#include "widgets/SkinnedWidget.h"

// A push button with a painted face (1995 x 315 twips) and a centred caption.
// Like every skinned widget it toggles Value on each click, so successive
// clicks alternate between the none and the checked face.
class MyCmd : public SkinnedWidget
{
    Q_OBJECT

public:
    explicit MyCmd(QWidget *parent = nullptr);

protected:
    void paintPicture(QPainter &painter, const QRect &rect, SkinState state) const override;
};
