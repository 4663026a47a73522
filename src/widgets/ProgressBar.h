#pragma once

#include "widgets/BgrColor.h"
#include "widgets/PropertyBag.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

// The gradient bar the main window uses as its banner strip. Colours are
// 0x00BBGGRR values; a system colour is stored as its present RGB value. Every
// property change redraws the bar into an off-screen pixmap that is kept between
// paints and dropped on resize and hide. The lines themselves come from
// ProgressBarGeometry.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    enum BorderStyle { NoBorder = 0, Bump = 1, Etched = 2, Raised = 3, Frame = 4, Sunken = 5 };
    enum Orientation { BottomUp = 0, LeftToRight = 1, RightToLeft = 2, TopDown = 3 };

    explicit ProgressBar(QWidget *parent = nullptr);

    int steps() const { return m_steps; }
    // Below 0 becomes 0; Value is clamped to the new range.
    void setSteps(int steps);
    int value() const { return m_value; }
    // Clamped to 0..Steps.
    void setValue(int value);
    void step(int n);

    quint32 fromColor() const { return m_fromColor; }
    void setFromColor(quint32 bgr);
    quint32 toColor() const { return m_toColor; }
    void setToColor(quint32 bgr);
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 bgr);
    quint32 borderColor() const { return m_borderColor; }
    void setBorderColor(quint32 bgr);

    // 0 to 5 (BorderStyle); any other value draws no border.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    // 0 to 3 (Orientation); any other value draws no lines.
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);

    // Lines drawn by the last redraw of the off-screen pixmap.
    int lastLineCount() const { return m_lastLineCount; }

    // Loading ignores a bad value property by property and marks nothing as changed.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    QStringList changedProperties() const { return m_changed; }
    void clearChangedProperties() { m_changed.clear(); }

    QSize sizeHint() const override;

signals:
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void propertySet(const QString &name);
    void redraw();
    // Draws the whole bar into m_canvas; false when ignored (a render is already
    // running) or there is nothing to draw on.
    bool render();
    void drawBorder(QPainter &painter) const;

    int m_steps = 100;
    int m_value = 0;
    quint32 m_fromColor = BgrWhite;
    quint32 m_toColor = 0x00FF0000u;
    quint32 m_backColor;
    int m_borderStyle = Sunken;
    quint32 m_borderColor = BgrBlack;
    int m_orientation = LeftToRight;

    QPixmap m_canvas;
    bool m_painting = false;
    bool m_loading = false;
    int m_lastLineCount = 0;
    QStringList m_changed;
};
