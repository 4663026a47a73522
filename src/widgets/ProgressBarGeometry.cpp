/*
 * Turns a bar's properties into coloured pixel rectangles without painting anything. lineCount()
 * decides from Steps and Value how many lines there are, and lines() places each one along the bar
 * and takes its colour from channel(). Between given end colours the colour depends on the line's
 * index alone, so a half-full bar shows the first half of the gradient, not a squeezed whole one.
 */
#include "widgets/ProgressBarGeometry.h"

#include <cmath>

namespace {

int channel(int from, int to, int i)
{
    // Divided by 255, not 256, so that index 0 gives `from` and index 255 gives `to`; from 0 to
    // 100, index 51 gives 20.
    const double increment = (to - from) / 255.0;
    return int(std::lround(from + i * increment));
}

} // namespace

int ProgressBarGeometry::lineCount(int steps, int value)
{
    if (value == 0)
        return 0;
    // i * unit > value with unit = max(steps, 1) / 255, kept in whole numbers so
    // that a full bar is never cut short by rounding.
    const qint64 perStep = qMax(steps, 1);
    int count = 0;
    // With Steps 100 and Value 50 the limit is 12750: 127 * 100 fits and 128 * 100 does not, so
    // the count is 128.
    while (count < Positions && count * perStep <= qint64(value) * 255)
        ++count;
    return count;
}

QVector<ProgressBarGeometry::Line> ProgressBarGeometry::lines(int steps, int value,
                                                              const QColor &from,
                                                              const QColor &to,
                                                              int orientation,
                                                              const QSize &size)
{
    QVector<Line> result;
    if (orientation < 0 || orientation > 3 || size.isEmpty())
        return result;
    const bool horizontalBar = orientation == 1 || orientation == 2;
    const int length = horizontalBar ? size.width() : size.height();
    const int across = horizontalBar ? size.height() : size.width();
    const bool fromStart = orientation == 1 || orientation == 3;

    const int count = lineCount(steps, value);
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        Line line;
        line.index = i;
        line.position = fromStart ? i - 1 : Positions - i;
        const double scale = length / 255.0;
        // On a 255-pixel bar position 10 spans 8.5 to 11.5, rounded to 9 and 12, so pixels 9 to
        // 11.
        int start = int(std::lround((line.position - 1.5) * scale));
        int end = int(std::lround((line.position + 1.5) * scale));
        end = qMax(end, start + 1);  // a line on a very short bar still covers a pixel
        start = qBound(0, start, length);
        end = qBound(0, end, length);
        if (end > start) {
            line.rect = horizontalBar ? QRect(start, 0, end - start, across)
                                      : QRect(0, start, across, end - start);
        }
        line.color = QColor(channel(from.red(), to.red(), i), channel(from.green(), to.green(), i),
                            channel(from.blue(), to.blue(), i));
        result.append(line);
    }
    return result;
}
