#include "MainLayout.h"

#include <algorithm>
#include <utility>

namespace {

// A size the rule computes is applied only when it is not negative; otherwise
// the control keeps its former size.
void setSize(int &target, int value)
{
    if (value >= 0)
        target = value;
}

TwipRect &barOf(MainLayout &layout, Splitter bar)
{
    return bar == Splitter::Upper ? layout.Picture1 : layout.Picture4;
}

} // namespace

WindowResize LayoutMainWindow(MainLayout &l, int W, int H, int minHeight)
{
    WindowResize resize;

    // 1. Banner across the top at its current height.
    l.ProgressBar1.left = 0;
    l.ProgressBar1.top = 0;
    setSize(l.ProgressBar1.width, W);

    // 2, 3. The window never gets lower than the floor or narrower than the left tab set.
    if (H < minHeight)
        resize.height = minHeight;
    if (l.SSTab1.width + 120 > W)
        resize.width = l.SSTab1.width + 240;

    // 4, 5. Both tab sets under the banner, down to the status bar.
    l.SSTab1.top = l.ProgressBar1.height + 30;
    l.SSTab2.top = l.SSTab1.top;
    const int tabHeight = H - 900 - l.ProgressBar1.height - l.statusBarHeight;
    setSize(l.SSTab1.height, tabHeight);
    setSize(l.SSTab2.height, tabHeight);

    // 6. The right tab set takes the rest of the width.
    l.SSTab2.left = l.SSTab1.left + l.SSTab1.width + 60;
    setSize(l.SSTab2.width, W - l.SSTab2.left - 180);

    // 7. Left tab set.
    const int L = l.SSTab1.height;
    l.Frame4.top = L - l.Frame4.height - 60;
    setSize(l.TreeView1.height, L - l.Frame4.height - 540);
    setSize(l.lstKeyWord.height, L - l.Frame4.height - 500);
    setSize(l.List1.height, L - 3100);
    l.List2.height = l.List1.height;
    l.buttonRow1Top = L - 2 * l.Command10Height - 180;
    l.buttonRow2Top = L - l.Command10Height - 110;
    l.optionRowTop = l.List1.top + l.List1.height + 90;

    // 8. Tab "调价操作": the middle pane between the bars, the bottom pane below the lower bar.
    const int R = l.SSTab2.height;
    const int K = l.SSTab2.width - 150;
    l.WebBrowser1.top = l.Picture1.bottom();
    // Bars dragged past each other would give the middle pane a negative
    // height; the floor holds then too, and the pane overlaps the lower bar.
    l.WebBrowser1.height = std::max(l.Picture4.top - l.Picture1.bottom(), int(MainLayout::PaneFloor));
    l.WebBrowser6.top = l.Picture4.bottom();
    setSize(l.WebBrowser6.height, R - l.WebBrowser6.top - 60);
    if (l.WebBrowser2.height < MainLayout::PaneFloor)
        l.WebBrowser2.height = MainLayout::PaneFloor;

    setSize(l.WebBrowser1.width, K);
    setSize(l.WebBrowser2.width, K);
    setSize(l.WebBrowser6.width, K);
    setSize(l.Picture2.width, l.WebBrowser1.width - 60);
    setSize(l.Picture3.width, l.WebBrowser1.width - 60);
    l.Picture1.width = l.WebBrowser1.width;
    l.Picture4.width = l.WebBrowser1.width;
    l.Picture5.width = l.WebBrowser1.width;
    l.Picture3.top = l.Picture1.bottom();
    l.Picture5.top = l.Picture4.bottom();

    const int boxWidth = K - l.toolbar.width - l.Label4.width - 110 - 360;
    for (auto [box, image] : {std::pair{&l.Combo4, &l.Image1}, std::pair{&l.Combo5, &l.Image2},
                              std::pair{&l.Combo3, &l.Image6}}) {
        setSize(box->width, boxWidth);
        image->left = box->left + box->width;
    }
    l.Image4.top = l.Picture3.top;
    l.Image5.top = l.Picture5.top;

    // 9-11. The three browsing tabs.
    const int boxOnTab = K - l.toolbar.width - l.Label4.width - 110;
    for (auto [pane, box] : {std::pair{&l.WebBrowser5, &l.Combo6}, std::pair{&l.brwWebBrowser, &l.cboAddress},
                             std::pair{&l.WebBrowser4, &l.Combo7}}) {
        setSize(pane->width, K);
        setSize(pane->height, R - 450 - l.toolbar.height);
        setSize(box->width, boxOnTab);
    }

    // 12. Tab "控制台".
    setSize(l.Text3.width, K);
    setSize(l.WebBrowser7.width, K);
    setSize(l.WebBrowser7.height, R - 1900 - l.Text3.height);

    return resize;
}

void DragSplitter(MainLayout &layout, Splitter bar, int pointerY, int grabY)
{
    if (pointerY == grabY)
        return;
    TwipRect &b = barOf(layout, bar);
    b.left = 60;
    b.top += pointerY;
    b.width = bar == Splitter::Upper ? layout.WebBrowser2.width : layout.WebBrowser1.width;
}

void DropSplitter(MainLayout &layout, Splitter bar, int pointerY, int grabY)
{
    TwipRect &b = barOf(layout, bar);
    if (pointerY != grabY) {
        b.left = 60;
        b.top += pointerY;
        b.width = layout.WebBrowser2.width;
        b.height = 15;
    }
    const int R = layout.SSTab2.height;
    if (b.top < 900)
        b.top = 900;
    else if (b.top > R - 700)
        b.top = R - 700;
    if (bar == Splitter::Upper)
        setSize(layout.WebBrowser2.height, b.top - layout.WebBrowser2.top);
}

void WidenLeftTabSet(MainLayout &layout, int twips)
{
    if (twips <= 0)
        return;
    layout.SSTab1.width += twips;
    layout.List2.width += twips;
    layout.lstKeyWord.width += twips;
    layout.Frame4.width += twips;
}
