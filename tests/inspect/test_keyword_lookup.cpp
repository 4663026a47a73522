// The price and live-preview look-up against the simulator, stood up on its
// own with a stand-in for the main window.
#include "SimServer.h"
#include "common/Endpoints.h"
#include "common/KeywordAddress.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "inspect/KeywordLookup.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/SimSignIn.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kUserId = QStringLiteral("81234567");

class KeywordLookupTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        s_sim->setPriceTool(PriceToolSwitch::Mode::Normal);
        TestSupport::UseDemoSession();
        signIn();

        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_host = std::make_unique<FakeMainHost>(m_window.get());
        m_lookup = new KeywordLookup(*m_host, [this] { return m_choice; }, m_window.get());
        // Pages that come give a busy machine all the time they need; the
        // test of the faults sets the bound it is about.
        m_lookup->pageBoundMs = 400000;
        top = m_host->pane(QStringLiteral("WebBrowser2"));
        middle = m_host->pane(QStringLiteral("WebBrowser1"));
        bottom = m_host->pane(QStringLiteral("WebBrowser6"));
        m_host->rightTab = MainHost::RightTab::Console;
        m_window->show();
    }

    void TearDown() override
    {
        m_window.reset();
        s_sim->setPriceTool(PriceToolSwitch::Mode::Normal);
        SimSuite::TearDown();
    }

    // The console session lives in the shared profile's cookies: sign it in
    // through the login page, as the login window would.
    void signIn()
    {
        BrowserPane pane;
        ASSERT_TRUE(TestSupport::SignInDemoAccount(*s_sim, &pane));
    }

    static bool loaded(BrowserPane *pane)
    {
        return WaitUntil([pane] { return !pane->isBusy(); }, QDeadlineTimer(30000));
    }

    // The price tool shows its table for `keyword`, its page loaded to the end.
    bool showsPrice(const QString &keyword)
    {
        return WaitUntil(
            [&] {
                if (top->isBusy())
                    return false;
                const QString body = top->engineBodyHtml();
                return body.contains(QLatin1String("priceTable"))
                       && body.contains(QLatin1Char('>') + keyword + "</td>");
            },
            QDeadlineTimer(30000));
    }

    QString base() const { return s_sim->baseUrl(); }
    QString previewAddress(const QString &encodedKeyword, int area) const
    {
        return base() + QStringLiteral("/fc-mc/spread/preview.do?userid=") + kUserId + QStringLiteral("&vcode=&keyword=")
               + encodedKeyword + QStringLiteral("&area=") + QString::number(area);
    }
    int logCount(const QString &text) const { return int(m_host->log.count(text)); }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeMainHost> m_host;
    KeywordLookup *m_lookup = nullptr;
    LookupChoice m_choice;
    BrowserPane *top = nullptr;
    BrowserPane *middle = nullptr;
    BrowserPane *bottom = nullptr;
};

TEST_F(KeywordLookupTest, PricePublicPageAboveAndRegionalPreviewBelow)
{
    // A keyword of Chinese characters with a plus and a blank: percent-encoded
    // in both preview addresses, unchanged in the price page's input.
    const QString keyword = QStringLiteral("c++ 教程");
    const QString encoded = QStringLiteral("c%2B%2B%20%E6%95%99%E7%A8%8B");
    const quint64 middleBefore = middle->loadSerial();
    const quint64 bottomBefore = bottom->loadSerial();

    m_lookup->Action(keyword, true, true, QStringLiteral("当前"), true, QStringLiteral("北京"));
    EXPECT_FALSE(m_lookup->isRunning());
    // The regional preview is loaded and reloaded once it has arrived; the public page once.
    EXPECT_EQ(bottom->loadSerial(), bottomBefore + 2);
    EXPECT_EQ(middle->loadSerial(), middleBefore + 1);

    ASSERT_TRUE(loaded(middle));
    EXPECT_EQ(middle->currentAddress(), AppEndpoints().SearchSite + QStringLiteral("/s?wd=") + encoded);
    ASSERT_TRUE(loaded(bottom));
    EXPECT_EQ(bottom->currentAddress(), previewAddress(encoded, 1));

    ASSERT_TRUE(showsPrice(keyword));
    const auto input = top->describe(top->element(QStringLiteral("input"), QStringLiteral("WordInput")));
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->value, keyword);
    EXPECT_TRUE(top->currentAddress().startsWith(KeywordLookup::pricePageAddress()));
    EXPECT_TRUE(m_host->log.isEmpty());
    // Nothing stays held.
    for (BrowserPane *pane : {top, middle, bottom})
        EXPECT_FALSE(pane->holdable()->isHeld());
}

TEST_F(KeywordLookupTest, APricePageOnShowIsFilledWithoutLoadingItAgain)
{
    top->navigate(KeywordLookup::pricePageAddress());
    ASSERT_TRUE(loaded(top));
    const quint64 before = top->loadSerial();

    m_lookup->Action(QStringLiteral("机票"), true, false, QString(), false, QString());
    EXPECT_EQ(top->loadSerial(), before);
    EXPECT_TRUE(showsPrice(QStringLiteral("机票")));

    // The next keyword goes into the same page's form.
    ASSERT_TRUE(loaded(top));
    m_lookup->Action(QStringLiteral("鲜花"), true, false, QString(), false, QString());
    EXPECT_EQ(top->loadSerial(), before);
    EXPECT_TRUE(showsPrice(QStringLiteral("鲜花")));
}

TEST_F(KeywordLookupTest, CopyAloneChangesTheTabOnlyFromTheRankingLists)
{
    m_choice.copy = true;
    m_choice.region1 = m_choice.region2 = QStringLiteral("当前");
    const quint64 serials = top->loadSerial() + middle->loadSerial() + bottom->loadSerial();

    m_lookup->lookUpFromRankingList(QStringLiteral("英语培训"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("英语培训"));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);
    EXPECT_EQ(m_lookup->LastLookupKeyword, QStringLiteral("英语培训"));

    m_host->rightTab = MainHost::RightTab::Console;
    m_lookup->lookUpFromAccountList(QStringLiteral("seo优化"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("seo优化"));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Console);
    EXPECT_EQ(m_lookup->LastLookupKeyword, QStringLiteral("seo优化"));
    EXPECT_EQ(top->loadSerial() + middle->loadSerial() + bottom->loadSerial(), serials);

    // With a look-up to do, the account list brings the tab forward too.
    m_choice.preview1 = true;
    m_lookup->lookUpFromAccountList(QStringLiteral("机票"));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);

    // Signed out: the tab and the keyword change, nothing else.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    AppSession() = Session();
    m_host->rightTab = MainHost::RightTab::Console;
    const quint64 middleBefore = middle->loadSerial();
    m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);
    EXPECT_EQ(m_lookup->LastLookupKeyword, QStringLiteral("鲜花"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(middle->loadSerial(), middleBefore);
    EXPECT_EQ(m_host->log.value(m_host->log.size() - 1), QStringLiteral("请先登录百度帐号"));
}

TEST_F(KeywordLookupTest, ARegionChangeRepeatsTheLastLookUpForASignedInUser)
{
    m_choice.preview1 = true;
    m_choice.region1 = QStringLiteral("北京");
    const quint64 first = middle->loadSerial();
    // Nothing looked up yet: nothing to repeat.
    m_lookup->regionChanged();
    EXPECT_EQ(middle->loadSerial(), first);

    m_lookup->lookUpFromAccountList(QStringLiteral("鲜花"));
    ASSERT_TRUE(loaded(middle));
    const quint64 afterLookUp = middle->loadSerial();
    EXPECT_GT(afterLookUp, first);

    // Without an account name (nobody signed in through the login window) nothing is repeated.
    AppSession().AccountName.clear();
    m_choice.region1 = QStringLiteral("上海");
    m_lookup->regionChanged();
    EXPECT_EQ(middle->loadSerial(), afterLookUp);

    AppSession().AccountName = QStringLiteral("demo");
    m_host->rightTab = MainHost::RightTab::Console;
    m_lookup->regionChanged();
    ASSERT_TRUE(loaded(middle));
    EXPECT_EQ(middle->currentAddress(), previewAddress(QStringLiteral("%E9%B2%9C%E8%8A%B1"), 2));
    // No tab change and no clipboard copy on a repeat.
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Console);
}

TEST_F(KeywordLookupTest, RefreshReloadsItsPaneWhileChecked)
{
    middle->navigate(base() + QStringLiteral("/s?wd=abc"));
    bottom->navigate(base() + QStringLiteral("/s?wd=abc"));
    ASSERT_TRUE(loaded(middle));
    ASSERT_TRUE(loaded(bottom));
    const quint64 bottomBefore = bottom->loadSerial();
    quint64 before = middle->loadSerial();

    m_lookup->setRefresh1(true);
    EXPECT_TRUE(m_lookup->Timer2->isActive());
    EXPECT_FALSE(m_lookup->Timer1->isActive());
    EXPECT_TRUE(WaitUntil([&] { return middle->loadSerial() >= before + 3; }, QDeadlineTimer(30000)));

    // A pane another operation drives is left alone.
    {
        Lease run = Lease::take({middle->holdable()}, QStringLiteral("查询排名"));
        before = middle->loadSerial();
        WaitPumping(20000); // four ticks
        EXPECT_EQ(middle->loadSerial(), before);
    }

    m_lookup->setRefresh1(false);
    ASSERT_TRUE(loaded(middle));
    before = middle->loadSerial();
    WaitPumping(20000);
    EXPECT_EQ(middle->loadSerial(), before);
    EXPECT_EQ(bottom->loadSerial(), bottomBefore);

    m_lookup->setRefresh2(true);
    EXPECT_TRUE(WaitUntil([&] { return bottom->loadSerial() >= bottomBefore + 2; }, QDeadlineTimer(30000)));
    m_lookup->setRefresh2(false);
    EXPECT_FALSE(m_lookup->Timer1->isActive());
}

TEST_F(KeywordLookupTest, TheNewestOfTwoQuickDoubleClicksEndsOnAllThreePanes)
{
    m_choice = LookupChoice{true, true, QStringLiteral("北京"), true, QStringLiteral("当前"), false};
    // The first look-up is still waiting for the price page when the second comes.
    s_sim->setPriceTool(PriceToolSwitch::Mode::Slow, 400);
    QStringList previewsShown;
    for (BrowserPane *pane : {middle, bottom})
        QObject::connect(pane, &BrowserPane::documentComplete, m_window.get(),
                         [&](BrowserPane *, const QString &address) { previewsShown << address; });
    QTimer::singleShot(100, m_window.get(), [this] { m_lookup->lookUpFromRankingList(QStringLiteral("机票")); });

    m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));
    EXPECT_FALSE(m_lookup->isRunning());
    EXPECT_EQ(m_lookup->LastLookupKeyword, QStringLiteral("机票"));

    ASSERT_TRUE(showsPrice(QStringLiteral("机票")));
    ASSERT_TRUE(loaded(middle));
    ASSERT_TRUE(loaded(bottom));
    EXPECT_EQ(middle->currentAddress(), previewAddress(QStringLiteral("%E6%9C%BA%E7%A5%A8"), 1));
    EXPECT_EQ(bottom->currentAddress(), AppEndpoints().SearchSite + QStringLiteral("/s?wd=%E6%9C%BA%E7%A5%A8"));
    // The first keyword never reached a preview pane.
    for (const QString &address : previewsShown)
        EXPECT_FALSE(address.contains(QLatin1String("%E9%B2%9C%E8%8A%B1"))) << address.toStdString();
    for (BrowserPane *pane : {top, middle, bottom})
        EXPECT_FALSE(pane->holdable()->isHeld());
}

TEST_F(KeywordLookupTest, AnOlderLookUpWaitingForItsPreviewDrivesNothingMore)
{
    m_choice = LookupChoice{false, true, QStringLiteral("北京"), false, QStringLiteral("当前"), false};
    m_lookup->lookUpFromRankingList(QStringLiteral("英语培训"));
    ASSERT_TRUE(loaded(middle));
    const quint64 before = middle->loadSerial();
    // Into the second look-up's one-second wait (50 ms at the test time scale) comes the second.
    QTimer::singleShot(10, m_window.get(), [this] { m_lookup->lookUpFromRankingList(QStringLiteral("机票")); });
    m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));

    // Its own load, the newer one's load and the newer one's reload; no reload of the older one.
    EXPECT_EQ(middle->loadSerial(), before + 3);
    ASSERT_TRUE(loaded(middle));
    WaitPumping(4000);
    EXPECT_EQ(middle->loadSerial(), before + 3);
    EXPECT_EQ(middle->currentAddress(), previewAddress(QStringLiteral("%E6%9C%BA%E7%A5%A8"), 1));
}

// A region change that finds nothing to look up comes into a look-up's wait:
// the look-up under way goes on to its preview's reload.
TEST_F(KeywordLookupTest, ARegionChangeWithNothingToLookUpLeavesTheRunningOneAlone)
{
    const struct {
        const char *name;
        LookupChoice change;
        bool runHoldsBottom; // the ranking run has the lower preview
    } cases[] = {
        {"no box checked", LookupChoice{false, false, QStringLiteral("北京"), false, QStringLiteral("上海"), false}, false},
        {"only a pane the run holds", LookupChoice{false, false, QStringLiteral("北京"), true, QStringLiteral("上海"), false},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Lease> run;
        if (c.runHoldsBottom)
            run = std::make_unique<Lease>(Lease::take({bottom->holdable()}, QStringLiteral("查询排名")));
        m_choice = LookupChoice{false, true, QStringLiteral("北京"), false, QString(), false};
        ASSERT_TRUE(loaded(middle));
        const quint64 before = middle->loadSerial();
        QTimer::singleShot(10, m_window.get(), [&] {
            m_choice = c.change;
            m_lookup->regionChanged();
        });
        m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));

        EXPECT_FALSE(m_lookup->isRunning());
        // Its load and its reload.
        EXPECT_EQ(middle->loadSerial(), before + 2);
        EXPECT_FALSE(middle->holdable()->isHeld());
    }
}

// Each way the price page can fail: the look-up ends by itself within the
// page's bound, says "价格页面未能打开" once when there is no price page, lets
// go of its panes, and the preview step still runs.
TEST_F(KeywordLookupTest, PricePageFaultsAreGivenUpOnceAndThePreviewStillRuns)
{
    m_lookup->pageBoundMs = 15000;
    using Mode = PriceToolSwitch::Mode;
    const struct {
        const char *name;
        Mode mode;
        int ms;
        bool expire; // the session ended before the look-up
        bool shown;  // the price table comes after all
    } cases[] = {
        // The page's bound is 750 ms at this time scale.
        {"late within the bound", Mode::Slow, 200, false, true},
        {"never answers", Mode::Hang, 0, false, false},
        {"error status", Mode::Status, 0, false, false},
        {"connection dropped", Mode::Drop, 0, false, false},
        // Lands on the login page: given up at once, not after the bound.
        {"session ended", Mode::Normal, 0, true, false},
    };
    const QStringList keywords{QStringLiteral("鲜花"), QStringLiteral("机票")};
    int failures = 0;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString keyword = keywords[n++ % 2];
        // The price page is loaded afresh each time.
        top->navigate(base() + QStringLiteral("/test/slow?ms=0"));
        ASSERT_TRUE(loaded(top));
        ASSERT_NO_FATAL_FAILURE(signIn());
        s_sim->setPriceTool(c.mode, c.ms);
        if (c.expire)
            s_sim->expireSessions();
        m_choice = LookupChoice{true, true, QStringLiteral("当前"), false, QString(), false};
        m_lookup->lookUpFromRankingList(keyword);
        EXPECT_FALSE(m_lookup->isRunning());
        for (BrowserPane *pane : {top, middle})
            EXPECT_FALSE(pane->holdable()->isHeld());
        if (!c.shown)
            ++failures;
        EXPECT_EQ(logCount(KeywordLookup::pricePageFailedText()), failures);
        if (c.shown) {
            EXPECT_TRUE(showsPrice(keyword));
        }
        if (c.expire) {
            EXPECT_FALSE(top->currentAddress().startsWith(KeywordLookup::pricePageAddress()));
        }
        EXPECT_FALSE(top->isBusy());
        ASSERT_TRUE(loaded(middle));
        EXPECT_EQ(QUrl(middle->currentAddress()), QUrl(PublicSearchAddress(AppEndpoints().SearchSite, keyword)));
        s_sim->setPriceTool(Mode::Normal);
    }
}

// A look-up that comes while the price page asked for before it is still on
// its way, or just after a look-up gave that page up at its bound, loads the
// page afresh and shows its own table.
TEST_F(KeywordLookupTest, APriceLookUpAfterAPricePageStillOnItsWayShowsItsTable)
{
    m_lookup->pageBoundMs = 15000; // 750 ms at this time scale
    const struct {
        const char *name;
        bool givenUp; // an earlier look-up waited for the page and gave it up
    } cases[] = {
        {"still loading", false},
        {"given up at its bound", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        top->navigate(base() + QStringLiteral("/test/slow?ms=0"));
        ASSERT_TRUE(loaded(top));
        m_host->log.clear();
        s_sim->setPriceTool(PriceToolSwitch::Mode::Slow, 2000);
        if (c.givenUp) {
            m_lookup->Action(QStringLiteral("鲜花"), true, false, QString(), false, QString());
            EXPECT_EQ(logCount(KeywordLookup::pricePageFailedText()), 1);
        } else {
            ASSERT_TRUE(top->navigate(KeywordLookup::pricePageAddress()));
            WaitPumping(2000);
            ASSERT_TRUE(top->isBusy());
        }
        s_sim->setPriceTool(PriceToolSwitch::Mode::Normal);

        m_lookup->Action(QStringLiteral("机票"), true, false, QString(), false, QString());
        EXPECT_TRUE(showsPrice(QStringLiteral("机票")));
        EXPECT_EQ(logCount(KeywordLookup::pricePageFailedText()), c.givenUp ? 1 : 0);
        EXPECT_FALSE(m_lookup->isRunning());
    }
}

TEST_F(KeywordLookupTest, WhileARunHoldsThePreviewsOnlyThePriceAndTheCopyWork)
{
    m_choice = LookupChoice{true, true, QStringLiteral("北京"), true, QStringLiteral("当前"), true};
    const quint64 middleBefore = middle->loadSerial();
    const quint64 bottomBefore = bottom->loadSerial();
    auto run = std::make_unique<Lease>(Lease::take({middle->holdable(), bottom->holdable()}, QStringLiteral("查询排名")));
    ASSERT_TRUE(run->isValid());

    m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("鲜花"));
    ASSERT_TRUE(showsPrice(QStringLiteral("鲜花")));
    m_lookup->lookUpFromAccountList(QStringLiteral("机票"));
    ASSERT_TRUE(showsPrice(QStringLiteral("机票")));
    EXPECT_EQ(middle->loadSerial(), middleBefore);
    EXPECT_EQ(bottom->loadSerial(), bottomBefore);
    EXPECT_EQ(logCount(KeywordLookup::previewsHeldByRunText()), 1);

    // A region change during the run repeats the price part alone, without
    // a further notice for the same hold.
    m_lookup->LastLookupKeyword = QStringLiteral("英语培训");
    m_lookup->regionChanged();
    EXPECT_TRUE(showsPrice(QStringLiteral("英语培训")));
    EXPECT_EQ(middle->loadSerial(), middleBefore);
    EXPECT_EQ(bottom->loadSerial(), bottomBefore);
    EXPECT_EQ(logCount(KeywordLookup::previewsHeldByRunText()), 1);

    // Paused, the run lets go: the region change repeats the whole look-up.
    run.reset();
    m_lookup->LastLookupKeyword = QStringLiteral("鲜花");
    m_lookup->regionChanged();
    EXPECT_GT(middle->loadSerial(), middleBefore);
    EXPECT_GT(bottom->loadSerial(), bottomBefore);
    EXPECT_TRUE(showsPrice(QStringLiteral("鲜花")));

    // A new hold is told about once more.
    run = std::make_unique<Lease>(Lease::take({middle->holdable(), bottom->holdable()}, QStringLiteral("查询排名")));
    m_lookup->lookUpFromRankingList(QStringLiteral("鲜花"));
    EXPECT_EQ(logCount(KeywordLookup::previewsHeldByRunText()), 2);
}

} // namespace

