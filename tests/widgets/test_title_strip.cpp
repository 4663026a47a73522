/*
 * Tests the parts of a borderless window that replace the system's title bar: the strip with its
 * title and close box, dragging, staying on top, and a separate push button. Events are sent
 * straight to the widgets, by local position where the widget stays put and by screen position
 * where the window moves under the pointer. The strips are allocated with new and belong to their
 * window, which deletes them.
 */
#include "widgets/BorderlessWindow.h"
#include "widgets/lvButtons_H.h"
#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Mouse events at explicit screen positions: the window moves under them.
void mouseAt(QWidget *w, QEvent::Type type, QPoint screen, Qt::MouseButton button,
             Qt::MouseButtons held)
{
    // The local position is worked out afresh for each event, because the same screen point falls
    // elsewhere in the widget once the window has moved.
    QMouseEvent event(type, QPointF(w->mapFromGlobal(screen)), QPointF(screen), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

TEST(TitleStrip, CloseBoxSitsInTheTopRightCorner)
{
    BorderlessWindow window;
    auto *strip = new TitleStrip(&window);
    strip->setGeometry(twipsRect(0, 0, 4575, 390));
    strip->setTitle(QStringLiteral("帐号登录-VantrelV1.3"));
    // The box ends at 4290 + 225 = 4515 twips, 60 short of the strip's right edge. At 96 dpi it
    // starts at pixel 286 and is 15 wide in a strip of 305.
    EXPECT_EQ(strip->closeButton()->geometry(), twipsRect(4290, 0, 225, 390));
    EXPECT_TRUE(strip->closeButton()->caption().isEmpty());
    EXPECT_TRUE(strip->titleLabel()->font().bold());
    EXPECT_EQ(strip->titleLabel()->pos(), twipsRect(150, 120, 0, 0).topLeft());

    bool closed = false;
    // The signal's bool is dropped, which Qt allows for a slot with fewer parameters.
    QObject::connect(strip->closeButton(), &SkinnedWidget::clicked, [&closed] { closed = true; });
    mouse(strip->closeButton(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    mouse(strip->closeButton(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(closed);
}

TEST(TitleStrip, DraggingTheStripOrTheTitleMovesTheWindow)
{
    for (const bool byTitle : {false, true}) {
        SCOPED_TRACE(byTitle ? "title" : "strip");
        BorderlessWindow window;
        window.setGeometry(200, 150, 305, 231);
        auto *strip = new TitleStrip(&window);
        strip->setGeometry(0, 0, 305, 26);
        strip->setTitle(QStringLiteral("加载中…"));
        window.show();
        // The label is a child lying on the strip and receives its own mouse events, so dragging
        // has to work from there as well.
        QWidget *target = byTitle ? static_cast<QWidget *>(strip->titleLabel()) : strip;

        const QPoint start = window.pos();
        const QPoint grip = target->mapToGlobal(QPoint(3, 3));
        mouseAt(target, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        // The strip moves the window itself only while isDragging is true. Otherwise the moves
        // sent below would not shift the window and the position checks would mean nothing.
        if (!strip->isDragging())
            GTEST_SKIP() << "the window system moves the window itself";
        mouseAt(target, QEvent::MouseMove, grip + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(window.pos(), start + QPoint(40, 25));
        // Offsets count from the press, not from the previous move. Adding them up would give 40 -
        // 10 = 30 and 25 + 5 = 30 instead of (-10, 5).
        mouseAt(target, QEvent::MouseMove, grip + QPoint(-10, 5), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(window.pos(), start + QPoint(-10, 5));
        mouseAt(target, QEvent::MouseButtonRelease, grip + QPoint(-10, 5), Qt::LeftButton,
                Qt::NoButton);
        EXPECT_FALSE(strip->isDragging());

        // Without the button held the window stays.
        mouseAt(target, QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), start + QPoint(-10, 5));
    }
}

TEST(TitleStrip, RightButtonDoesNotDrag)
{
    BorderlessWindow window;
    auto *strip = new TitleStrip(&window);
    window.show();
    const QPoint start = window.pos();
    const QPoint grip = strip->mapToGlobal(QPoint(3, 3));
    // The right button stays held during the move, so this covers more than a plain move without a
    // button.
    mouseAt(strip, QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
    mouseAt(strip, QEvent::MouseMove, grip + QPoint(40, 25), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(window.pos(), start);
}

TEST(BorderlessWindow, StayOnTopKeepsPlaceAndSize)
{
    BorderlessWindow window;
    window.setGeometry(120, 90, 405, 231);
    window.show();
    // Qt hides a window when setWindowFlags changes its flags, so the window has to be shown again
    // and put back in the same place; the frameless flag must survive as well.
    window.setStayOnTop(true);
    EXPECT_TRUE(window.stayOnTop());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), QRect(120, 90, 405, 231));
    window.setStayOnTop(false);
    EXPECT_FALSE(window.stayOnTop());
    EXPECT_EQ(window.geometry(), QRect(120, 90, 405, 231));
}

TEST(LvButtonsH, ClickComesOnALeftReleaseOverTheButton)
{
    struct Case {
        const char *name;
        Qt::MouseButton button;
        // In button coordinates. At 96 dpi the button is 57 x 40 pixels, so x = 500 lies well
        // outside it.
        QPoint releaseAt;
        int clicks;
    };
    const Case cases[] = {
        {"left over it", Qt::LeftButton, QPoint(10, 10), 1},
        {"left released off it", Qt::LeftButton, QPoint(500, 10), 0},
        {"right", Qt::RightButton, QPoint(10, 10), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lvButtons_H button;
        button.setGeometry(twipsRect(60, 60, 855, 600));
        button.setCaption(QStringLiteral("帐号登录    "));
        int clicks = 0;
        QObject::connect(&button, &lvButtons_H::Click, [&clicks] { ++clicks; });
        mouse(&button, QEvent::MouseButtonPress, QPoint(10, 10), c.button, c.button);
        // Unlike the skinned check widgets, this button needs the left button and a release over
        // itself before it emits Click.
        mouse(&button, QEvent::MouseButtonRelease, c.releaseAt, c.button, Qt::NoButton);
        EXPECT_EQ(clicks, c.clicks);
        // A click must not leave the button checked.
        EXPECT_FALSE(button.isChecked());
    }
}

} // namespace
