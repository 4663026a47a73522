// The visitor capture, the IP look-up and the quick query stood up on the
// panel alone, against a stand-in for the main window and the simulator's
// chat service, analytics page, IP look-up service and publisher tool page.
#include "SimServer.h"
#include "ToolSitePages.h"
#include "common/AppPaths.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"
#include "tools/IpLookup.h"
#include "tools/ToolRules.h"
#include "tools/ToolsPanel.h"
#include "tools/VisitorCapture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {



// A visitor line as the capture takes it: the title without its closing parenthesis.
QStringList linesOf(const QStringList &titles)
{
    QStringList lines;
    for (const QString &title : titles)
        lines << title.chopped(1);
    return lines;
}

class WebToolsTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        useSuiteSettings();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_host = std::make_unique<FakeMainHost>(m_window.get());
        auto *page = new QWidget(m_window.get());
        page->resize(400, 700);
        m_panel = new ToolsPanel(page, *m_host);
        // Scaled by the test time scale: 3 s for a page.
        m_panel->lookup()->boundMs = 60000;
        m_window->show();
    }

    void TearDown() override
    {
        m_window.reset();
        SimSuite::TearDown();
    }

    BrowserPane *pane(const char *name) const { return m_host->pane(QLatin1String(name)); }

    static QString publisher(const QString &path) { return AppEndpoints().PublisherSite + path; }

    bool load(BrowserPane *p, const QString &address)
    {
        p->navigate(address);
        return WaitUntil([&] { return !p->isBusy() && p->currentAddress() == address; }, QDeadlineTimer(30000));
    }

    // Signs in to the chat service in the top pane; it then shows the desk.
    bool signInToChat()
    {
        BrowserPane *top = pane("WebBrowser2");
        if (!load(top, AppEndpoints().ChatServiceSite + QStringLiteral("/login.php")))
            return false;
        top->setValue(top->element(QStringLiteral("input"), QStringLiteral("username")), QStringLiteral("kefu"));
        top->setValue(top->element(QStringLiteral("input"), QStringLiteral("password")), QStringLiteral("secret"));
        ElementQuery submit;
        submit.tag = QStringLiteral("input");
        submit.inputType = QStringLiteral("submit");
        top->click(top->findElement(submit));
        return WaitUntil([&] { return !top->isBusy() && top->currentAddress().endsWith(QLatin1String("/kf/main.php")); }, QDeadlineTimer(30000));
    }

    bool openVisitors(int page)
    {
        return load(pane("WebBrowser2"),
                    AppEndpoints().ChatServiceSite + QStringLiteral("/kf/visitors.php?page=") + QString::number(page));
    }

    bool runLookup()
    {
        ui().command(22)->click();
        return WaitUntil([&] { return !m_panel->lookup()->isRunning(); }, QDeadlineTimer(120000));
    }

    TestSupport::Controls ui() const { return TestSupport::Controls(m_panel); }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeMainHost> m_host;
    ToolsPanel *m_panel = nullptr;
};

TEST_F(WebToolsTest, FirstPressOnlyOpensTheTwoServicePages)
{
    ASSERT_TRUE(load(pane("WebBrowser2"), publisher(QStringLiteral("/default.asp"))));
    m_panel->appendEntries({QStringLiteral("61.135.1.1")});
    m_host->rightTab = MainHost::RightTab::Console;
    ui().command(21)->click();
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);
    ASSERT_TRUE(WaitUntil([&] {
        return !pane("WebBrowser2")->isBusy() && !pane("WebBrowser1")->isBusy()
               && pane("WebBrowser2")->currentAddress().endsWith(QLatin1String("/login.php"))
               && pane("WebBrowser1")->currentAddress().endsWith(QLatin1String("/tongji/"));
    }, QDeadlineTimer(30000)));
    EXPECT_TRUE(pane("WebBrowser2")->currentAddress().startsWith(AppEndpoints().ChatServiceSite));
    EXPECT_EQ(m_panel->entries(), QStringList{QStringLiteral("61.135.1.1")});
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

TEST_F(WebToolsTest, CaptureReadsTheVisitorListPageByPage)
{
    ASSERT_TRUE(signInToChat());
    m_panel->appendEntries({QStringLiteral("1.1.1.1")});
    m_panel->setAnswer(0, QStringLiteral("澳大利亚"));

    // The desk is a page of the chat service but no visitor list: nothing is lost.
    ui().command(21)->click();
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, VisitorCapture::notAVisitorListText());
    EXPECT_EQ(m_panel->entries(), QStringList{QStringLiteral("1.1.1.1")});

    const QStringList page1 = linesOf(ToolSitePages::visitorTitles(1));
    const QStringList page2 = linesOf(ToolSitePages::visitorTitles(2));
    ASSERT_TRUE(openVisitors(1));
    ui().command(21)->click();
    EXPECT_EQ(m_panel->visitorLines(), page1);
    // The address alone; the name carrying the marker twice too; no address, an empty entry.
    EXPECT_EQ(m_panel->entries(),
              (QStringList{"61.135.1.1", "202.96.128.86", "116.228.1.1", ""}));
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("澳大利亚")});

    // "多页信息": the next page adds to the list, the same page twice lists it twice.
    ui().check(6)->setChecked(true);
    ASSERT_TRUE(openVisitors(2));
    ui().command(21)->click();
    ui().command(21)->click();
    EXPECT_EQ(m_panel->visitorLines(), page1 + page2 + page2);
    const QStringList addresses2{"211.136.1.1", "60.28.1.1", "60.191.1.1"};
    EXPECT_EQ(m_panel->entries(),
              QStringList({"61.135.1.1", "202.96.128.86", "116.228.1.1", ""}) + addresses2 + addresses2);
    EXPECT_EQ(ui().list(14)->item(5)->text(), QStringLiteral("[\"A&B\"贸易]  (天津市) (60.28.1.1"));
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());

    // Without "多页信息" a capture starts the list again.
    ui().check(6)->setChecked(false);
    ui().command(21)->click();
    EXPECT_EQ(m_panel->visitorLines(), page2);
}

TEST_F(WebToolsTest, CaptureRefusesWhileAPaneItNeedsIsHeld)
{
    ASSERT_TRUE(load(pane("WebBrowser2"), publisher(QStringLiteral("/default.asp"))));
    const quint64 topLoads = pane("WebBrowser2")->loadSerial();
    {
        const Lease run = Lease::take({pane("WebBrowser1")->holdable()}, QStringLiteral("查询排名"));
        ui().command(21)->click();
    }
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("“查询排名”正在使用浏览窗口,请稍后再获取访客信息"));
    EXPECT_EQ(pane("WebBrowser2")->loadSerial(), topLoads);
}

TEST_F(WebToolsTest, CaptureWaitsForTheNextPageWithAddOffAndNeverTakesTheOldPageAgain)
{
    ASSERT_TRUE(signInToChat());
    ASSERT_TRUE(openVisitors(1));
    const QStringList page1 = linesOf(ToolSitePages::visitorTitles(1));
    const QStringList page2 = linesOf(ToolSitePages::visitorTitles(2));
    ui().check(6)->setChecked(true);
    ui().command(21)->click();
    ASSERT_EQ(m_panel->visitorLines(), page1);

    // "获 取" pressed just after "下一页", the next page `ms` late; "添加" pressed while the capture waits.
    struct Pressed {
        bool addOff = false;
        QList<Dialogs::Shown> shown;
    };
    const auto captureNextPage = [&](int ms) {
        Dialogs::takeShown();
        pane("WebBrowser2")->navigate(AppEndpoints().ChatServiceSite + QStringLiteral("/kf/visitors.php?page=2&ms=")
                                      + QString::number(ms));
        Pressed pressed;
        QTimer::singleShot(30, m_window.get(), [&] {
            pressed.addOff = m_panel->capture()->isRunning() && !ui().command(16)->isEnabled();
            QMetaObject::invokeMethod(ui().command(16), "clicked");
        });
        ui().command(21)->click();
        EXPECT_FALSE(m_panel->capture()->isRunning());
        EXPECT_TRUE(ui().command(16)->isEnabled());
        pressed.shown = Dialogs::takeShown();
        return pressed;
    };
    const QString addRefused = QStringLiteral("“获取访客信息”正在使用列表,请稍后再修改");

    // Past the bound (0.5 s here) the old page is still shown: it is not taken a second time.
    Pressed late = captureNextPage(5000);
    EXPECT_TRUE(late.addOff);
    ASSERT_EQ(late.shown.size(), 2);
    EXPECT_EQ(late.shown[0].text, addRefused);
    EXPECT_EQ(late.shown[1].text, VisitorCapture::pageNotArrivedText());
    EXPECT_EQ(m_panel->visitorLines(), page1);
    EXPECT_EQ(m_panel->entryCount(), page1.size());

    // Within the bound the capture waits for it and takes it.
    Pressed inTime = captureNextPage(200);
    EXPECT_TRUE(inTime.addOff);
    ASSERT_EQ(inTime.shown.size(), 1);
    EXPECT_EQ(inTime.shown[0].text, addRefused);
    EXPECT_EQ(m_panel->visitorLines(), page1 + page2);
}

TEST_F(WebToolsTest, LookupOfEveryEntryWithTimeoutsInPlace)
{
    // 11.1.1.10 leaves an answer page whose address holds "1.1.1.1": the next
    // entry must wait for its own page. One address answers slowly, one never;
    // the blanks of an imported entry are sent with it, and no page names it so.
    const QStringList entries{"11.1.1.10", "1.1.1.1", ToolSitePages::SilentAddress, "", ToolSitePages::SlowAddress,
                              "202.96.128.86", " 61.135.1.1 "};
    m_panel->appendEntries(entries);
    m_panel->setAnswer(0, QStringLiteral("旧答案"));

    // While it works: "清空" and "导入" are off (and refuse when reached), "添加" appends.
    bool clearOff = false, importOff = false, lookupOff = false;
    auto *poll = new QTimer(m_window.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        // Once the first answer is in (the old one goes first).
        if (!m_panel->lookup()->isRunning() || ui().list(15)->count() < 1
            || ui().list(15)->item(0)->text() == QStringLiteral("旧答案"))
            return;
        poll->stop();
        clearOff = !ui().command(17)->isEnabled();
        importOff = !ui().command(5)->isEnabled();
        lookupOff = !ui().command(22)->isEnabled();
        QMetaObject::invokeMethod(ui().command(17), "clicked");
        Dialogs::setNextInput(QStringLiteral("8.8.8.8"));
        ui().command(16)->click();
    });
    poll->start();
    ASSERT_TRUE(runLookup());

    EXPECT_TRUE(clearOff);
    EXPECT_TRUE(importOff);
    EXPECT_TRUE(lookupOff);
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Report);
    const ToolSitePages::IpAnswers first = ToolSitePages::ipAnswers(QStringLiteral("11.1.1.10"));
    EXPECT_EQ(m_panel->answers(),
              (QStringList{ChooseIpAnswer({first.main, first.firstReference, first.secondReference}),
                           QStringLiteral("澳大利亚"), IpTimeoutText(), QString(), QStringLiteral("江苏省南京市 移动"),
                           QStringLiteral("广东省广州市 电信"), IpTimeoutText()}));
    EXPECT_EQ(m_panel->entries(), entries + QStringList{"8.8.8.8"});
    EXPECT_EQ(ui().list(15)->currentRow(), 6);
    // The last entry went out with its blanks, form-encoded.
    EXPECT_TRUE(pane("brwWebBrowser")->currentAddress().contains(QLatin1String("ip=+61.135.1.1+")))
        << pane("brwWebBrowser")->currentAddress().toStdString();
    for (QPushButton *b : {ui().command(5), ui().command(17), ui().command(21), ui().command(22)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(pane("brwWebBrowser")->holdable()->isHeld());
}

TEST_F(WebToolsTest, LookupWritesAFailedAnswerLoadAsAFailureAtItsIndex)
{
    m_panel->appendEntries({"1.1.1.1", ToolSitePages::DroppedAddress, ToolSitePages::ErrorAddress, "61.135.1.1"});
    ASSERT_TRUE(runLookup());
    EXPECT_EQ(m_panel->answers(), (QStringList{QStringLiteral("澳大利亚"), IpFailedText(), IpFailedText(),
                                                   QStringLiteral("北京市 中国联通 骨干网")}));
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

TEST_F(WebToolsTest, LookupReadsTheAnswerOnlyFromThePageItAskedFor)
{
    // The moment the answer for 61.135.1.1 is in, the pane is sent elsewhere
    // by hand: to another answer page whose address holds that entry as well.
    BrowserPane *report = pane("brwWebBrowser");
    const QString elsewhere = AppEndpoints().IpLookupSite + QStringLiteral("/ips.asp?ip=161.135.1.10&action=2");
    bool sent = false;
    QObject context;
    QObject::connect(report, &BrowserPane::documentComplete, &context, [&](BrowserPane *, const QString &address) {
        if (!sent && address.contains(QLatin1String("ip=61.135.1.1&"))) {
            sent = true;
            report->navigate(elsewhere);
        }
    });
    m_panel->appendEntries({"61.135.1.1", "1.1.1.1"});
    ASSERT_TRUE(runLookup());
    EXPECT_TRUE(sent);
    EXPECT_EQ(m_panel->answers(), (QStringList{IpFailedText(), QStringLiteral("澳大利亚")}));
}

TEST_F(WebToolsTest, LookupOfAnEmptyListOpensTheServiceAndEmptiesTheAnswers)
{
    m_panel->setAnswer(0, QStringLiteral("旧答案"));
    ASSERT_TRUE(runLookup());
    EXPECT_EQ(ui().list(15)->count(), 0);
    EXPECT_TRUE(IsServiceAddress(pane("brwWebBrowser")->currentAddress(), AppEndpoints().IpLookupSite));
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

TEST_F(WebToolsTest, LookupFromAnotherPageOfTheServiceOpensItsForm)
{
    ASSERT_TRUE(load(pane("brwWebBrowser"), AppEndpoints().IpLookupSite + QStringLiteral("/tongji/")));
    m_panel->appendEntries({QStringLiteral("61.135.1.1")});
    ASSERT_TRUE(runLookup());
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("北京市 中国联通 骨干网")});
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

TEST_F(WebToolsTest, LookupRefusedWhileTheReportPaneIsHeldOrTheServiceIsDown)
{
    m_panel->appendEntries({QStringLiteral("1.1.1.1")});
    m_panel->setAnswer(0, QStringLiteral("旧答案"));
    {
        const Lease other = Lease::take({pane("brwWebBrowser")->holdable()}, QStringLiteral("帐号登录"));
        ui().command(22)->click();
    }
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("“帐号登录”正在使用浏览窗口,请稍后再查询IP地址"));

    // A service that does not answer keeps the last answers and says so.
    AppEndpoints().IpLookupSite = QStringLiteral("http://127.0.0.1:1");
    ASSERT_TRUE(runLookup());
    shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, IpLookup::serviceUnavailableText());
    EXPECT_EQ(m_panel->answers(), QStringList{QStringLiteral("旧答案")});
}

TEST_F(WebToolsTest, QuickQueryFillsTheToolPageFormAndNothingElse)
{
    BrowserPane *middle = pane("WebBrowser1");
    m_panel->appendEntries({QStringLiteral("61.135.1.1"), QStringLiteral("202.96.128.86")});
    ui().list(13)->setCurrentRow(0);

    // On another page the double click changes nothing there.
    ASSERT_TRUE(load(middle, publisher(QStringLiteral("/wish"))));
    const quint64 loads = middle->loadSerial();
    m_panel->QuickIpQuery();
    WaitPumping(300);
    EXPECT_EQ(middle->loadSerial(), loads);
    EXPECT_EQ(middle->currentAddress(), publisher(QStringLiteral("/wish")));
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("IP查询工具")));

    // On the tool page the entry selected in List13 (here through List14) is asked.
    ASSERT_TRUE(load(middle, publisher(QStringLiteral("/tool/"))));
    ui().list(14)->setCurrentRow(1);
    m_host->rightTab = MainHost::RightTab::Report;
    m_panel->QuickIpQuery();
    ASSERT_TRUE(WaitUntil([&] { return !middle->isBusy() && middle->currentAddress().contains(QLatin1String("ip.asp")); }, QDeadlineTimer(30000)));
    EXPECT_TRUE(middle->currentAddress().endsWith(QLatin1String("iptext=202.96.128.86")));
    EXPECT_TRUE(middle->bodyHtml().contains(QStringLiteral("广东省广州市")));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

} // namespace
