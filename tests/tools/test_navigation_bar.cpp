// The navigation bars against the simulator's pages: the address history,
// navigating by a pick from the list and by Enter, the toolbar keys, the bar
// standing still while a long operation holds its pane, and the tab named
// after its page.
#include "SimServer.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "shell/NavigationBar.h"
#include "support/SimSuite.h"
#include "tools/BrowsingTab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QToolBar>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

QStringList items(const QComboBox *box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

class NavigationBarTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        useSuiteSettings();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_tab = new BrowsingTab(m_window.get(), QStringLiteral("WebBrowser4"), QStringLiteral("Toolbar4"),
                                QStringLiteral("Combo7"), NavigationBar::RecordOn::DocumentComplete);
        m_tab->applyLayout(14000, 9000, 8000);
        m_window->show();
    }

    void TearDown() override
    {
        m_window.reset();
        SimSuite::TearDown();
    }

    static QString url(const QString &path) { return s_sim->baseUrl() + path; }

    BrowserPane *pane() const { return m_tab->pane; }
    QComboBox *box() const { return m_tab->bar->addressBox(); }

    QAction *action(const char *key) const
    {
        return m_tab->bar->toolbar()->findChild<QAction *>(QLatin1String(key));
    }

    // Loads `path` and waits until the bar has recorded it.
    bool visit(const QString &path)
    {
        pane()->navigate(url(path));
        return WaitUntil([&] { return !pane()->isBusy() && box()->itemText(0) == url(path); }, QDeadlineTimer(20000));
    }

    std::unique_ptr<QWidget> m_window;
    BrowsingTab *m_tab = nullptr;
};

TEST_F(NavigationBarTest, EachAddressOnceNewestFirst)
{
    const QString a = QStringLiteral("/publisher/wish");
    const QString b = QStringLiteral("/publisher/help.asp");
    ASSERT_TRUE(visit(a));
    ASSERT_TRUE(visit(b));
    ASSERT_TRUE(visit(a));
    EXPECT_EQ(items(box()), (QStringList{url(a), url(b)}));
    EXPECT_EQ(box()->currentIndex(), 0);
    EXPECT_FALSE(m_tab->bar->SuppressNavigate());
}

TEST_F(NavigationBarTest, PickingAnEntryNavigatesOnce)
{
    const QString a = QStringLiteral("/publisher/wish");
    const QString b = QStringLiteral("/publisher/help.asp");
    ASSERT_TRUE(visit(a));
    ASSERT_TRUE(visit(b));
    const quint64 loads = pane()->loadSerial();

    // The user picks a from the list (index 1).
    box()->setCurrentIndex(1);
    QMetaObject::invokeMethod(box(), "activated", Q_ARG(int, 1));
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && box()->itemText(0) == url(a); }, QDeadlineTimer(20000)));
    WaitPumping(200);
    EXPECT_EQ(pane()->loadSerial(), loads + 1);
    EXPECT_EQ(items(box()), (QStringList{url(a), url(b)}));
}

TEST_F(NavigationBarTest, EnterGoesToWhatWasTypedWhichIsListedOnceLoaded)
{
    ASSERT_TRUE(visit(QStringLiteral("/publisher/wish")));
    QLineEdit *edit = box()->lineEdit();
    // Typed without a scheme; listed as the engine reports it, and only once loaded.
    const QString typed = s_sim->baseUrl().mid(7) + QStringLiteral("/publisher/help.asp");
    edit->setText(typed);
    const quint64 loads = pane()->loadSerial();
    // The key goes where a key press goes: to the box, which hands it to its line edit.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box(), &enter);
    EXPECT_EQ(pane()->loadSerial(), loads + 1);
    EXPECT_EQ(box()->count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return box()->count() == 2 && !pane()->isBusy(); }, QDeadlineTimer(20000)));
    EXPECT_EQ(pane()->loadSerial(), loads + 1);
    EXPECT_EQ(box()->itemText(0), url(QStringLiteral("/publisher/help.asp")));
    EXPECT_EQ(pane()->currentAddress(), url(QStringLiteral("/publisher/help.asp")));
}

TEST_F(NavigationBarTest, ToolbarKeys)
{
    // Back and Forward with no history do nothing and say nothing.
    action("Back")->trigger();
    action("Forward")->trigger();
    WaitPumping(100);
    EXPECT_EQ(pane()->loadSerial(), 0u);
    EXPECT_FALSE(pane()->isBusy());

    ASSERT_TRUE(visit(QStringLiteral("/publisher/wish")));
    ASSERT_TRUE(visit(QStringLiteral("/publisher/help.asp")));
    action("Back")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && pane()->currentAddress().endsWith(QLatin1String("/wish")); }, QDeadlineTimer(20000)));
    action("Forward")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && pane()->currentAddress().endsWith(QLatin1String("/help.asp")); }, QDeadlineTimer(20000)));

    // Home is the publisher's home page, Search the search site.
    action("Home")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && pane()->currentAddress() == url(QStringLiteral("/publisher/")); }, QDeadlineTimer(20000)));
    action("Search")->trigger();
    const QString searchSite = AppEndpoints().SearchSite + QLatin1Char('/');
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && pane()->currentAddress() == searchSite; }, QDeadlineTimer(20000)));
    // The search site's own page with its search box, not the console's login.
    EXPECT_FALSE(pane()->element(QStringLiteral("input"), QStringLiteral("wd")).isNull());
    EXPECT_TRUE(pane()->element(QStringLiteral("input"), QStringLiteral("entered_login")).isNull());

    // Without a publisher site, Home is a blank page.
    AppEndpoints().PublisherSite.clear();
    action("Home")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pane()->isBusy() && pane()->currentAddress() == QLatin1String("about:blank"); }, QDeadlineTimer(20000)));
}

TEST_F(NavigationBarTest, HeldPaneTakesNoNavigationFromTheBar)
{
    ASSERT_TRUE(visit(QStringLiteral("/publisher/wish")));
    {
        const Lease lease = Lease::take({pane()->holdable()}, QStringLiteral("IP地址查询"));
        EXPECT_FALSE(m_tab->bar->toolbar()->isEnabled());
        EXPECT_FALSE(box()->isEnabled());
        const quint64 loads = pane()->loadSerial();
        action("Refresh")->trigger();
        QMetaObject::invokeMethod(box(), "activated", Q_ARG(int, 0));
        EXPECT_EQ(pane()->loadSerial(), loads);
    }
    EXPECT_TRUE(m_tab->bar->toolbar()->isEnabled());
    EXPECT_TRUE(box()->isEnabled());
}

TEST_F(NavigationBarTest, TabNamedAfterTheFirstTenCharactersOfTheTitle)
{
    QStringList captions;
    QTabBar tabs;
    tabs.addTab(QStringLiteral("官方网站"));
    m_tab->nameAfterPage(&tabs, 0);
    QObject::connect(m_tab, &BrowsingTab::captionChanged, m_window.get(),
                     [&captions](const QString &caption) { captions << caption; });
    ASSERT_TRUE(visit(QStringLiteral("/publisher/")));
    ASSERT_TRUE(WaitUntil([&] { return !captions.isEmpty(); }, QDeadlineTimer(20000)));
    // The title "Vantrel 官方网站" has twelve characters.
    EXPECT_EQ(captions.last(), QStringLiteral("Vantrel 官方"));
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Vantrel 官方"));
    // A title's "&" is shown, not taken as the tab's shortcut mark.
    ASSERT_TRUE(visit(QStringLiteral("/s?wd=A%26B")));
    ASSERT_TRUE(WaitUntil([&] { return captions.last() == QStringLiteral("A&B_模拟搜索"); }, QDeadlineTimer(20000))) << captions.last().toStdString();
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("A&&B_模拟搜索"));

    EXPECT_EQ(BrowsingTab::captionForTitle(QString()), QStringLiteral("浏览器"));
    EXPECT_EQ(BrowsingTab::captionForTitle(QStringLiteral("短标题")), QStringLiteral("短标题"));
    EXPECT_EQ(BrowsingTab::captionForTitle(QStringLiteral("123456789\U0001F600x")), QStringLiteral("123456789"));
}

} // namespace
