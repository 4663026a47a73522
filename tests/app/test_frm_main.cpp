/*
 * Builds the real main window and drives it through its own controls, menu actions, signals and
 * timer, then checks what the user would see and what ends up in the settings file. Tests that
 * need settings write the file first, then let the start-up ticks apply it or load and apply it by
 * hand. Version checks are steered through two shared values, the latest version in the start-up
 * state and the publisher site in the endpoints, which have to be set before the tick or menu
 * command that reads them. Message boxes and opened addresses are recorded by the dialogs module,
 * and taking a record also empties it for the next step.
 */
#include "SimServer.h"
#include "account/AccountPanel.h"
#include "app/frmIndex.h"
#include "app/FrmAbout.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "app/Translations.h"
#include "common/AppPaths.h"
#include "common/AppVersion.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "ranking/RankingPanel.h"
#include "shell/Dialogs.h"
#include "shell/frmSet.h"
#include "shell/SSTab.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "widgets/lvButtons_H.h"
#include "widgets/MyCmd.h"
#include "widgets/ProgressBar.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class FrmMainTest : public TestSupport::FreshProcessTest {
protected:
    // The text goes to disk in GB18030, the encoding in which the tests also decode the file
    // again. The path is looked up at each call, so a test that redirects the settings file has to
    // do so before writing.
    void writeSettings(const QString &text)
    {
        TestSupport::writeFile(AppPaths::settingsFile(), Gb18030::encode(text));
    }
};

TEST_F(FrmMainTest, LogOutputAppendsTimestampedEntriesAndShowsTheConsole)
{
    frmMain main;
    main.initialize();
    // Starts on another tab, so that the jump to tab 4 can be seen. The same is done before the
    // second entry.
    main.SSTab2->setCurrentIndex(1);

    main.LogOutput(QStringLiteral("加载计划完成"));
    EXPECT_EQ(main.SSTab2->currentIndex(), 4);
    const QString first = main.logText();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" -> 加载计划完成\r\n")));
    // The time takes 8 characters, the arrow with its blanks 4, the message 6 and the line end 2,
    // which makes 20.
    EXPECT_EQ(first.size(), 8 + 4 + 6 + 2);
    EXPECT_EQ(first[2], QLatin1Char(':'));

    main.SSTab2->setCurrentIndex(0);
    main.LogOutput(QStringLiteral("复制关键词成功"));
    EXPECT_EQ(main.SSTab2->currentIndex(), 4);
    const QString both = main.logText();
    // A further entry brings a line break in front of it besides the one that closed the entry
    // before. Two entries therefore split into four pieces: text, empty, text, empty.
    EXPECT_TRUE(both.startsWith(first + QStringLiteral("\r\n")));
    EXPECT_TRUE(both.endsWith(QStringLiteral(" -> 复制关键词成功\r\n")));
    // The box shows the same lines, an empty one between the entries.
    const QStringList shown = main.findChild<QPlainTextEdit *>(QStringLiteral("Text3"))->toPlainText().split('\n');
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[1].isEmpty());
    EXPECT_TRUE(shown[3].isEmpty());
}

TEST_F(FrmMainTest, InitialStateOfTheFrame)
{
    frmMain main;
    const TestSupport::Controls ui(main.ranking);
    main.initialize();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Vantrel") + AppVersion);
    EXPECT_FALSE(main.MenuTop->isChecked());
    EXPECT_FALSE(main.MenuResult->isChecked());
    EXPECT_EQ(main.SSTab1->currentIndex(), 0);
    EXPECT_EQ(main.SSTab2->currentIndex(), 0);
    EXPECT_EQ(main.SSTab1->count(), 3);
    EXPECT_EQ(main.SSTab2->count(), 5);
    EXPECT_EQ(ui.combo(1, 0)->currentText(), QStringLiteral("当前"));
    EXPECT_EQ(ui.combo(1, 1)->currentText(), QStringLiteral("当前"));
    EXPECT_EQ(ui.label(12)->text(), QString());
    QTreeWidgetItem *root = TestSupport::Controls(main.account).named<QTreeWidget>("TreeView1")->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("右击加载推广计划"));
    EXPECT_EQ(root->data(0, kNodeKeyRole).toString(), QStringLiteral("UserID"));
    EXPECT_EQ(main.browserPanes().size(), 8);
    // This pane sits to the left of the visible area.
    EXPECT_LT(main.WebBrowser3->x(), 0);
    EXPECT_EQ(main.lvButtons_H1->caption(), QStringLiteral("帐号登录    "));
    EXPECT_EQ(main.ProgressBar1->value(), 100);
    for (const char *name : {"MenuNewSoft", "MenuLogin", "MenuExit", "MenuSet", "MenuTop", "MenuResult",
                             "MenuAbout", "MenuUseHelp", "MenuUpdate"})
        EXPECT_NE(main.findChild<QAction *>(QLatin1String(name)), nullptr) << name;
}

TEST_F(FrmMainTest, StartupTicksReapplyOptionsAndFavouritesTenTimes)
{
    // Each option drives one box on the ranking panel: Price is check 1, Shi1 is check 2, Shi2 is
    // check 7 and chkUrl is check 5. The values are mixed so that swapped boxes would show up.
    writeSettings(QStringLiteral(
        "[选项]\r\nPrice=1\r\nShi1=0\r\nShi2=1\r\nchkUrl=0\r\nstrUrl=www.abc.com\r\n"
        "[帐户信息1]\r\nNum=2\r\nArea1=北京\r\nSiteWeb1=a.cn\r\nArea2=日本\r\nSiteWeb2=b.cn\r\n"
        "[帐户信息2]\r\nNum=1\r\nArea1=上海\r\nSiteWeb1=c.cn\r\n"));
    // Equal versions keep the first tick from taking the upgrade path, which would end the program
    // before the ten ticks are through.
    Startup().LatestVersion = AppVersion;
    frmMain main;
    main.initialize();
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);

    // The user changes an option during start-up: the next tick puts the saved one back.
    ASSERT_TRUE(WaitUntil([&] { return main.StartupTickCount >= 1; }, QDeadlineTimer(5000)));
    // Changed after the first tick has run, so the expected value of true further down can come
    // just from a later tick that applied the saved Price=1 again.
    ui.check(1)->setChecked(false);
    ASSERT_TRUE(WaitUntil([&] { return !main.Timer5->isActive(); }, QDeadlineTimer(20000)));
    EXPECT_EQ(main.StartupTickCount, 10);
    EXPECT_FALSE(Startup().SplashActive);

    EXPECT_TRUE(ui.check(1)->isChecked());
    EXPECT_FALSE(ui.check(2)->isChecked());
    EXPECT_TRUE(ui.check(7)->isChecked());
    EXPECT_FALSE(ui.check(5)->isChecked());
    EXPECT_EQ(ui.text(2)->text(), QStringLiteral("www.abc.com"));
    // With chkUrl=0 the typed address is locked and the list of favourite addresses is open for
    // choice.
    EXPECT_FALSE(ui.text(2)->isEnabled());
    EXPECT_TRUE(ui.combo(2)->isEnabled());

    // The addresses of both account sections share one list, those of the first section ahead of
    // the second: a.cn and b.cn, then c.cn.
    ASSERT_EQ(ui.combo(2)->count(), 3);
    EXPECT_EQ(ui.combo(2)->itemText(0), QStringLiteral("a.cn"));
    EXPECT_EQ(ui.combo(2)->itemText(1), QStringLiteral("b.cn"));
    EXPECT_EQ(ui.combo(2)->itemText(2), QStringLiteral("c.cn"));
    EXPECT_EQ(ui.combo(2)->currentIndex(), 0);

    // Re-applied, not piled up: one label per favourite, each 400 twips, 30 apart.
    ASSERT_EQ(ui.array<QLabel>("Label14", 1).size(), 2);
    // Counted from index 1, because index 0 is the template and stands for no favourite. Labels
    // added anew at each of the ten ticks would give 20 here and 10 below.
    ASSERT_EQ(ui.array<QLabel>("Label2", 1).size(), 1);
    EXPECT_EQ(ui.label(14, 1)->text(), QStringLiteral("北京"));
    EXPECT_EQ(ui.label(14, 2)->text(), QStringLiteral("日本"));
    EXPECT_EQ(ui.label(2, 1)->text(), QStringLiteral("上海"));
    EXPECT_EQ(ui.label(14, 1)->objectName(), QStringLiteral("Label14(1)"));
    EXPECT_EQ(ui.label(14, 1)->width(), twipsToPixels(400));
    // Searches by object name through the whole window, so a label left over from an earlier tick
    // would be found even if the panel no longer kept it in its array.
    EXPECT_EQ(main.findChildren<QLabel *>(QStringLiteral("Label14(1)")).size(), 1);
    EXPECT_GT(ui.label(14, 2)->x(), ui.label(14, 1)->x() + ui.label(14, 1)->width());
    EXPECT_EQ(ui.label(14, 1)->y(), ui.label(14, 0)->y());
}

TEST_F(FrmMainTest, FavouriteLabelClickPicksRegionAndAddress)
{
    writeSettings(QStringLiteral("[帐户信息1]\r\nNum=1\r\nArea1=日本\r\nSiteWeb1=a.cn\r\n"
                                 "[帐户信息2]\r\nNum=2\r\nArea1=上海\r\nSiteWeb1=c.cn\r\nArea2=国外\r\nSiteWeb2=d.cn\r\n"));
    frmMain main;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    // The start-up ticks are not used here. Loading and applying by hand does the same work at
    // once, and the labels clicked below exist from then on.
    LoadSettings();
    r->applySettings(AppSettings());
    auto click = [](QWidget *w) {
        // The labels act on the release of the left button, so no press is sent.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    };
    click(ui.label(14, 1));
    EXPECT_EQ(ui.combo(1, 0)->currentText(), QStringLiteral("日本"));
    EXPECT_EQ(ui.label(14, 0)->text(), QStringLiteral("日本"));
    EXPECT_EQ(ui.combo(2)->currentIndex(), 0);
    click(ui.label(2, 2));   // a region the box does not hold: the box stays
    EXPECT_EQ(ui.combo(1, 1)->currentText(), QStringLiteral("当前"));
    // The address is still picked although the region was not. Its position counts through both
    // sections: one favourite in the first, then the second one of the second, so a.cn, c.cn, d.cn
    // and index 2.
    EXPECT_EQ(ui.combo(2)->currentIndex(), 2);
}

TEST_F(FrmMainTest, NoFavouritesGiveNoLabelsAndAnEmptyAddressBox)
{
    frmMain main;
    const TestSupport::Controls ui(main.ranking);
    LoadSettings();
    main.ranking->applySettings(AppSettings());
    EXPECT_TRUE(ui.array<QLabel>("Label14", 1).isEmpty());
    EXPECT_TRUE(ui.array<QLabel>("Label2", 1).isEmpty());
    EXPECT_EQ(ui.combo(2)->count(), 0);
    EXPECT_TRUE(ui.check(5)->isChecked());
    EXPECT_EQ(ui.text(2)->text(), QStringLiteral("www."));
}

TEST_F(FrmMainTest, NewerVersionEndsAtTheFirstTickWithoutSaving)
{
    Startup().LatestVersion = QStringLiteral("V1.4");
    AppEndpoints().PublisherSite = QStringLiteral("http://127.0.0.1:9");
    // The window comes without its own start-up run, so the one tick sent below is the first.
    const auto window = TestSupport::MainWindowWithoutStartup();
    frmMain &main = *window;
    bool ending = false;
    QObject::connect(&main, &frmMain::programEnding, [&] { ending = true; });
    // Emits the timer's signal directly, which runs the tick's handler before the call returns and
    // spares the wait for the interval.
    QMetaObject::invokeMethod(main.Timer5, "timeout");
    // Cleared ahead of the ASSERT below, since a failed ASSERT leaves the test at once and would
    // skip any clean-up after it.
    AppEndpoints().PublisherSite.clear();
    EXPECT_TRUE(ending);

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("检测到新版本,请升级!"));
    EXPECT_EQ(shown[0].title, QStringLiteral("软件升级"));
    EXPECT_EQ(Dialogs::takeOpenedUrls(), QList<QUrl>{QUrl("http://127.0.0.1:9/download.asp")});
    EXPECT_FALSE(main.Timer5->isActive());
    // The test wrote no settings file, so one found here would mean that the ending had saved the
    // options.
    EXPECT_FALSE(QFile::exists(AppPaths::settingsFile()));
}

// Each way the version document can fail: the splash goes on within its
// bound (5 s, scaled), the latest version stays unknown, and the first tick
// of the main window neither asks for an upgrade nor ends the program.
TEST_F(FrmMainTest, VersionDocumentFaultsLeaveTheVersionUnknown)
{
    SimServer sim;
    ASSERT_TRUE(sim.start());
    const struct {
        const char *name;
        QString site;
    } cases[] = {
        {"Refused", QStringLiteral("http://127.0.0.1:9")},
        {"Trickles", sim.baseUrl() + QStringLiteral("/test/trickle")}, // a byte every 200 ms, never done
        {"NeverEnds", sim.baseUrl() + QStringLiteral("/test/hang")},
        {"Dropped", sim.baseUrl() + QStringLiteral("/test/drop")},
        {"NotFound", sim.baseUrl() + QStringLiteral("/nowhere")},
        {"NoVersionInIt", sim.baseUrl() + QStringLiteral("/publisher/tool")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppEndpoints().PublisherSite = c.site;
        // A value from before makes the check below mean something: the splash has to drop it, and
        // not just leave an empty one empty.
        Startup().LatestVersion = QStringLiteral("stale");
        frmIndex splash;
        bool wanted = false;
        QObject::connect(&splash, &frmIndex::mainWindowWanted, [&] { wanted = true; });
        splash.start();
        // The limit of 4 seconds lies above the scaled bound of the splash but below the full 5
        // seconds. The cases in which the server never finishes thus show that the splash gives up
        // by itself.
        EXPECT_TRUE(WaitUntil([&] { return wanted; }, QDeadlineTimer(4000)));
        EXPECT_FALSE(Startup().LatestVersion.has_value());

        // A new window for each case, because the version is judged at the first tick and a window
        // that has had its tick would prove nothing.
        const auto window = TestSupport::MainWindowWithoutStartup();
        frmMain &main = *window;
        bool ending = false;
        QObject::connect(&main, &frmMain::programEnding, [&] { ending = true; });
        QMetaObject::invokeMethod(main.Timer5, "timeout");
        EXPECT_FALSE(ending);
        EXPECT_TRUE(Dialogs::takeShown().isEmpty());
    }
    AppEndpoints().PublisherSite.clear();
}

TEST_F(FrmMainTest, WithoutAPublisherSiteThePublisherCommandsSaySo)
{
    frmMain main;
    AppEndpoints().PublisherSite.clear();
    main.MenuUpdate->trigger();
    main.MenuUseHelp->trigger();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("未设置发布者网站，无法在线升级。"));
    EXPECT_EQ(shown[1].text, QStringLiteral("未设置发布者网站，无法打开该页面。"));
    EXPECT_TRUE(Dialogs::takeOpenedUrls().isEmpty());
}

TEST_F(FrmMainTest, QtsOwnTextsSpeakChinese)
{
    ASSERT_TRUE(InstallQtChineseTranslations());
    // Qt hands back the source text when it finds no translation, so a catalogue that was not
    // loaded would show up as "Cancel". The two contexts cover the standard buttons and the file
    // dialog.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

TEST_F(FrmMainTest, ManualUpdateCheck)
{
    frmMain main;
    AppEndpoints().PublisherSite = QStringLiteral("http://127.0.0.1:9");
    // The three states the version can be in: the same as this program's, a newer one, and
    // unknown. The last must not be reported as being up to date.
    const struct {
        std::optional<QString> latest;
        QString message;
    } cases[] = {
        {AppVersion, QStringLiteral("您使用的已经是最新版本!")},
        {QStringLiteral("V2.0"), QStringLiteral("检测到新版本,是否现在升级?")},
        {std::nullopt, QStringLiteral("无法读取最新版本信息，请稍后再试。")},
    };
    for (const auto &c : cases) {
        Startup().LatestVersion = c.latest;
        main.MenuUpdate->trigger();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, c.message);
    }
    AppEndpoints().PublisherSite.clear();
}

TEST_F(FrmMainTest, ClosingSavesTheFiveOptions)
{
    // The comment line and AutoLoadPlan are not among the five options, so they have to survive
    // the save unchanged. Price starts at 0 and has to come back as 1.
    writeSettings(QStringLiteral("; mine\r\n[选项]\r\nAutoLoadPlan=1\r\nPrice=0\r\n[帐户信息1]\r\nNum=0\r\n"));
    {
        frmMain main;
        const TestSupport::Controls ui(main.ranking);
        ui.check(1)->setChecked(true);
        ui.check(2)->setChecked(true);
        ui.check(7)->setChecked(false);
        ui.check(5)->setChecked(false);
        // The blanks at both ends are cut off on saving, as the value read back below shows.
        ui.text(2)->setText(QStringLiteral("  www.例子.com "));
        main.show();
        main.close();
    }
    const QString file = AppPaths::settingsFile();
    EXPECT_EQ(ReadIniValue("选项", "Price", file), "1");
    EXPECT_EQ(ReadIniValue("选项", "Shi1", file), "1");
    EXPECT_EQ(ReadIniValue("选项", "Shi2", file), "0");
    EXPECT_EQ(ReadIniValue("选项", "chkUrl", file), "0");
    EXPECT_EQ(ReadIniValue("选项", "strUrl", file), QStringLiteral("www.例子.com"));
    EXPECT_EQ(ReadIniValue("选项", "AutoLoadPlan", file), "1");
    EXPECT_TRUE(TestSupport::readFile(file).startsWith("; mine\r\n"));
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
    QCoreApplication::processEvents();
}

// The window's close and the settings dialog write the options they share
// alike: the same values leave the same file, byte for byte, whatever blanks
// the address was typed with.
TEST_F(FrmMainTest, ClosingAndTheSettingsDialogWriteTheSameFile)
{
    // Both halves start from this same text. KeepPages and the account sections are touched by
    // neither, so a difference can come just from the way the shared options are written.
    const QString start = QStringLiteral(
        "[选项]\r\nAutoLoadPlan=1\r\nPrice=0\r\nShi1=0\r\nShi2=0\r\nchkUrl=1\r\nstrUrl=www.\r\nKeepPages=0\r\n"
        "[帐户信息1]\r\nNum=0\r\n[帐户信息2]\r\nNum=0\r\n");
    // Blanks of several kinds: a space and a tab in front, an ideographic space and two plain
    // spaces behind.
    const QString address = QStringLiteral(" \twww.例子.com\u3000  ");
    const QString file = AppPaths::settingsFile();

    writeSettings(start);
    {
        frmMain main;
        const TestSupport::Controls ui(main.ranking);
        ui.check(1)->setChecked(true);
        ui.check(2)->setChecked(false);
        ui.check(7)->setChecked(true);
        ui.check(5)->setChecked(false);
        ui.text(2)->setText(address);
        main.show();
        main.close();
    }
    const QByteArray closed = TestSupport::readFile(file);

    writeSettings(start);
    {
        QWidget owner;
        frmSet dialog(&owner);
        dialog.show();
        // The dialog's boxes are set to the values given to the window above: Check3 matches check
        // 1, Check4 check 2, Check5 check 7 and Check2 check 5. A value changed in one half has to
        // be changed in the other.
        dialog.Check3->setChecked(true);
        dialog.Check4->setChecked(false);
        dialog.Check5->setChecked(true);
        dialog.Check2->setChecked(false);
        dialog.Text1->setText(address);
        dialog.Command3->click();
    }
    const QByteArray applied = TestSupport::readFile(file);

    EXPECT_EQ(Gb18030::decode(closed).toStdString(), Gb18030::decode(applied).toStdString());
    // The plain blanks go but the ideographic space stays. QString::trimmed() would remove that
    // one too, so using it on either side would break this.
    EXPECT_EQ(ReadIniValue("选项", "strUrl", file), QStringLiteral("www.例子.com\u3000"));
    Dialogs::takeShown();
    QCoreApplication::processEvents();
}

TEST_F(FrmMainTest, AlwaysOnTopTogglesWithoutMovingTheWindow)
{
    frmMain main;
    main.setGeometry(100, 80, 1000, 700);
    main.show();
    const QRect before = main.geometry();
    // Changing window flags through QWidget hides the window and may create a new native one. The
    // id is kept to compare at the end, and the flags are read from the QWindow, where they take
    // effect.
    const WId native = main.winId();
    main.MenuTop->trigger();
    EXPECT_TRUE(main.MenuTop->isChecked());
    EXPECT_TRUE(main.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.geometry(), before);
    main.MenuTop->trigger();
    EXPECT_FALSE(main.MenuTop->isChecked());
    EXPECT_FALSE(main.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(main.geometry(), before);
    // The same native window throughout: no flicker of a window made anew.
    EXPECT_EQ(main.winId(), native);
}

TEST_F(FrmMainTest, AboutWindowGivesTheMainWindowBackEitherWay)
{
    frmMain main;
    main.show();
    // Two controls close the window, and each has to enable the main window again. The second
    // round also shows that the About window can be opened anew after it was closed.
    for (const char *closer : {"MyCmd1", "CmdEnd"}) {
        main.MenuAbout->trigger();
        auto *about = main.findChild<FrmAbout *>();
        ASSERT_NE(about, nullptr);
        EXPECT_FALSE(main.isEnabled());
        auto *control = about->findChild<QWidget *>(QLatin1String(closer));
        ASSERT_NE(control, nullptr) << closer;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
        QCoreApplication::sendEvent(control, &release);
        EXPECT_TRUE(main.isEnabled()) << closer;
        // Deferred deletions wait for the event loop, which does not run here, so they are
        // delivered by hand. Without this the old About window would still be found as a child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main.findChild<FrmAbout *>(), nullptr) << closer;
    }
}

TEST_F(FrmMainTest, AboutWindowNamesTheSettingsFileAndOpensItsFolder)
{
    QWidget owner;
    owner.show();
    const QString longFolder = m_settings.filePath(QString(90, QLatin1Char('x')));
    // Whether a click opens the folder depends on the folder and not on the file: in the second
    // case the file is missing but its folder is there, in the third the folder is missing as
    // well.
    const struct {
        const char *name;
        QString file;
        bool write;
        bool clickable;
    } cases[] = {
        {"Saved", m_settings.filePath(QStringLiteral("Config.ini")), true, true},
        {"NotYetSaved", m_settings.filePath(QStringLiteral("Config.ini")), false, true},
        {"FolderNotYetMade", m_settings.filePath(QStringLiteral("config/Vantrel/Config.ini")), false, false},
        {"LongPath", longFolder + QStringLiteral("/Config.ini"), true, true},
    };
    for (const auto &c : cases) {
        // The second case uses the same path as the first, which has just written it. Without the
        // removal the file would count as saved.
        QFile::remove(c.file);
        AppPaths::setSettingsFile(c.file);
        if (c.write)
            writeSettings(QStringLiteral("[选项]\r\n"));
        auto *about = new FrmAbout(&owner);
        about->show();
        const QLabel *line = about->findChild<QLabel *>(QStringLiteral("lblSettingsFile"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->text().startsWith(QStringLiteral("设置文件："))) << c.name;
        // A file that is not there yet carries a note behind its name, so the line ends in the
        // plain name just when the file was written.
        EXPECT_EQ(line->text().endsWith(QStringLiteral("Config.ini")), c.write) << c.name;
        EXPECT_EQ(line->text().endsWith(QStringLiteral("Config.ini（首次保存时创建）")), !c.write) << c.name;
        // Whole on the line or, when too long, whole in the tip.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width()) << c.name;
        // The tip may go on with further lines, so its first line alone is compared with the full
        // path.
        EXPECT_EQ(line->toolTip().section(QLatin1Char('\n'), 0, 0), c.file) << c.name;

        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(const_cast<QLabel *>(line), &release);
        const QList<QUrl> opened = Dialogs::takeOpenedUrls();
        if (c.clickable)
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(c.file).absolutePath())}) << c.name;
        else
            EXPECT_TRUE(opened.isEmpty()) << c.name;
        about->close();
        // Frees the closed window before the next round. Neither the window nor its label may be
        // used after this point.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FrmMainTest, TabSetDoubleClicksHideAndShowTheLeftSet)
{
    frmMain main;
    main.maximize();
    ASSERT_GT(main.layout().SSTab1.left, 0);
    // The signal is emitted directly, so this covers what the window does with a double click and
    // not which clicks count as one.
    emit main.SSTab2->doubleClicked();
    // Hidden means moved left by its full width, while the right set takes over the left margin at
    // 60 twips. The second double click puts the left set back at 60.
    EXPECT_EQ(main.layout().SSTab1.left, -main.layout().SSTab1.width);
    EXPECT_EQ(main.layout().SSTab2.left, 60);
    emit main.SSTab2->doubleClicked();
    EXPECT_EQ(main.layout().SSTab1.left, 60);
    EXPECT_EQ(main.SSTab1->x(), twipsToPixels(60));
}

TEST_F(FrmMainTest, OnlyTheStripAndABarePageMakeATabSetDoubleClick)
{
    frmMain main;
    main.show();
    main.SSTab1->setCurrentIndex(1);
    int doubleClicks = 0;
    QObject::connect(main.SSTab1, &SSTab::doubleClicked, [&] { ++doubleClicks; });
    auto doubleClick = [](QWidget *w, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Sent through the application, so that Qt passes an ignored event on to the parent, as it
        // does with a real click. The label check depends on this.
        QApplication::sendEvent(w, &event);
    };
    // A label ignores the event and Qt hands it on to the page: not the tab set's.
    QLabel *count = main.findChild<QLabel *>(QStringLiteral("Label3"));
    ASSERT_NE(count, nullptr);
    doubleClick(count, QPoint(2, 2));
    EXPECT_EQ(doubleClicks, 0);
    QWidget *page = main.SSTab1->page(1);
    // Sent to the page itself, near its lower right corner.
    doubleClick(page, QPoint(page->width() - 3, page->height() - 3));
    EXPECT_EQ(doubleClicks, 1);
    doubleClick(main.SSTab1->tabBar(), QPoint(5, 5));
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(FrmMainTest, LeftTabSetDoubleClickNarrowsAndMaximisesInTurn)
{
    frmMain main;
    main.maximize();
    ASSERT_TRUE(WaitUntil([&] { return main.isMaximized(); }, QDeadlineTimer(5000)));
    // Two rounds, so that the second one starts from the state the first one left behind. Changes
    // of the window state can arrive late from the platform, hence the waits.
    for (int round = 0; round < 2; ++round) {
        emit main.SSTab1->doubleClicked();
        ASSERT_TRUE(WaitUntil([&] { return !main.isMaximized(); }, QDeadlineTimer(5000))) << round;
        EXPECT_LT(main.width(), twipsToPixels(main.layout().SSTab1.width + 400)) << round;
        emit main.SSTab1->doubleClicked();
        EXPECT_TRUE(WaitUntil([&] { return main.isMaximized(); }, QDeadlineTimer(5000))) << round;
    }
}

TEST_F(FrmMainTest, BannerHeightMovesBothTabSets)
{
    frmMain main;
    main.maximize();
    main.setBannerHeight(30);
    // The tab sets begin 30 twips below the banner: a height of 30 gives 60 here, and 705 gives
    // 735 below.
    EXPECT_EQ(main.SSTab1->y(), twipsToPixels(60));
    EXPECT_EQ(main.ProgressBar1->height(), twipsToPixels(30));
    main.setBannerHeight(705);
    EXPECT_EQ(main.SSTab2->y(), twipsToPixels(735));
}

} // namespace
