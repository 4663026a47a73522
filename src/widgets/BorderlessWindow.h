#pragma once

#include <QWidget>

// A top-level window without the system's frame, for the windows that draw
// their own title strip.
class QPainter;

class BorderlessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BorderlessWindow(QWidget *parent = nullptr, Qt::WindowFlags extraFlags = {});

    // Puts the window in the topmost band (or takes it out) where it stands and
    // at its size; a visible window is shown again, as changing flags hides it.
    void setStayOnTop(bool on);
    bool stayOnTop() const;

    // Centres the window on `other`'s frame, or on the screen without one.
    void centreOver(const QWidget *other);

protected:
    // The body of the program's dialogs: light blue (0x00FCB37E) under a soft
    // sheen from `top` down, and a thin frame around the window.
    void paintBody(QPainter &painter, int top = 0) const;
};
