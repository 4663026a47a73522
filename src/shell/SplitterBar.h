#pragma once

#include <QWidget>

// A splitter bar between two stacked panes. It reports the pointer's vertical
// position inside itself, in whole twips, at every press, move with the left
// button and release; its owner moves it and the panes.
class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    explicit SplitterBar(QWidget *parent = nullptr);

signals:
    void pressed(int yTwips);
    void dragged(int yTwips);
    void released(int yTwips);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};
