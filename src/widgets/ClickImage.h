#pragma once

#include <QWidget>

// The small clickable pictures beside the panes: a thin strip that shows or
// hides a pane's address bar, and the hide glyph at the address bar's end.
class ClickImage : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { ToggleStrip, HideGlyph };

    ClickImage(Kind kind, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    bool m_hover = false;
};
