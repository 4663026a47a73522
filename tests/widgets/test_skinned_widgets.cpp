/*
 * Drives the skinned check widgets with synthetic mouse events and the real cursor position, then
 * reads back state, value, clicks and pictures. Hover depends on both inputs: a move event starts
 * it, and each timer tick looks at the cursor to decide whether it lasts, so moveTo supplies both.
 * tick delivers a timer event by hand, which spares the tests from waiting. The cursor is shared
 * by the whole process, so the fixture parks it far away after each test. The later tests cover
 * fixed heights, the focus frame, and how properties are loaded, saved and marked as changed.
 */
#include "common/WaitPumping.h"
#include "widgets/MyCmd.h"
#include "widgets/MyOpt.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <QTimerEvent>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

const QPoint Inside(20, 10);
const QPoint FarAway(-3000, -3000);

// Screen position of a point of `w`; widgets here are never shown, so their
// screen origin is arbitrary but fixed.
QPoint screenAt(QWidget &w, QPoint local)
{
    return w.mapToGlobal(local);
}

// The button is the one that caused the event and held is what is down afterwards, so a press
// carries both, a release has nothing held and a move has no button. sendEvent delivers at once,
// so the state can be read on return.
void mouse(QWidget &w, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(local), QPointF(screenAt(w, local)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

void moveTo(QWidget &w, QPoint local, Qt::MouseButtons held = Qt::NoButton)
{
    // The cursor goes first, so that a hover tick finds it where the event says it is.
    QCursor::setPos(screenAt(w, local));
    mouse(w, QEvent::MouseMove, local, Qt::NoButton, held);
}

void press(QWidget &w, Qt::MouseButton button, QPoint local = Inside)
{
    mouse(w, QEvent::MouseButtonPress, local, button, button);
}

void release(QWidget &w, Qt::MouseButton button, QPoint local = Inside)
{
    mouse(w, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
}

// Finds the timer by object name, so renaming it in the widget makes this return null.
QTimer *hoverTimerOf(SkinnedWidget &w)
{
    return w.findChild<QTimer *>(QStringLiteral("hoverTimer"));
}

// One tick of the hover timer, without waiting for it.
void tick(SkinnedWidget &w)
{
    QTimer *timer = hoverTimerOf(w);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->isActive());
    // QTimer emits timeout only for an event with its own id, and it has a valid id only while
    // active, hence the check above.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

struct Clicks {
    QVector<bool> values;
    void watch(SkinnedWidget &w)
    {
        // The lambda holds the address of this recorder, so the object must stay in place while
        // the widget can still click; a copy would receive nothing.
        QObject::connect(&w, &SkinnedWidget::clicked, [this](bool v) { values.append(v); });
    }
};

class SkinnedWidgetTest : public ::testing::Test
{
protected:
    void TearDown() override { QCursor::setPos(FarAway); }
};

struct ReleaseCase {
    const char *name;
    Qt::MouseButton button;
    // In widget coordinates, and may lie far outside the widget.
    QPoint releaseAt;
};

TEST_F(SkinnedWidgetTest, EveryButtonClicksAndTogglesWhereverItIsReleased)
{
    const ReleaseCase cases[] = {
        {"left inside", Qt::LeftButton, Inside},
        {"left after leaving", Qt::LeftButton, QPoint(-400, 300)},
        {"right", Qt::RightButton, Inside},
        {"middle far off", Qt::MiddleButton, QPoint(5000, 5000)},
    };
    for (const ReleaseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh widget for each row starts unchecked and with no earlier clicks.
        MyCmd w;
        Clicks clicks;
        clicks.watch(w);

        moveTo(w, Inside);
        EXPECT_EQ(w.state(), SkinState::Over);
        press(w, c.button);
        EXPECT_EQ(w.state(), SkinState::Down);
        EXPECT_TRUE(w.isPressed());
        // Moving while pressed changes nothing, even off the widget.
        moveTo(w, c.releaseAt, c.button);
        EXPECT_EQ(w.state(), SkinState::Down);
        // The release counts as a click wherever it happens, and clicked carries the value after
        // the toggle. The state goes straight to Checked, not CheckedOver, even in the rows where
        // the pointer is still inside.
        release(w, c.button, c.releaseAt);
        EXPECT_EQ(clicks.values, QVector<bool>{true});
        EXPECT_TRUE(w.value());
        EXPECT_FALSE(w.isPressed());
        EXPECT_EQ(w.state(), SkinState::Checked);

        // The second round starts from the checked pictures and toggles back.
        moveTo(w, Inside);
        EXPECT_EQ(w.state(), SkinState::CheckedOver);
        press(w, c.button);
        EXPECT_EQ(w.state(), SkinState::CheckedDown);
        release(w, c.button, c.releaseAt);
        EXPECT_EQ(clicks.values, (QVector<bool>{true, false}));
        EXPECT_FALSE(w.value());
        EXPECT_EQ(w.state(), SkinState::None);
    }
}

TEST_F(SkinnedWidgetTest, DoubleClickCountsAsTwoClicks)
{
    MyCmd w;
    Clicks clicks;
    clicks.watch(w);
    press(w, Qt::LeftButton);
    release(w, Qt::LeftButton);
    // Qt sends a double-click event in place of the second press, so the widget has to treat it as
    // a press or the second toggle would be lost. It shows CheckedDown because the first click
    // already set the value.
    mouse(w, QEvent::MouseButtonDblClick, Inside, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.state(), SkinState::CheckedDown);
    release(w, Qt::LeftButton);
    EXPECT_EQ(clicks.values, (QVector<bool>{true, false}));
}

TEST_F(SkinnedWidgetTest, HoverTimerIsOffAtCreationAndTicksEvery50Ms)
{
    XPOption w;
    QTimer *timer = hoverTimerOf(w);
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
    moveTo(w, Inside);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(SkinnedWidgetTest, HoverLastsWhileThePointerRestsAndEndsWhenItLeaves)
{
    struct Case {
        const char *name;
        bool value;
        SkinState over;
        SkinState rest;
    };
    const Case cases[] = {
        {"unchecked", false, SkinState::Over, SkinState::None},
        {"checked", true, SkinState::CheckedOver, SkinState::Checked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyOpt w;
        // The value is set before the pointer arrives, because setting it from code shows the
        // picture without hover.
        w.setValue(c.value);
        moveTo(w, Inside);
        // Two ticks with the pointer at rest show that the hover does not simply time out.
        tick(w);
        tick(w);
        EXPECT_EQ(w.state(), c.over);

        // The test sends no mouse event here, so the tick itself has to notice that the cursor is
        // gone.
        QCursor::setPos(FarAway);
        tick(w);
        EXPECT_EQ(w.state(), c.rest);
        EXPECT_FALSE(hoverTimerOf(w)->isActive());
    }
}

TEST_F(SkinnedWidgetTest, HoverTimerLeavesAPressedWidgetAlone)
{
    MyCmd w;
    moveTo(w, Inside);
    press(w, Qt::LeftButton);
    QCursor::setPos(FarAway);
    // The cursor is away, which would end a plain hover, but a held button keeps the Down picture
    // and the timer goes on running.
    tick(w);
    EXPECT_EQ(w.state(), SkinState::Down);
    EXPECT_TRUE(hoverTimerOf(w)->isActive());
}

TEST_F(SkinnedWidgetTest, HoverEndsOnTheRealTimerAfterThePointerLeaves)
{
    MyCmd w;
    moveTo(w, Inside);
    ASSERT_EQ(w.state(), SkinState::Over);
    QCursor::setPos(FarAway);
    // The timer fires only while events are processed, so the wait has to pump them. Two seconds
    // leave room for about 40 ticks of 50 ms, where one is enough.
    EXPECT_TRUE(WaitUntil([&w] { return w.state() == SkinState::None; }, QDeadlineTimer(2000)));
    EXPECT_FALSE(hoverTimerOf(w)->isActive());
}

TEST_F(SkinnedWidgetTest, ValueSetFromCodeShowsCheckedOrNoneWithoutClicking)
{
    MyCmd w;
    Clicks clicks;
    clicks.watch(w);
    moveTo(w, Inside);
    // The pointer is still over the widget, yet the picture becomes Checked and not CheckedOver.
    w.setValue(true);
    EXPECT_EQ(w.state(), SkinState::Checked);
    w.setValue(false);
    EXPECT_EQ(w.state(), SkinState::None);
    EXPECT_TRUE(clicks.values.isEmpty());
}

TEST_F(SkinnedWidgetTest, DisabledWidgetIgnoresThePointer)
{
    MyCmd w;
    Clicks clicks;
    clicks.watch(w);
    moveTo(w, Inside);
    w.setEnabled(false);
    // Disabling ends the hover at once.
    EXPECT_EQ(w.state(), SkinState::None);
    EXPECT_FALSE(hoverTimerOf(w)->isActive());

    // The events go directly to the widget, so neither the hover picture, the value nor the signal
    // may react to them while it is disabled.
    moveTo(w, Inside);
    press(w, Qt::LeftButton);
    release(w, Qt::LeftButton);
    EXPECT_EQ(w.state(), SkinState::None);
    EXPECT_FALSE(w.value());
    EXPECT_TRUE(clicks.values.isEmpty());

    // No move precedes this press: a click does not depend on an earlier hover.
    w.setEnabled(true);
    press(w, Qt::LeftButton);
    release(w, Qt::LeftButton);
    EXPECT_EQ(clicks.values, QVector<bool>{true});
}

TEST_F(SkinnedWidgetTest, HeightSnapsBackToTheKindsHeight)
{
    struct Case {
        const char *name;
        // A factory, because the rows build different types and a QWidget cannot be copied.
        std::function<std::unique_ptr<SkinnedWidget>()> make;
        int heightTwips;
    };
    const Case cases[] = {
        {"MyCmd", [] { return std::make_unique<MyCmd>(); }, 315},
        {"XPOption", [] { return std::make_unique<XPOption>(); }, 390},
        {"MyOpt", [] { return std::make_unique<MyOpt>(); }, 195},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SkinnedWidget> w = c.make();
        const int height = twipsToPixels(c.heightTwips);
        EXPECT_EQ(w->height(), height);
        // The width follows the request while the height is put back. At 96 dpi 315 twips are 21
        // pixels, so a request for 77 x 63 ends as 77 x 21; setGeometry also keeps the requested
        // position.
        w->resize(77, height * 3);
        EXPECT_EQ(w->size(), QSize(77, height));
        w->setGeometry(5, 6, 90, 1);
        EXPECT_EQ(w->geometry(), QRect(5, 6, 90, height));
    }
}

TEST_F(SkinnedWidgetTest, EachStateHasItsOwnPicture)
{
    const SkinState states[] = {SkinState::None, SkinState::Over, SkinState::Down,
                                SkinState::Checked, SkinState::CheckedOver,
                                SkinState::CheckedDown};
    MyCmd cmd;
    MyOpt opt;
    for (SkinnedWidget *w : {static_cast<SkinnedWidget *>(&cmd), static_cast<SkinnedWidget *>(&opt)}) {
        SCOPED_TRACE(w->metaObject()->className());
        // Holds the raw pixel bytes of each picture. Equal pictures collapse into one entry, so a
        // size of 6 means that no two states look the same.
        QSet<QByteArray> seen;
        for (SkinState s : states) {
            const QImage image = w->pictureImage(s);
            EXPECT_EQ(image.size(), w->pictureSize());
            seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                   int(image.sizeInBytes())));
        }
        EXPECT_EQ(seen.size(), 6);
    }
    // For this kind only the three unchecked pictures are compared, None with Over and Over with
    // Down.
    XPOption close;
    EXPECT_EQ(close.pictureSize(), twipsSize(240, 390));
    EXPECT_NE(close.pictureImage(SkinState::None), close.pictureImage(SkinState::Over));
    EXPECT_NE(close.pictureImage(SkinState::Over), close.pictureImage(SkinState::Down));
}

TEST_F(SkinnedWidgetTest, FocusShowsTheDottedFrameAroundTheCaption)
{
    QWidget window;
    window.resize(300, 100);
    auto *cmd = new MyCmd(&window);
    auto *other = new MyCmd(&window);
    other->move(0, 50);
    window.show();
    window.activateWindow();
    // A widget in an inactive window does not really get the focus, so the window is made active
    // before setFocus.
    QApplication::setActiveWindow(&window);
    other->setFocus();
    if (!other->hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";

    // The other widget has the focus at this point, which makes this the reference picture without
    // a frame.
    const QImage without = cmd->grab().toImage();
    cmd->setFocus();
    ASSERT_TRUE(cmd->hasFocus());
    const QImage with = cmd->grab().toImage();

    // Only the frame's pixels change, and some of them do.
    const QRect frame = cmd->focusFrameRect();
    // An empty frame would mean there is nothing to compare the changed pixels with, so the test
    // stops here.
    ASSERT_FALSE(frame.isEmpty());
    int changed = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            const bool onFrame = x == frame.left() || x == frame.right() || y == frame.top()
                                 || y == frame.bottom();
            EXPECT_TRUE(onFrame) << x << "," << y;
        }
    }
    // A dotted line: at least every fourth pixel of the perimeter.
    EXPECT_GT(changed, (frame.width() + frame.height()) / 2);

    // Losing the focus must restore the reference picture exactly, with no dots left behind.
    other->setFocus();
    EXPECT_EQ(cmd->grab().toImage(), without);
}

TEST_F(SkinnedWidgetTest, PropertiesLoadWithDefaultsAndSkipBadValues)
{
    QWidget host;
    QFont hostFont(QStringLiteral("Courier"), 13);
    host.setFont(hostFont);

    auto *w = new XPOption(&host);
    // Caption and font start away from their defaults, so a fallback to the default can be told
    // from a value that was merely left alone.
    w->setCaption(QStringLiteral("old"));
    w->setFont(QFont(QStringLiteral("Verdana"), 7));
    w->clearChangedProperties();

    // The list, the word and the number are unusable for their properties and give the defaults,
    // which for the font is the host's. A Value of -1 is usable and counts as true.
    w->readProperties(PropertyBag(QVariantMap{
        {"Caption", QVariantList{1, 2}}, {"Enabled", "maybe"}, {"Value", -1}, {"Font", 17}}));
    EXPECT_EQ(w->caption(), QStringLiteral("XP Check Box"));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->value());
    EXPECT_EQ(w->state(), SkinState::Checked);
    EXPECT_EQ(w->font(), hostFont);
    EXPECT_TRUE(w->changedProperties().isEmpty());

    // Value is missing from this bag, so loading resets it from true to false; an absent key does
    // not keep the current value.
    w->readProperties(PropertyBag(QVariantMap{
        {"Caption", "关 闭 窗 口"}, {"Enabled", false},
        {"Font", QFont(QStringLiteral("SimSun"), 9).toString()}}));
    EXPECT_EQ(w->caption(), QStringLiteral("关 闭 窗 口"));
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(w->value());
    EXPECT_EQ(w->state(), SkinState::None);
    EXPECT_EQ(w->font().pointSize(), 9);
    EXPECT_TRUE(w->changedProperties().isEmpty());
}

TEST_F(SkinnedWidgetTest, PropertiesSurviveASaveAndLoad)
{
    QWidget host;
    auto *saved = new MyCmd(&host);
    saved->setCaption(QStringLiteral("登　录"));
    saved->setValue(true);
    saved->setEnabled(false);
    PropertyBag bag;
    saved->writeProperties(bag);

    auto *loaded = new MyCmd(&host);
    // Both widgets have the same host and neither was given a font, so the fonts compared below
    // are the defaults.
    loaded->readProperties(bag);
    EXPECT_EQ(loaded->caption(), QStringLiteral("登　录"));
    EXPECT_TRUE(loaded->value());
    EXPECT_FALSE(loaded->isEnabled());
    EXPECT_EQ(loaded->font(), saved->font());

    // Untouched properties stay out of the bag.
    PropertyBag fresh;
    // The temporary widget writes into the bag, then is destroyed at the end of the statement and
    // removes itself from the host.
    XPOption(&host).writeProperties(fresh);
    EXPECT_TRUE(fresh.values().isEmpty());
}

TEST_F(SkinnedWidgetTest, SettingPropertiesFromCodeMarksThemChanged)
{
    QWidget host;
    auto *w = new MyOpt(&host);
    QStringList reported;
    QObject::connect(w, &SkinnedWidget::propertyChanged,
                     [&reported](const QString &name) { reported.append(name); });
    EXPECT_TRUE(w->changedProperties().isEmpty());

    w->setCaption(QStringLiteral("x"));
    w->setValue(true);
    w->setEnabled(false);
    w->setFont(QFont(QStringLiteral("Verdana"), 7));
    // The order matters: the signal and the stored list must both follow the order of the setter
    // calls.
    const QStringList all{"Caption", "Value", "Enabled", "Font"};
    EXPECT_EQ(reported, all);
    EXPECT_EQ(w->changedProperties(), all);

    // A disabled host greys the widget without changing the widget's own setting.
    w->clearChangedProperties();
    // The widget has to be enabled itself, or the host's change would not show in isEnabled. The
    // mark is then cleared again, so a mark found afterwards could only come from the host.
    w->setEnabled(true);
    w->clearChangedProperties();
    host.setEnabled(false);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(w->changedProperties().isEmpty());
}

TEST_F(SkinnedWidgetTest, MyCmdCaptionDefaultsToVerdanaAndOthersInheritTheHostsFont)
{
    QWidget host;
    host.setFont(QFont(QStringLiteral("Courier"), 13));
    // Declared after the host, so both children are destroyed first and the host does not try to
    // delete objects on the stack.
    MyCmd cmd(&host);
    XPOption close(&host);
    EXPECT_EQ(cmd.font().family(), QStringLiteral("Verdana"));
    // The size is fractional, so pointSizeF is compared; the integer pointSize could not hold
    // 8.25.
    EXPECT_DOUBLE_EQ(cmd.font().pointSizeF(), 8.25);
    EXPECT_EQ(close.font(), host.font());
    EXPECT_EQ(cmd.caption(), QStringLiteral("XP Check Box"));
    EXPECT_TRUE(cmd.changedProperties().isEmpty());
}

} // namespace
