#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class XPOption;

// The title strip of a borderless window: a painted strip with rounded end
// caps, a bold title and an XPOption close box in the top-right corner. Pressing
// the left button on the strip or the title drags the window: by the window
// system where it can, otherwise by following the pointer while the button is
// held. The host places the strip (390 twips high), names the close box and
// connects its click.
class TitleStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TitleStrip(QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    QLabel *titleLabel() const { return m_title; }
    XPOption *closeButton() const { return m_close; }

    // True while the window follows the pointer by itself (no system move).
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCloseButton();
    // The three steps of a drag, shared by the strip and its title.
    bool dragPress(QMouseEvent *event);
    bool dragMove(QMouseEvent *event);
    bool dragRelease(QMouseEvent *event);

    QLabel *m_title;
    XPOption *m_close;
    bool m_dragging = false;
    QPoint m_pressPointer;
    QPoint m_pressWindowPos;
};
