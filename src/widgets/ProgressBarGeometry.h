#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QVector>

// What the gradient bar draws for given properties and size, apart from its
// background and border. The bar's length (the width for orientations 1 and 2,
// the height for 0 and 3) is spread over logical positions 0 to 255; across the
// bar logical and pixel units are the same. Line i sits at position i - 1
// (orientations 1 and 3) or 256 - i (orientations 0 and 2), is 3 logical units
// wide, centred on its position, and is drawn while i * max(Steps, 1) / 255
// does not exceed Value. Later lines cover earlier ones.
struct ProgressBarGeometry
{
    static constexpr int Positions = 256;

    struct Line {
        int index = 0;      // i
        int position = 0;   // logical position along the bar
        QRect rect;         // in pixels, inside the bar
        QColor color;
    };

    // Orientations other than 0 to 3 draw nothing.
    static QVector<Line> lines(int steps, int value, const QColor &from, const QColor &to,
                               int orientation, const QSize &size);

    // How many lines a bar with these values draws (0 to 256).
    static int lineCount(int steps, int value);
};
