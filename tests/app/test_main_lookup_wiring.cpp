// The main window's wiring of the look-up and the settings dialog: which
// control reaches which handler.
#include "account/AccountPanel.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "common/AppPaths.h"
#include "common/AppVersion.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "inspect/KeywordLookup.h"
#include "ranking/RankingPanel.h"
#include "shell/AdjustTab.h"
#include "shell/Dialogs.h"
#include "shell/frmSet.h"
#include "shell/SSTab.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class MainLookupWiringTest : public TestSupport::FreshProcessTest {
protected:
    void SetUp() override
    {
        FreshProcessTest::SetUp();
        Startup().LatestVersion = AppVersion;
        // Nothing answers there: no look-up in these tests goes out to the network.
        AppEndpoints().SearchSite = AppEndpoints().ConsoleSite = QStringLiteral("http://127.0.0.1:9");
        TestSupport::UseDemoSession();
    }

    // The main window shown with `settings` as its settings file, applied as at start-up.
    static std::unique_ptr<frmMain> shownWithSettings(const QString &settings)
    {
        TestSupport::writeFile(AppPaths::settingsFile(), Gb18030::encode(settings));
        auto window = TestSupport::MainWindowWithoutStartup();
        LoadSettings();
        window->ranking->applySettings(AppSettings());
        window->show();
        return window;
    }

    static void rightPress(QWidget *w)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }

    static void leftClick(QWidget *w)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
};

TEST_F(MainLookupWiringTest, DoubleClicksReachTheLookUpWithTheirOwnTabChange)
{
    const auto window = TestSupport::MainWindowWithoutStartup();
    frmMain &main = *window;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    ui.check(9)->setChecked(true);
    r->AddKeywordLines(QStringLiteral("鲜花\n机票"), true);
    r->ShowMasterLists();

    main.SSTab2->setCurrentIndex(4);
    ui.list(1)->setCurrentRow(1);
    emit ui.list(1)->itemDoubleClicked(ui.list(1)->item(1));
    EXPECT_EQ(main.SSTab2->currentIndex(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("机票"));
    EXPECT_EQ(main.lookup->LastLookupKeyword, QStringLiteral("机票"));

    // A result row stands for the keyword of its row.
    r->setResult(0, QStringLiteral("推广:第1名,共1条 链接0条 右侧0条"));
    ui.list(2)->setCurrentRow(0);
    emit ui.list(2)->itemDoubleClicked(ui.list(2)->item(0));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("鲜花"));

    // The account list leaves the tabs alone when only "复制" is checked, and keeps the focus.
    main.show();
    main.SSTab1->setCurrentIndex(0);
    main.SSTab2->setCurrentIndex(4);
    const TestSupport::Controls account(main.account);
    QListWidget *words = account.named<QListWidget>("lstKeyWord");
    QApplication::setActiveWindow(&main);
    account.named<QTreeWidget>("TreeView1")->setFocus();
    emit words->itemDoubleClicked(words->item(2));
    EXPECT_TRUE(words->hasFocus());
    EXPECT_EQ(main.SSTab2->currentIndex(), 4);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), words->item(2)->text());
    EXPECT_EQ(main.lookup->LastLookupKeyword, words->item(2)->text());
}

TEST_F(MainLookupWiringTest, RegionBoxesAndRefreshBoxesReachTheLookUp)
{
    const auto window = TestSupport::MainWindowWithoutStartup();
    frmMain &main = *window;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    BrowserPane *middle = main.adjust->WebBrowser1;
    ui.check(2)->setChecked(true);
    main.lookup->LastLookupKeyword = QStringLiteral("鲜花");
    const quint64 before = middle->loadSerial();
    ui.combo(1, 0)->setCurrentText(QStringLiteral("北京"));
    EXPECT_GT(middle->loadSerial(), before);

    // Before anybody signed in nothing is repeated.
    AppSession().AccountName.clear();
    const quint64 signedOut = middle->loadSerial();
    ui.command(24)->click();
    ui.combo(1, 1)->setCurrentIndex(3);
    EXPECT_EQ(middle->loadSerial(), signedOut);
}

// The look-up a region change starts waits for its pages with events running,
// and further changes come into that wait. The run's region (the hidden
// template labels) is the one the box shows at every moment, however the
// changes nest.
TEST_F(MainLookupWiringTest, TheRunsRegionFollowsTheBoxWhileTheLookUpWaits)
{
    const auto window = TestSupport::MainWindowWithoutStartup();
    frmMain &main = *window;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    ui.check(2)->setChecked(true);
    main.lookup->LastLookupKeyword = QStringLiteral("鲜花");
    const auto regions = [ui] { return ui.label(14, 0)->text() + QLatin1Char('|') + ui.label(2, 0)->text(); };

    // 北京 above; into its look-up's wait 上海 above; into that one's wait 广东 below.
    QStringList seen;
    QTimer::singleShot(10, &main, [&] {
        seen << regions();
        QTimer::singleShot(10, &main, [&] {
            seen << regions();
            QTimer::singleShot(10, &main, [&] { seen << regions(); });
            ui.combo(1, 1)->setCurrentText(QStringLiteral("广东"));
        });
        ui.combo(1, 0)->setCurrentText(QStringLiteral("上海"));
    });
    ui.combo(1, 0)->setCurrentText(QStringLiteral("北京"));

    EXPECT_EQ(seen, QStringList({QStringLiteral("北京|当前"), QStringLiteral("上海|当前"), QStringLiteral("上海|广东")}));
    EXPECT_EQ(ui.combo(1, 0)->currentText(), QStringLiteral("上海"));
    EXPECT_EQ(regions(), QStringLiteral("上海|广东"));
    EXPECT_EQ(r->runRegion(), QStringLiteral("上海"));
    ui.option(3, 1)->setChecked(true);
    EXPECT_EQ(r->runRegion(), QStringLiteral("广东"));
}

TEST_F(MainLookupWiringTest, ANewerFavouriteClickWinsOverAnOlderOneStillLookingUp)
{
    const auto window = shownWithSettings(QStringLiteral("[帐户信息1]\r\nNum=2\r\nShowName1=总部\r\nArea1=北京\r\n"
                                                         "SiteWeb1=a.cn\r\nShowName2=分部\r\nArea2=上海\r\n"
                                                         "SiteWeb2=b.cn\r\n[帐户信息2]\r\nNum=0\r\n"));
    frmMain &main = *window;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    ASSERT_EQ(ui.array<QLabel>("Label14", 1).size(), 2);
    ui.check(2)->setChecked(true);
    main.lookup->LastLookupKeyword = QStringLiteral("鲜花");

    // The second click comes while the first one's look-up waits for its preview.
    QTimer::singleShot(10, &main, [&] { leftClick(ui.label(14, 2)); });
    leftClick(ui.label(14, 1));

    EXPECT_EQ(ui.combo(1, 0)->currentText(), QStringLiteral("上海"));
    EXPECT_EQ(r->runRegion(), QStringLiteral("上海"));
    EXPECT_EQ(ui.combo(2)->currentText(), QStringLiteral("b.cn"));
}

TEST_F(MainLookupWiringTest, SettingsDialogFromTheMenuAndTheFavouriteLabels)
{
    const auto window = shownWithSettings(QStringLiteral("[帐户信息1]\r\nNum=1\r\nShowName1=总部\r\nArea1=北京\r\n"
                                                         "SiteWeb1=a.cn\r\n[帐户信息2]\r\nNum=0\r\n"));
    frmMain &main = *window;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    ASSERT_EQ(ui.array<QLabel>("Label14", 1).size(), 1);

    main.MenuSet->trigger();
    frmSet *dialog = main.settingsWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(main.isEnabled());
    // Asked again, the one dialog comes forward.
    emit main.settingsRequested();
    EXPECT_EQ(main.settingsWindow(), dialog);

    // "应用" shows the new favourites on the ranking panel at once.
    ASSERT_TRUE(WaitUntil([dialog] { return !dialog->Timer1->isActive(); }, QDeadlineTimer(5000)));
    dialog->Combo2->setCurrentText(QStringLiteral("2"));
    dialog->Command2->click();
    dialog->Combo4[1]->setCurrentText(QStringLiteral("上海"));
    dialog->Text5[1]->setText(QStringLiteral("b.cn"));
    dialog->Combo4[2]->setCurrentText(QStringLiteral("广东"));
    dialog->Text5[2]->setText(QStringLiteral("c.cn"));
    dialog->Command3->click();
    ASSERT_EQ(ui.array<QLabel>("Label2", 1).size(), 2);
    EXPECT_EQ(ui.label(2, 2)->text(), QStringLiteral("广东"));
    ASSERT_EQ(ui.combo(2)->count(), 3);
    EXPECT_EQ(ui.combo(2)->itemText(2), QStringLiteral("c.cn"));

    dialog->Command4->click();
    EXPECT_TRUE(main.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.settingsWindow(), nullptr);

    // A right click on a favourite label opens it again.
    rightPress(ui.label(2, 1));
    ASSERT_NE(main.settingsWindow(), nullptr);
    EXPECT_TRUE(main.settingsWindow()->isVisible());
    main.settingsWindow()->Command4->click();
    EXPECT_TRUE(main.isEnabled());
}

} // namespace
