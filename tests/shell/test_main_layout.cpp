/*
 * Checks the window layout as plain arithmetic on a MainLayout value, without opening a window.
 * LayoutMainWindow reads the banner height and splitter positions from the layout, writes the
 * controls' places back into it and returns the window size the caller should change to, if one is
 * needed. DropSplitter and DragSplitter move the bars in that same layout, so the tests run a
 * further LayoutMainWindow to see the panes settle around a moved bar. Sizes left by one call are
 * the starting point of the next.
 */
#include "shell/MainLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutMainWindow, FitsAMaximisedWindow)
{
    MainLayout l;
    const WindowResize resize = LayoutMainWindow(l, 19200, 15600);
    EXPECT_FALSE(resize.any());
    EXPECT_EQ(l.ProgressBar1, (TwipRect{0, 0, 19200, 705}));
    EXPECT_EQ(l.SSTab1.top, 735);
    EXPECT_EQ(l.SSTab2.top, 735);
    // The 705 is the banner height checked above, so tab is 13770 here; the vertical sizes below
    // are counted from it.
    const int tab = 15600 - 900 - 705 - 225;
    EXPECT_EQ(l.SSTab1.height, tab);
    EXPECT_EQ(l.SSTab2.height, tab);
    EXPECT_EQ(l.SSTab2.left, 30 + 5625 + 60);
    EXPECT_EQ(l.SSTab2.width, 19200 - 5715 - 180);

    EXPECT_EQ(l.Frame4.top, tab - 585 - 60);
    EXPECT_EQ(l.TreeView1.height, tab - 585 - 540);
    EXPECT_EQ(l.lstKeyWord.height, tab - 585 - 500);
    EXPECT_EQ(l.List1.height, tab - 3100);
    EXPECT_EQ(l.List2.height, tab - 3100);
    // The rows hang from the tab's bottom edge: row 1 ends at tab - Command10Height - 180, which
    // leaves 70 before row 2 starts.
    EXPECT_EQ(l.buttonRow1Top, tab - 2 * l.Command10Height - 180);
    EXPECT_EQ(l.buttonRow2Top, tab - l.Command10Height - 110);
    EXPECT_EQ(l.optionRowTop, 2040 + tab - 3100 + 90);

    const int K = l.SSTab2.width - 150;
    EXPECT_EQ(l.WebBrowser1.top, 3165);
    EXPECT_EQ(l.WebBrowser1.height, 6330 - 3165);
    EXPECT_EQ(l.WebBrowser6.top, 6375);
    EXPECT_EQ(l.WebBrowser6.height, tab - 6375 - 60);
    EXPECT_EQ(l.WebBrowser2.width, K);
    EXPECT_EQ(l.Picture2.width, K - 60);
    EXPECT_EQ(l.Picture5.width, K);
    EXPECT_EQ(l.Picture3.top, 3165);
    EXPECT_EQ(l.Picture5.top, 6375);
    EXPECT_EQ(l.Image4.top, 3165);
    EXPECT_EQ(l.Image5.top, 6375);
    // Combo4 gives up 360 at its right end for Image1, which starts exactly where the combo stops.
    // Combo7 has the same formula without that 360.
    EXPECT_EQ(l.Combo4.width, K - 2805 - l.Label4.width - 110 - 360);
    EXPECT_EQ(l.Image1.left, l.Combo4.left + l.Combo4.width);
    EXPECT_EQ(l.WebBrowser5.height, tab - 450 - 450);
    EXPECT_EQ(l.Combo7.width, K - 2805 - l.Label4.width - 110);
    EXPECT_EQ(l.Text3.width, K);
    EXPECT_EQ(l.WebBrowser7.height, tab - 1900 - 5475);
}

TEST(LayoutMainWindow, WindowSizeFloors)
{
    const struct {
        const char *name;
        int W, H, minHeight;
        int expectWidth, expectHeight;
    } cases[] = {
        {"roomy", 19200, 15600, 10000, 0, 0},
        {"too low", 19200, 9000, 10000, 0, 10000},
        {"exactly the floor", 19200, 10000, 10000, 0, 0},
        {"small screen lowers the floor", 19200, 9000, 8800, 0, 0},
        {"narrower than the left set", 5700, 12000, 10000, 5625 + 240, 0},
        {"exactly left set + 120", 5745, 12000, 10000, 0, 0},
        {"both", 3000, 3000, 10000, 5865, 10000},
    };
    // An expected 0 means that this side needs no change. The width limit is 5625 + 120 = 5745:
    // 5700 is below it and asks for 5865, while 5745 itself is accepted. The height limit is
    // minHeight and is likewise accepted when met exactly.
    for (const auto &c : cases) {
        MainLayout l;
        const WindowResize r = LayoutMainWindow(l, c.W, c.H, c.minHeight);
        EXPECT_EQ(r.width, c.expectWidth) << c.name;
        EXPECT_EQ(r.height, c.expectHeight) << c.name;
    }
}

TEST(LayoutMainWindow, NegativeSizesKeepTheFormerSize)
{
    MainLayout l;
    LayoutMainWindow(l, 3000, 1000);   // the tab sets would be negative
    // The height would be 1000 - 900 - 705 - 225 = -830 and the width 3000 - 5715 - 180 = -2895,
    // so both keep the values a new MainLayout starts with. The banner's width is valid and is
    // still updated.
    EXPECT_EQ(l.SSTab1.height, 8745);
    EXPECT_EQ(l.SSTab2.width, 14805);
    EXPECT_EQ(l.ProgressBar1.width, 3000);
}

TEST(LayoutMainWindow, BannerHeightMovesTheTabSets)
{
    MainLayout l;
    // The banner height is an input of the layout: the tab sets start 30 below it, at 30 + 30 = 60
    // collapsed and 705 + 30 = 735 open.
    l.ProgressBar1.height = MainLayout::CollapsedBannerHeight;
    LayoutMainWindow(l, 19200, 15600);
    EXPECT_EQ(l.SSTab1.top, 60);
    EXPECT_EQ(l.SSTab1.height, 15600 - 900 - 30 - 225);

    l.ProgressBar1.height = MainLayout::BannerHeight;
    LayoutMainWindow(l, 19200, 15600);
    EXPECT_EQ(l.SSTab1.top, 735);
    EXPECT_EQ(l.SSTab2.top, 735);
}

TEST(DropSplitter, ClampsIntoTheTab)
{
    const struct {
        const char *name;
        int barTop, pointerY;
        int expectTop;
    } cases[] = {
        {"above the 900 line", 3120, -2500, 900},
        {"exactly 900", 3120, 900 - 3120, 900},
        {"too low", 3120, 20000, 12775 - 700},
        {"exactly at the lower limit", 3120, 12775 - 700 - 3120, 12775 - 700},
        {"in between", 3120, 1000, 4120},
    };
    // The new top is the bar's old top plus pointerY, held between 900 and the tab height less
    // 700. So 3120 - 2500 = 620 becomes 900, and 3120 + 1000 = 4120 stays.
    for (const auto &c : cases) {
        MainLayout l;
        LayoutMainWindow(l, 19200, 14605);   // tab height 12775
        ASSERT_EQ(l.SSTab2.height, 12775);
        l.Picture1.top = c.barTop;
        DropSplitter(l, Splitter::Upper, c.pointerY, 0);
        EXPECT_EQ(l.Picture1.top, c.expectTop) << c.name;
        EXPECT_EQ(l.Picture1.height, 15) << c.name;
        EXPECT_EQ(l.WebBrowser2.height, std::max(c.expectTop - 360, 0)) << c.name;
    }
}

TEST(DropSplitter, UpperBarLetsTheTopPaneEndAtIt)
{
    MainLayout l;
    LayoutMainWindow(l, 19200, 14605);
    // The press position 10 is not subtracted: 3120 + 600 gives 3720. It only serves to tell
    // whether the pointer moved at all.
    DropSplitter(l, Splitter::Upper, 600, 10);
    EXPECT_EQ(l.Picture1.top, 3720);
    EXPECT_EQ(l.WebBrowser2.height, 3720 - 360);
    LayoutMainWindow(l, 19200, 14605);
    EXPECT_EQ(l.WebBrowser1.top, 3735);
    EXPECT_EQ(l.WebBrowser1.height, 6330 - 3735);

    // The same pointer position as at the press: the bar stays where it is.
    DropSplitter(l, Splitter::Lower, 7, 7);
    EXPECT_EQ(l.Picture4.top, 6330);
    EXPECT_EQ(l.Picture4.height, 45);
}

TEST(DropSplitter, BarsDraggedPastEachOther)
{
    MainLayout l;
    LayoutMainWindow(l, 19200, 14605);
    DropSplitter(l, Splitter::Upper, 8000 - 3120, 0);   // upper bar below the lower one
    LayoutMainWindow(l, 19200, 14605);
    EXPECT_EQ(l.Picture1.top, 8000);
    EXPECT_EQ(l.WebBrowser1.top, 8015);
    // The pane would run from 8015 up to the lower bar at 6330, a negative height, so it gets
    // PaneFloor instead.
    EXPECT_EQ(l.WebBrowser1.height, MainLayout::PaneFloor);
    EXPECT_EQ(l.WebBrowser6.top, 6375);
    EXPECT_GT(l.WebBrowser6.height, 0);

    // A top pane pushed under the floor comes back to it.
    DropSplitter(l, Splitter::Upper, 900 - 8000, 0);
    LayoutMainWindow(l, 19200, 14605);
    EXPECT_EQ(l.WebBrowser2.height, 540);
}

TEST(DragSplitter, FollowsThePointerOnlyWhenItMoved)
{
    MainLayout l;
    LayoutMainWindow(l, 19200, 14605);
    DragSplitter(l, Splitter::Lower, 20, 20);
    EXPECT_EQ(l.Picture4.top, 6330);
    DragSplitter(l, Splitter::Lower, 30, 20);
    // The bar moves by the pointer's full 30, not by the 10 since the press: 6330 + 30 = 6360.
    EXPECT_EQ(l.Picture4.top, 6360);
    EXPECT_EQ(l.Picture4.width, l.WebBrowser1.width);
    EXPECT_EQ(l.Picture4.left, 60);
}

} // namespace
