#pragma once

// The main window's geometry in twips and the rule that fits it to the window.
// Kept free of widgets: frmMain owns one MainLayout, runs the rule on every
// resize and then moves its controls to the rectangles held here. Positions
// are relative to each control's container (tab set, address bar), as laid out
// in the designer.

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int bottom() const { return top + height; }
    bool operator==(const TwipRect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

struct MainLayout {
    static constexpr int BannerHeight = 705;
    static constexpr int CollapsedBannerHeight = 30;
    static constexpr int MinWindowHeight = 10000;
    static constexpr int PaneFloor = 500;

    // Main window
    TwipRect ProgressBar1{0, 0, 12465, BannerHeight};
    TwipRect SSTab1{30, 780, 5625, 8745};
    TwipRect SSTab2{5730, 780, 14805, 8745};
    int statusBarHeight = 225;

    // SSTab1, tab "计划列表"
    TwipRect TreeView1{30, 390, 3195, 5715};
    TwipRect lstKeyWord{3240, 390, 2325, 5640};
    TwipRect Frame4{30, 6150, 5535, 585};

    // SSTab1, tab "查询排名"
    TwipRect List1{60, 2040, 2145, 4740};
    TwipRect List2{2220, 2040, 3315, 4740};
    int optionRowTop = 7200;
    int buttonRow1Top = 7530;
    int buttonRow2Top = 7890;
    int Command10Height = 300;

    // SSTab2, tab "调价操作"
    TwipRect WebBrowser2{60, 360, 15255, 2790};
    TwipRect Picture1{60, 3120, 11955, 45};
    TwipRect WebBrowser1{60, 3180, 15315, 3120};
    TwipRect Picture4{60, 6330, 3855, 45};
    TwipRect WebBrowser6{60, 6420, 4515, 1035};
    TwipRect Picture2{90, 390, 10605, 450};
    TwipRect Picture3{90, 3210, 12855, 450};
    TwipRect Picture5{90, 6390, 12855, 450};
    // Inside each address bar: the address box and the hide image at its right end.
    TwipRect Combo4{3480, 75, 5865, 300};
    TwipRect Combo5{3480, 75, 5865, 300};
    TwipRect Combo3{3480, 75, 5865, 300};
    TwipRect Image1{9345, 105, 240, 240};
    TwipRect Image2{9345, 105, 240, 240};
    TwipRect Image6{9345, 105, 240, 240};
    TwipRect Image3{0, 360, 75, 480};
    TwipRect Image4{0, 3180, 75, 480};
    TwipRect Image5{0, 6390, 75, 480};

    // SSTab2, tabs "推广计划", "查看报告", "官方网站": toolbar, label, address box, pane
    TwipRect toolbar{60, 360, 2805, 450};
    TwipRect Label4{2970, 510, 495, 255};
    TwipRect Combo6{3540, 450, 5865, 300};
    TwipRect cboAddress{3540, 450, 5865, 300};
    TwipRect Combo7{3540, 450, 5865, 300};
    TwipRect WebBrowser5{60, 840, 15255, 7000};
    TwipRect brwWebBrowser{60, 840, 15255, 7000};
    TwipRect WebBrowser4{60, 840, 15255, 7000};

    // SSTab2, tab "控制台"
    TwipRect Text3{60, 660, 13425, 5475};
    TwipRect WebBrowser7{60, 7320, 13425, 1000};
};

// What the rule asks of the window itself: a new outer size, or nothing.
struct WindowResize {
    int width = 0;  // 0: keep
    int height = 0; // 0: keep
    bool any() const { return width > 0 || height > 0; }
};

// Fits the layout to a window of outer size W x H twips. Steps whose result
// would be negative leave their control as it was. `minHeight` is the height
// floor, normally 10000 twips, lower on a screen that cannot hold that. The
// returned resize is for the caller to apply (it raises a new resize, which
// runs the rule again); callers skip it while the window is maximised.
WindowResize LayoutMainWindow(MainLayout &layout, int W, int H,
                              int minHeight = MainLayout::MinWindowHeight);

enum class Splitter { Upper, Lower };

// Releases a dragged bar: `pointerY` is the pointer's position inside the bar,
// `grabY` the remembered one. Clamps the bar into the tab and, for the upper
// bar, lets the top pane end at it. The caller runs LayoutMainWindow afterwards.
// Makes the left tab set `twips` wider than designed when its panels' rows need
// it (captions at this system's font metrics); the lists at the right edge of
// its tabs take the extra width. Nothing for 0 or less.
void WidenLeftTabSet(MainLayout &layout, int twips);

void DropSplitter(MainLayout &layout, Splitter bar, int pointerY, int grabY);

// Moves a bar while it is dragged with the left button held.
void DragSplitter(MainLayout &layout, Splitter bar, int pointerY, int grabY);
