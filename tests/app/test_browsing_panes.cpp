// The six panes that browse like a plain browser, in the main window: each
// records its addresses in its own box, on its own completion event, and the
// tab "官方网站" takes its page's title.
#include "SimServer.h"
#include "app/frmMain.h"
#include "common/AppPaths.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "shell/Dialogs.h"
#include "shell/SSTab.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

template <typename Pred>
bool waitFor(Pred done, int boundMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs)
        WaitPumping(5);
    return done();
}

TEST(BrowsingPanes, EveryPaneKeepsItsOwnHistory)
{
    Dialogs::setHeadless(true);
    QTemporaryDir dir;
    AppPaths::setSettingsFile(dir.filePath(QStringLiteral("Config.ini")));
    SimServer sim;
    ASSERT_TRUE(sim.start());
    TestSupport::writeFile(AppPaths::settingsFile(), sim.endpointsIni().toLatin1());
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());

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
        EXPECT_TRUE(waitFor([&] { return box->count() == 1; })) << bars[i].box;
        EXPECT_EQ(box->itemText(0), publisher + pages[i]) << bars[i].box;
    }
    EXPECT_TRUE(waitFor([&] { return main.SSTab2->tabBar()->tabText(3) == QStringLiteral("Vantrel 官方"); }))
        << main.SSTab2->tabBar()->tabText(3).toStdString();
    Dialogs::takeShown();
}

} // namespace
