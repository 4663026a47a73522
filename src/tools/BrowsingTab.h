#pragma once

#include "shell/NavigationBar.h"

#include <QObject>

class BrowserPane;
class QTabBar;

// A right-hand tab used as a plain web browser: the navigation bar at the top
// and the pane below it ("推广计划", "查看报告", "官方网站").
class BrowsingTab : public QObject
{
    Q_OBJECT

public:
    BrowsingTab(QWidget *page, const QString &paneName, const QString &toolbarName,
                const QString &boxName, NavigationBar::RecordOn recordOn);

    // K and R of the layout rule: the pane's width and the tab set's height, in twips.
    void applyLayout(int paneWidth, int paneHeight, int boxWidth);

    // From now on the tab is named after the page its pane completes
    // (captionChanged); tab `index` of `tabs`, when given, shows the caption.
    void nameAfterPage(QTabBar *tabs = nullptr, int index = -1);
    // The caption for a page title: its first 10 characters, "浏览器" without a title.
    static QString captionForTitle(const QString &title);

    BrowserPane *pane = nullptr;
    NavigationBar *bar = nullptr;

signals:
    void captionChanged(const QString &caption);
};
