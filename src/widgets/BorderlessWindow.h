#pragma once

#include <QWidget>

// A top-level window without the system's frame, for the windows that draw
// their own title strip.
class QPainter;

#include <QPointer>

class BorderlessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BorderlessWindow(QWidget *parent = nullptr, Qt::WindowFlags extraFlags = {});
    // A window deleted without being closed lets go of its owner too.
    ~BorderlessWindow() override;

    // Puts the window in the topmost band (or takes it out) where it stands and
    // at its size; a visible window is shown again, as changing flags hides it.
    void setStayOnTop(bool on);
    bool stayOnTop() const;

    // Centres the window on `other`'s frame, or on the screen without one.
    void centreOver(const QWidget *other);

    // A window that stands in front of `owner` as a modal one would: the owner
    // takes no input while it is up (this window stays usable, although the
    // owner's disabling reaches its child windows), and gets its input and the
    // keyboard back when the last window holding it is released (OwnerHold).
    void holdOwner(QWidget *owner);
    void releaseOwner();

protected:
    void closeEvent(QCloseEvent *event) override;

    // The body of the program's dialogs: light blue (0x00FCB37E) under a soft
    // sheen from `top` down, and a thin frame around the window.
    void paintBody(QPainter &painter, int top = 0) const;

private:
    QPointer<QWidget> m_heldOwner;
};
