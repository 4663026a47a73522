/*
 * Checks the progress bar in two layers: the pure line geometry, and the widget that clamps,
 * stores and draws from the same values. The geometry tests build their lines through
 * ProgressBarGeometry, and coverage turns the returned rectangles into a per-pixel map, so gaps
 * and the starting edge show without painting. The widget tests read the application palette for
 * default and system colours, so a Qt application object must exist before they run.
 */
#include "widgets/ProgressBar.h"
#include "widgets/ProgressBarGeometry.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

using Lines = QVector<ProgressBarGeometry::Line>;

// A bar whose length is exactly the 255 logical units, so pixels read as positions.
const QSize Across255(255, 20);
// The same length turned upright, for orientations 0 and 3.
const QSize Down255(20, 255);

// White and blue are fixed because the callers look only at counts, positions and rectangles.
Lines linesFor(int value, int orientation, const QSize &size, int steps = 100)
{
    return ProgressBarGeometry::lines(steps, value, Qt::white, Qt::blue, orientation, size);
}

// Pixels along the bar's length covered by at least one line.
QVector<bool> coverage(const Lines &lines, int orientation, const QSize &size)
{
    const bool horizontal = orientation == 1 || orientation == 2;
    QVector<bool> covered(horizontal ? size.width() : size.height(), false);
    for (const auto &line : lines) {
        const int start = horizontal ? line.rect.left() : line.rect.top();
        const int length = horizontal ? line.rect.width() : line.rect.height();
        // The rectangles must already be clipped to the bar, because a start of -1 would index
        // outside the vector even though the first line may have position -1. An empty rectangle
        // has length 0 and marks nothing.
        for (int p = start; p < start + length; ++p)
            covered[p] = true;
    }
    return covered;
}

TEST(ProgressBarGeometry, LinesDrawnForValueAndSteps)
{
    struct Case { int steps; int value; int lines; };
    // The counts fit value * 255 / steps rounded down, plus one, with value 0 drawing nothing: 50
    // of 100 gives 127 + 1 = 128, and 2 of 3 gives 170 + 1 = 171. The extra one is index 0, so a
    // full bar has 256 lines, not 255.
    const Case cases[] = {
        {100, 0, 0}, {100, 50, 128}, {100, 100, 256}, {100, 1, 3},
        {0, 0, 0},        // Steps 0 counts as one step per 255 units
        {1, 1, 256}, {255, 1, 2}, {3, 2, 171}, {100000, 100000, 256},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProgressBarGeometry::lineCount(c.steps, c.value), c.lines)
            << c.value << " of " << c.steps;
        EXPECT_EQ(linesFor(c.value, 1, Across255, c.steps).size(), c.lines);
    }
    const Lines half = linesFor(50, 1, Across255);
    EXPECT_EQ(half.first().index, 0);
    EXPECT_EQ(half.last().index, 127);
}

TEST(ProgressBarGeometry, EachOrientationFillsFromItsStartEdge)
{
    struct Case {
        const char *name;
        int orientation;
        QSize size;
        // Positions start just outside the bar: index - 1 from the low end and 256 - index from
        // the high end, so index 10 lands on 9 or 246.
        int firstPosition;
        bool fromLowEnd;  // fills from x = 0 or y = 0
    };
    const Case cases[] = {
        {"bottom up", 0, Down255, 256, false},
        {"left to right", 1, Across255, -1, true},
        {"right to left", 2, Across255, 256, false},
        {"top down", 3, Down255, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Lines half = linesFor(50, c.orientation, c.size);
        ASSERT_EQ(half.size(), 128);
        EXPECT_EQ(half[0].position, c.firstPosition);
        EXPECT_EQ(half[10].position, c.fromLowEnd ? 9 : 246);

        // Lines run across the whole bar.
        const bool horizontal = c.orientation == 1 || c.orientation == 2;
        for (const auto &line : half) {
            if (!line.rect.isEmpty()) {
                EXPECT_EQ(horizontal ? line.rect.height() : line.rect.width(), 20);
            }
        }

        // Half the value fills about half the length, from the start edge.
        const QVector<bool> covered = coverage(half, c.orientation, c.size);
        const int filled = int(std::count(covered.begin(), covered.end(), true));
        EXPECT_NEAR(filled, 128, 3);
        // The count alone would not show the direction, since a bar filled from the wrong end also
        // covers about 128 pixels.
        EXPECT_EQ(covered.first(), c.fromLowEnd);
        EXPECT_EQ(covered.last(), !c.fromLowEnd);

        // A full bar leaves no gap anywhere, on any length.
        for (int length : {255, 831, 47, 5}) {
            // At 831 pixels the 256 lines must average more than three pixels each to leave no
            // gap; at 5 pixels many lines share one pixel.
            const QSize size = horizontal ? QSize(length, 20) : QSize(20, length);
            const QVector<bool> full = coverage(linesFor(100, c.orientation, size), c.orientation, size);
            EXPECT_EQ(std::count(full.begin(), full.end(), false), 0) << length;
        }
    }
}

TEST(ProgressBarGeometry, ColoursRunFromFromColorToToColor)
{
    const Lines ramp = ProgressBarGeometry::lines(100, 100, QColor(0, 10, 200), QColor(255, 110, 0),
                                                  1, Across255);
    ASSERT_EQ(ramp.size(), 256);
    EXPECT_EQ(ramp[0].color, QColor(0, 10, 200));
    EXPECT_EQ(ramp[255].color, QColor(255, 110, 0));
    // Channels are rounded: 128 * 100 / 255 = 50.2, 200 - 128 * 200 / 255 = 99.6.
    EXPECT_EQ(ramp[128].color, QColor(128, 60, 100));

    // With equal end colours the interpolation must give back exactly that colour at each index,
    // so an error of one in any channel fails.
    const QColor beige = bgrToColor(14215660);
    for (const auto &line : ProgressBarGeometry::lines(100, 100, beige, beige, 1, QSize(831, 47)))
        ASSERT_EQ(line.color, beige) << line.index;
}

TEST(ProgressBarGeometry, UnknownOrientationDrawsNothing)
{
    EXPECT_TRUE(linesFor(100, 4, Across255).isEmpty());
    EXPECT_TRUE(linesFor(100, -1, Across255).isEmpty());
}

TEST(ProgressBar, DefaultsAndSetterRules)
{
    ProgressBar bar;
    EXPECT_EQ(bar.steps(), 100);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.fromColor(), 0x00FFFFFFu);
    // The bytes run blue, green, red, so this default is blue.
    EXPECT_EQ(bar.toColor(), 0x00FF0000u);
    EXPECT_EQ(bar.borderStyle(), 5);
    EXPECT_EQ(bar.borderColor(), 0u);
    EXPECT_EQ(bar.orientation(), 1);
    EXPECT_EQ(bar.backColor(),
              colorToBgr(QGuiApplication::palette().color(QPalette::Active, QPalette::Button)));

    // Both setValue and step keep the value between 0 and steps: 40 + 25 stays 65, while 65 - 1000
    // stops at 0.
    bar.setValue(150);
    EXPECT_EQ(bar.value(), 100);
    bar.setValue(-3);
    EXPECT_EQ(bar.value(), 0);
    bar.setValue(40);
    bar.step(25);
    EXPECT_EQ(bar.value(), 65);
    bar.step(-1000);
    EXPECT_EQ(bar.value(), 0);
    bar.step(1000);
    EXPECT_EQ(bar.value(), 100);
    bar.setValue(80);
    // Lowering steps pulls the value down with it, from 80 to 50. A negative steps becomes 0,
    // which leaves 0 as the only value.
    bar.setSteps(50);
    EXPECT_EQ(bar.value(), 50);
    bar.setSteps(-5);
    EXPECT_EQ(bar.steps(), 0);
    EXPECT_EQ(bar.value(), 0);

    // System colours are kept as their RGB value.
    bar.setFromColor(0x80000005);
    EXPECT_EQ(bar.fromColor(),
              colorToBgr(QGuiApplication::palette().color(QPalette::Active, QPalette::Base)));
}

TEST(ProgressBar, EveryChangeRedrawsTheBar)
{
    ProgressBar bar;
    bar.resize(255, 20);
    bar.setValue(50);
    // No events are processed between setter and check, so the line count must be current as soon
    // as the setter returns.
    EXPECT_EQ(bar.lastLineCount(), 128);
    bar.setValue(100);
    EXPECT_EQ(bar.lastLineCount(), 256);
    bar.setSteps(400);
    // The value is still 100, but 100 * 255 / 400 is 63.75, so 63 + 1 = 64 lines remain.
    EXPECT_EQ(bar.lastLineCount(), 64);
    bar.setValue(0);
    EXPECT_EQ(bar.lastLineCount(), 0);
}

TEST(ProgressBar, PropertiesLoadWithDefaultsAndSkipBadValues)
{
    ProgressBar bar;
    bar.resize(100, 10);
    // A style other than the default shows that a rejected value loads as 5 and does not leave the
    // old 4 in place.
    bar.setBorderStyle(4);
    bar.clearChangedProperties();
    // The word and the fraction are rejected, and 300 is clamped to the 100 steps. As a 32-bit
    // pattern -2147483633 is 0x8000000F, a system colour that resolves to the palette's button
    // colour.
    bar.readProperties(PropertyBag(QVariantMap{
        {"Steps", "abc"}, {"Value", 300}, {"FromColor", qint64(-2147483633)},
        {"ToColor", 14215660}, {"BorderStyle", 2.5}, {"Orientation", 3}}));
    EXPECT_EQ(bar.steps(), 100);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(bar.fromColor(),
              colorToBgr(QGuiApplication::palette().color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(bar.toColor(), 14215660u);
    EXPECT_EQ(bar.borderStyle(), 5);
    EXPECT_EQ(bar.orientation(), 3);
    EXPECT_EQ(bar.borderColor(), 0u);
    // Loading does not count as a change, even though it altered several values.
    EXPECT_TRUE(bar.changedProperties().isEmpty());

    PropertyBag saved;
    bar.writeProperties(saved);
    ProgressBar copy;
    copy.readProperties(saved);
    EXPECT_EQ(copy.value(), 100);
    EXPECT_EQ(copy.toColor(), 14215660u);
    EXPECT_EQ(copy.orientation(), 3);

    bar.setValue(3);
    bar.setOrientation(1);
    // The names are listed in the order in which the properties were set.
    EXPECT_EQ(bar.changedProperties(), (QStringList{"Value", "Orientation"}));
}

} // namespace
