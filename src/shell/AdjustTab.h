#pragma once

#include "MainLayout.h"
#include "SplitterBar.h"

#include <QObject>
#include <functional>

class BrowserPane;
class ClickImage;
class NavigationBar;
class QWidget;

// The tab "调价操作": three stacked panes, the two splitter bars between
// them, the address bar of each pane (hidden at start) and the thin toggles
// at the left edge that show and hide the address bars.
class AdjustTab : public QObject
{
    Q_OBJECT

public:
    // `relayout` runs the main window's layout rule and applies it.
    AdjustTab(QWidget *page, MainLayout &layout, std::function<void()> relayout);

    void applyLayout();

    BrowserPane *WebBrowser2 = nullptr; // top
    BrowserPane *WebBrowser1 = nullptr; // middle
    BrowserPane *WebBrowser6 = nullptr; // bottom
    SplitterBar *Picture1 = nullptr;    // upper bar
    SplitterBar *Picture4 = nullptr;    // lower bar
    NavigationBar *Picture2 = nullptr;  // address bar of the top pane
    NavigationBar *Picture3 = nullptr;  // ... of the middle pane
    NavigationBar *Picture5 = nullptr;  // ... of the bottom pane
    ClickImage *Image3 = nullptr, *Image4 = nullptr, *Image5 = nullptr;

    // The pointer's offset inside the upper and the lower bar at the last press or move.
    int SplitterGrabY = 0;
    int LowerSplitterGrabY = 0;

private:
    MainLayout &m_layout;
    std::function<void()> m_relayout;
};
