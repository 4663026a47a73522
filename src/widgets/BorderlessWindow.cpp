#include "widgets/BorderlessWindow.h"

#include <QScreen>

BorderlessWindow::BorderlessWindow(QWidget *parent, Qt::WindowFlags extraFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
}

void BorderlessWindow::setStayOnTop(bool on)
{
    if (stayOnTop() == on)
        return;
    const QRect geometry = this->geometry();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(geometry);
    if (visible)
        show();
}

bool BorderlessWindow::stayOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void BorderlessWindow::centreOver(const QWidget *other)
{
    QRect area;
    if (other)
        area = other->frameGeometry();
    else if (const QScreen *s = screen())
        area = s->availableGeometry();
    if (area.isNull())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}
