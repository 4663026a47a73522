// The six panes that browse like a plain browser, in the main window: each
// records its addresses in its own box, on its own completion event, and the
// tab "官方网站" takes its page's title.
#include "SimServer.h"
#include "app/frmMain.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "shell/SSTab.h"
#include "support/SimSuite.h"

#include <QComboBox>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

using BrowsingPanes = TestSupport::SimSuite;

TEST_F(BrowsingPanes, EveryPaneKeepsItsOwnHistory)
{
    frmMain main;
    const QString publisher = AppEndpoints().PublisherSite;
    const struct {
        const char *pane;
        const char *box;
    } bars[] = {{"WebBrowser2", "Combo4"}, {"WebBrowser1", "Combo5"}, {"WebBrowser6", "Combo3"},
                {"WebBrowser5", "Combo6"}, {"brwWebBrowser", "cboAddress"}, {"WebBrowser4", "Combo7"}};
    // One page for each pane; no box takes another pane's address.
    const QStringList pages{"/wish", "/help.asp", "/download.asp", "/default.asp", "/tool/", "/"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(main.pane(QLatin1String(bars[i].pane))->navigate(publisher + pages[i]));
    for (int i = 0; i < 6; ++i) {
        auto *box = main.findChild<QComboBox *>(QLatin1String(bars[i].box));
        ASSERT_NE(box, nullptr) << bars[i].box;
        EXPECT_TRUE(WaitUntil([&] { return box->count() == 1; }, QDeadlineTimer(20000))) << bars[i].box;
        EXPECT_EQ(box->itemText(0), publisher + pages[i]) << bars[i].box;
    }
    EXPECT_TRUE(WaitUntil([&] { return main.SSTab2->tabBar()->tabText(3) == QStringLiteral("Vantrel 官方"); }, QDeadlineTimer(20000)))
        << main.SSTab2->tabBar()->tabText(3).toStdString();
}

} // namespace
