/*
 * Puts a navigation bar and a browser pane on one tab page, placed in twips. Once naming is
 * switched on, a page completed in the pane goes through captionForTitle and out as
 * captionChanged. A tab bar, if one was given, listens to that signal and relabels its tab.
 */
#include "BrowsingTab.h"

#include "common/browser/BrowserPane.h"
#include "widgets/Twips.h"

#include <QTabBar>

BrowsingTab::BrowsingTab(QWidget *page, const QString &paneName, const QString &toolbarName,
                         const QString &boxName, NavigationBar::RecordOn recordOn)
    : QObject(page)
{
    setObjectName(paneName + QStringLiteral("Tab"));
    bar = new NavigationBar(toolbarName, boxName, page);
    bar->setObjectName(toolbarName + QStringLiteral("Bar"));
    pane = new BrowserPane(page);
    pane->setObjectName(paneName);
    bar->attach(pane, recordOn);
}

void BrowsingTab::applyLayout(int paneWidth, int paneHeight, int boxWidth)
{
    // The bar ends at 360 + 450 = 810 twips, so the pane at 840 leaves a gap of 30. Negative sizes
    // become 0.
    bar->setGeometry(twipsRect(60, 360, qMax(paneWidth, 0), 450));
    bar->setBoxWidth(boxWidth);
    pane->setGeometry(twipsRect(60, 840, qMax(paneWidth, 0), qMax(paneHeight, 0)));
}

QString BrowsingTab::captionForTitle(const QString &title)
{
    const QString name = title.simplified();
    if (name.isEmpty())
        return QStringLiteral("浏览器");
    // Ten characters, never half of one: a pair of surrogates stays whole or goes.
    qsizetype end = qMin<qsizetype>(10, name.size());
    // With 12 units and a high surrogate at index 9, end drops from 10 to 9.
    if (end < name.size() && name[end - 1].isHighSurrogate())
        --end;
    return name.left(end);
}

void BrowsingTab::nameAfterPage(QTabBar *tabs, int index)
{
    connect(pane, &BrowserPane::documentComplete, this,
            [this](BrowserPane *, const QString &) { emit captionChanged(captionForTitle(pane->currentTitle())); });
    if (!tabs)
        return;
    // A tab takes "&" as the mark of its shortcut key; a title's "&" is shown.
    connect(this, &BrowsingTab::captionChanged, tabs, [tabs, index](const QString &caption) {
        // The index is fixed at connection time, so the tab must keep its position.
        tabs->setTabText(index, QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    });
}
