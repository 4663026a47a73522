/*
 * Implements a frameless window that can be kept on top, centred, painted and made to block an
 * owner. Blocking goes through OwnerHold, with m_heldOwner remembering the one owner held;
 * closing, destruction or a switch to another owner gives the hold back.
 */
#include "widgets/BorderlessWindow.h"

#include "widgets/OwnerHold.h"

#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

BorderlessWindow::BorderlessWindow(QWidget *parent, Qt::WindowFlags extraFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
}

BorderlessWindow::~BorderlessWindow()
{
    releaseOwner();
}

void BorderlessWindow::setStayOnTop(bool on)
{
    if (stayOnTop() == on)
        return;
    // Both are read before the flag changes: the change hides the window, so isVisible() would
    // then answer false.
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

void BorderlessWindow::paintBody(QPainter &painter, int top) const
{
    const QColor fill(126, 179, 252);
    QLinearGradient sheen(0, top, 0, height());
    sheen.setColorAt(0, fill.lighter(135));
    sheen.setColorAt(1, fill);
    painter.fillRect(rect().adjusted(0, top, 0, 0), sheen);
    painter.setPen(fill.darker(140));
    // A one-pixel outline reaches one pixel beyond the rectangle's right and bottom, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void BorderlessWindow::holdOwner(QWidget *owner)
{
    if (m_heldOwner == owner)
        return;
    releaseOwner();
    m_heldOwner = owner;
    OwnerHold::take(owner);
    // Disabling the owner reaches its child windows too, this one included.
    setEnabled(true);
}

void BorderlessWindow::releaseOwner()
{
    // Also null when the held owner has been destroyed, as QPointer clears itself.
    if (!m_heldOwner)
        return;
    QWidget *owner = m_heldOwner;
    // Cleared before the release, so a later call, such as the destructor's after closeEvent,
    // finds nothing to release twice.
    m_heldOwner.clear();
    OwnerHold::release(owner);
}

void BorderlessWindow::closeEvent(QCloseEvent *event)
{
    releaseOwner();
    QWidget::closeEvent(event);
}
