// The settings dialog against a settings file in a temporary folder, with a
// plain widget standing in for the main window.
#include "common/AppPaths.h"
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "shell/frmLoading.h"
#include "shell/frmSet.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Holds three favourites in the first section and one in the second, so tests can tell the two
// groups apart by size. KeepPages is left out on purpose of the key list, so a test can see how
// its check box stands when the key is absent.
const QString kThreeAndOne = QStringLiteral(
    "[选项]\r\nAutoLoadPlan=1\r\nPrice=0\r\nShi1=1\r\nShi2=1\r\nchkUrl=0\r\nstrUrl=www.abc.com\r\n"
    "[帐户信息1]\r\nNum=3\r\nShowName1=总部\r\nArea1=北京\r\nSiteWeb1=a.cn\r\n"
    "ShowName2=分部\r\nArea2=上海\r\nSiteWeb2=b.cn\r\nShowName3=南方\r\nArea3=广东\r\nSiteWeb3=c.cn\r\n"
    "[帐户信息2]\r\nNum=1\r\nShowName1=海外\r\nArea1=国外\r\nSiteWeb1=d.cn\r\n");

// Each test gets its own main window and settings path. The usual course is writeSettings(), then
// open(), then clicks on the dialog's public widgets, then checks through value(), messages() and
// AppSettings(). The order matters: the file has to be there before the dialog is made from it.
class FrmSetTest : public TestSupport::FreshProcessTest {
protected:
    void SetUp() override
    {
        FreshProcessTest::SetUp();
        m_file = m_settings.settingsFile();
        m_main.resize(800, 600);
        m_main.show();
    }

    void TearDown() override
    {
        // The QPointer turns null when the dialog has already been destroyed, and deleting null
        // does nothing, so this holds for tests that opened none as well. It runs ahead of the
        // base tear-down and before m_main goes.
        delete m_dialog.data();
        FreshProcessTest::TearDown();
    }

    // The text goes to disk as GB18030 bytes, so the Chinese section names and values are stored
    // in that encoding, not in UTF-8.
    void writeSettings(const QString &text) { TestSupport::writeFile(m_file, Gb18030::encode(text)); }
    QString value(const char *section, const char *key) const
    {
        // Reads from m_file itself, so a check sees what was saved and not what AppSettings()
        // holds in memory. A test that moves the file must change m_file too.
        return ReadIniValue(QString::fromUtf8(section), QString::fromUtf8(key), m_file);
    }

    // Opens the dialog as the main window does; with `waitForColumns` until the saved columns stand.
    frmSet *open(bool waitForColumns = true)
    {
        // m_dialog follows the latest dialog alone. A test that opens a second one has to get rid
        // of the first itself, as TearDown() will not reach it.
        m_dialog = new frmSet(&m_main);
        m_dialog->show();
        if (waitForColumns)
            WaitUntil([this] { return !m_dialog->Timer1->isActive(); }, QDeadlineTimer(5000));
        return m_dialog;
    }

    // Keeps the texts in the order they were shown. Tests compare the whole list where they can,
    // so an extra message fails just as a missing one does.
    static QStringList messages()
    {
        QStringList texts;
        for (const Dialogs::Shown &shown : Dialogs::takeShown())
            texts << shown.text;
        return texts;
    }

    QString m_file;
    QWidget m_main;
    QPointer<frmSet> m_dialog;
};

TEST_F(FrmSetTest, OpensWithTheFileAndBuildsTheSavedColumnsAfterAWhile)
{
    writeSettings(kThreeAndOne);
    // Opened without waiting, so that the state before the timer fires can be checked first.
    frmSet *d = open(false);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("系统设置"));
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    // The main window is disabled while the dialog, made with it as parent, must stay usable. Qt
    // does not pass the disabled state on to children that are windows of their own.
    EXPECT_FALSE(m_main.isEnabled());
    EXPECT_TRUE(d->isEnabled());
    // The numbers of the check boxes do not follow the order of the keys: Check1 is AutoLoadPlan,
    // Check3 is Price, Check4 and Check5 are Shi1 and Shi2, and Check2 is chkUrl.
    EXPECT_TRUE(d->Check1->isChecked());
    EXPECT_FALSE(d->Check3->isChecked());
    EXPECT_TRUE(d->Check4->isChecked());
    EXPECT_TRUE(d->Check5->isChecked());
    EXPECT_FALSE(d->Check2->isChecked());
    EXPECT_FALSE(d->Text1->isEnabled());
    EXPECT_EQ(d->Text1->text(), QStringLiteral("www.abc.com"));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("3"));
    EXPECT_EQ(d->Combo2->currentText(), QStringLiteral("1"));
    // A saved count of 3 is already among the eight entries, so none is added for it. A count of 9
    // makes nine entries, as a later test shows.
    EXPECT_EQ(d->Combo1->count(), 8);
    // Only the templates until the timer has run.
    EXPECT_EQ(d->Text2.size(), 1);
    // Index 0 is the hidden template and real columns start at 1. A list therefore holds one more
    // entry than there are favourites: 3 saved give a size of 4.
    EXPECT_FALSE(d->Text2[0]->isVisible());

    // These are ASSERTs because the loop below indexes up to 3, which would run past the end if
    // the columns had not been built.
    ASSERT_TRUE(WaitUntil([d] { return !d->Timer1->isActive(); }, QDeadlineTimer(5000)));
    ASSERT_EQ(d->Text2.size(), 4);
    ASSERT_EQ(d->Text4.size(), 2);
    const QString names[] = {QStringLiteral("总部"), QStringLiteral("分部"), QStringLiteral("南方")};
    const QString regions[] = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广东")};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(d->Text2[k]->x(), twipsToPixels(frmSet::columnLeft(k)));
        EXPECT_EQ(d->Text2[k]->text(), names[k - 1]);
        EXPECT_EQ(d->Combo3[k]->currentText(), regions[k - 1]);
        EXPECT_TRUE(d->Text3[k]->isVisible());
        // The object name carries the column number, as in "Text2(2)". Another test searches by
        // this name to find columns left over from a rebuild.
        EXPECT_EQ(d->Text2[k]->objectName(), QStringLiteral("Text2(%1)").arg(k));
    }
    EXPECT_EQ(d->Combo4[1]->currentText(), QStringLiteral("国外"));
    EXPECT_EQ(d->Text5[1]->text(), QStringLiteral("d.cn"));

    // "自定义网址" switches the typed address on and off.
    d->Check2->setChecked(true);
    EXPECT_TRUE(d->Text1->isEnabled());
    d->Check2->setChecked(false);
    EXPECT_FALSE(d->Text1->isEnabled());

    // "取消" writes nothing and gives the main window back.
    const QByteArray before = TestSupport::readFile(m_file);
    d->Text1->setText(QStringLiteral("changed"));
    d->Command4->click();
    EXPECT_TRUE(m_main.isEnabled());
    // Compared byte by byte, so even a rewrite with the same values in another layout would fail.
    EXPECT_EQ(TestSupport::readFile(m_file), before);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FrmSetTest, ColumnsStandSixtyTwipsApart)
{
    // No settings are written first, so the columns come from the chosen count alone and show
    // their defaults.
    frmSet *d = open();
    d->Combo1->setCurrentText(QStringLiteral("7"));
    d->Command1->click();
    ASSERT_EQ(d->Combo3.size(), 8);
    // Each step is 1305 twips: a box of 1245 plus the gap of 60. Column 7 thus starts at 675 + 6 *
    // 1305 = 8505.
    const int lefts[] = {675, 1980, 3285, 4590, 5895, 7200, 8505};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(frmSet::columnLeft(k), lefts[k - 1]);
        for (QWidget *w : {static_cast<QWidget *>(d->Text2[k]), static_cast<QWidget *>(d->Combo3[k]),
                           static_cast<QWidget *>(d->Text3[k])}) {
            EXPECT_EQ(w->x(), twipsToPixels(lefts[k - 1])) << k;
            EXPECT_EQ(w->width(), twipsToPixels(1245));
        }
        EXPECT_EQ(d->Combo3[k]->currentText(), QStringLiteral("当前"));
        EXPECT_EQ(d->Combo3[k]->count(), 36);
    }
    // Seven columns fit the designed dialog.
    EXPECT_EQ(d->width(), twipsToPixels(9945));
}

TEST_F(FrmSetTest, SetDiscardsTheUnsavedEditsOfItsGroupOnly)
{
    writeSettings(kThreeAndOne);
    frmSet *d = open();
    d->Text2[1]->setText(QStringLiteral("edited"));
    d->Combo3[2]->setCurrentText(QStringLiteral("天津"));
    d->Text4[1]->setText(QStringLiteral("lower edit"));

    d->Combo1->setCurrentText(QStringLiteral("5"));
    // Choosing a count changes no column until this click, which rebuilds the upper group from the
    // saved values.
    d->Command1->click();
    ASSERT_EQ(d->Text2.size(), 6);
    EXPECT_EQ(d->Text2[1]->text(), QStringLiteral("总部"));
    EXPECT_EQ(d->Combo3[2]->currentText(), QStringLiteral("上海"));
    EXPECT_EQ(d->Text3[3]->text(), QStringLiteral("c.cn"));
    // Three favourites are saved and five columns asked for, so 4 and 5 have nothing to load and
    // take the defaults.
    for (int k : {4, 5}) {
        EXPECT_TRUE(d->Text2[k]->text().isEmpty());
        EXPECT_EQ(d->Combo3[k]->currentText(), QStringLiteral("当前"));
        EXPECT_TRUE(d->Text3[k]->text().isEmpty());
    }
    EXPECT_EQ(d->Text4[1]->text(), QStringLiteral("lower edit"));
    // Exactly the new columns exist: none of the earlier ones is left behind.
    EXPECT_EQ(d->Frame2->findChildren<QLineEdit *>(QStringLiteral("Text2(1)")).size(), 1);
}

TEST_F(FrmSetTest, ApplyWritesTheColumnsShownTrimmed)
{
    writeSettings(kThreeAndOne);
    frmSet *d = open();
    int applied = 0;
    QObject::connect(d, &frmSet::applied, d, [&applied] { ++applied; });

    d->Text2[1]->setText(QStringLiteral("  新总部 "));
    d->Text3[1]->setText(QStringLiteral(" www.new.cn  "));
    d->Combo3[1]->setCurrentText(QStringLiteral("黑龙江"));
    d->Check2->setChecked(true);
    d->Text1->setText(QStringLiteral("  www.typed.cn "));
    d->Check3->setChecked(true);
    d->Check5->setChecked(false);
    // The file has no KeepPages key, which counts as off. Setting the box afterwards makes the
    // save add the key.
    EXPECT_FALSE(d->Check6->isChecked());
    d->Check6->setChecked(true);
    // A count chosen without "设定" is not what gets saved.
    d->Combo1->setCurrentText(QStringLiteral("6"));
    // The lower group goes down to none.
    d->Combo2->setCurrentText(QStringLiteral("0"));
    // Command2 does for the lower group what Command1 does for the upper one. Without this click
    // the 0 would not count.
    d->Command2->click();

    d->Command3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(d->isVisible());

    EXPECT_EQ(value("选项", "AutoLoadPlan"), "1");
    EXPECT_EQ(value("选项", "Price"), "1");
    EXPECT_EQ(value("选项", "Shi1"), "1");
    EXPECT_EQ(value("选项", "Shi2"), "0");
    EXPECT_EQ(value("选项", "chkUrl"), "1");
    EXPECT_EQ(value("选项", "strUrl"), "www.typed.cn");
    EXPECT_EQ(value("选项", "KeepPages"), "1");
    // Combo1 reads 6 at this point, but three columns stand, and their number is what goes into
    // Num.
    EXPECT_EQ(value("帐户信息1", "Num"), "3");
    EXPECT_EQ(value("帐户信息1", "ShowName1"), QStringLiteral("新总部"));
    EXPECT_EQ(value("帐户信息1", "Area1"), QStringLiteral("黑龙江"));
    EXPECT_EQ(value("帐户信息1", "SiteWeb1"), "www.new.cn");
    EXPECT_EQ(value("帐户信息2", "Num"), "0");
    // Keys past Num stay from the earlier save.
    EXPECT_EQ(value("帐户信息2", "ShowName1"), QStringLiteral("海外"));

    // The settings were read back.
    EXPECT_EQ(AppSettings().Upper.ShowName[1], QStringLiteral("新总部"));
    // The copy in memory must match the file after a save, or the rest of the program would go on
    // with the old values.
    EXPECT_EQ(AppSettings().Lower.Num, 0);
    EXPECT_EQ(AppSettings().strUrl, "www.typed.cn");
    EXPECT_TRUE(Settings::flag(AppSettings().KeepPages));

    // Down from three to one: the keys of favourites 2 and 3 remain, unread.
    d->Combo1->setCurrentText(QStringLiteral("1"));
    // The rebuild leaves one column, so the save writes Num=1 and the keys of favourite 1. Nothing
    // deletes the higher keys, which is why ShowName3 can still be read below.
    d->Command1->click();
    d->Command3->click();
    EXPECT_EQ(value("帐户信息1", "Num"), "1");
    EXPECT_EQ(value("帐户信息1", "ShowName3"), QStringLiteral("南方"));
    EXPECT_EQ(value("帐户信息1", "SiteWeb2"), "b.cn");
    EXPECT_EQ(AppSettings().Upper.Num, 1);
}

TEST_F(FrmSetTest, ApplyWithoutChangesKeepsEveryValue)
{
    writeSettings(kThreeAndOne);
    frmSet *d = open();
    d->Command3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存成功!")});
    // The expected values are parsed from the same text that was written, so a change to the
    // constant needs no second list here.
    for (const char *key : {"AutoLoadPlan", "Price", "Shi1", "Shi2", "chkUrl", "strUrl"})
        EXPECT_EQ(value("选项", key), IniFile(Gb18030::encode(kThreeAndOne)).value("选项", key).value()) << key;
    EXPECT_EQ(value("帐户信息1", "Num"), "3");
    EXPECT_EQ(value("帐户信息2", "Area1"), QStringLiteral("国外"));
}

TEST_F(FrmSetTest, ApplyBeforeTheColumnsStandLosesNoFavourite)
{
    writeSettings(kThreeAndOne);
    frmSet *d = open(false);
    // Makes sure the click below really comes before the columns exist; otherwise the test would
    // prove nothing.
    ASSERT_TRUE(d->Timer1->isActive());
    d->Command3->click();
    EXPECT_EQ(value("帐户信息1", "Num"), "3");
    EXPECT_EQ(value("帐户信息1", "ShowName3"), QStringLiteral("南方"));
    EXPECT_EQ(value("帐户信息2", "Num"), "1");
    // Three columns and the template: the click itself had them built before saving. Saving the
    // template alone would have lost the favourites.
    EXPECT_EQ(d->Text2.size(), 4);
}

TEST_F(FrmSetTest, ASavedCountAboveSevenIsShownAndKept)
{
    QString text = QStringLiteral("[帐户信息1]\r\nNum=9\r\n");
    for (int n = 1; n <= 9; ++n)
        text += QStringLiteral("ShowName%1=名%1\r\nArea%1=上海\r\nSiteWeb%1=s%1.cn\r\n").arg(n);
    writeSettings(text);
    frmSet *d = open();
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("9"));
    // The usual eight entries plus the saved 9, added so that the box can show it.
    EXPECT_EQ(d->Combo1->count(), 9);
    ASSERT_EQ(d->Text2.size(), 10);
    EXPECT_EQ(d->Text2[9]->text(), QStringLiteral("名9"));
    EXPECT_EQ(d->Text2[9]->x(), twipsToPixels(frmSet::columnLeft(9)));
    // The dialog grows to show the last column inside its frame.
    const QRect last = d->Text3[9]->geometry();
    // The geometry is relative to the frame, so its right edge compares directly with the frame's
    // width. At 1305 twips a step, column 9 ends at 675 + 8 * 1305 + 1245 = 12360, well past the
    // designed 9945.
    EXPECT_LE(last.right(), d->Frame2->width());
    EXPECT_GT(d->width(), twipsToPixels(9945));
    EXPECT_EQ(d->Frame1->width(), d->Frame2->width());

    d->Command3->click();
    EXPECT_EQ(value("帐户信息1", "Num"), "9");
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("SiteWeb%1").arg(n), m_file),
                  QStringLiteral("s%1.cn").arg(n));

    // Back to seven or fewer, the dialog is its designed size again.
    d->Combo1->setCurrentText(QStringLiteral("2"));
    d->Command1->click();
    EXPECT_EQ(d->width(), twipsToPixels(9945));
}

TEST_F(FrmSetTest, BoxesNarrowerThanTheirTextShowItsStart)
{
    const QString address = QStringLiteral("www.a-rather-long-display-address.vantrel-demo.com");
    writeSettings(QStringLiteral("[选项]\r\nchkUrl=1\r\nstrUrl=%1\r\n"
                                 "[帐户信息1]\r\nNum=1\r\nShowName1=一个相当长的收藏名称一个相当长的收藏名称\r\n"
                                 "Area1=北京\r\nSiteWeb1=%1\r\n"
                                 "[帐户信息2]\r\nNum=1\r\nSiteWeb1=%1\r\n")
                      .arg(address));
    frmSet *d = open();
    ASSERT_EQ(d->Text3.size(), 2);
    ASSERT_EQ(d->Text5.size(), 2);
    for (QLineEdit *box : {d->Text1, d->Text2[1], d->Text3[1], d->Text5[1]}) {
        // The check below means something only if the text is too long for its box, so a font or
        // width that lets it fit stops the test here.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << box->objectName().toStdString();
        box->grab(); // a paint scrolls the text to where the cursor is
        // The cursor has to be near the left edge, which shows the text from its start. QLineEdit
        // leaves the cursor at the end after setText(), and a long text would then show its tail.
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->width() / 4) << box->objectName().toStdString();
    }
}

TEST_F(FrmSetTest, TheMainWindowComesBackWithTheLastWindowHoldingIt)
{
    // The settings dialog and a progress window stand in front of the main
    // window together, and close in either order.
    for (bool settingsFirst : {true, false}) {
        // The columns play no part here, so there is no wait for the timer.
        frmSet *d = open(false);
        auto *loading = new frmLoading(&m_main);
        loading->setAttribute(Qt::WA_DeleteOnClose);
        loading->show();
        EXPECT_FALSE(m_main.isEnabled());
        EXPECT_TRUE(d->isEnabled());
        EXPECT_TRUE(loading->isEnabled());
        if (settingsFirst)
            d->Command4->click();
        else
            loading->close();
        // One of the two windows is still open. The first to close must not enable the main window
        // on its own, whichever it is.
        EXPECT_FALSE(m_main.isEnabled()) << settingsFirst;
        if (settingsFirst)
            loading->close();
        else
            d->Command4->click();
        EXPECT_TRUE(m_main.isEnabled()) << settingsFirst;
        // Deferred deletes normally wait for the event loop, to which the test body does not
        // return between rounds. Sending them here clears the closed windows before the next round
        // opens new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FrmSetTest, ARegionTheListLacksShowsCurrent)
{
    writeSettings(QStringLiteral("[帐户信息1]\r\nNum=2\r\nArea1=日本\r\nSiteWeb1=a.cn\r\nArea2=澳门\r\n"));
    frmSet *d = open();
    ASSERT_EQ(d->Combo3.size(), 3);
    EXPECT_EQ(d->Combo3[1]->currentText(), QStringLiteral("当前"));
    // The unknown region falls back alone; the rest of its column still loads.
    EXPECT_EQ(d->Text3[1]->text(), QStringLiteral("a.cn"));
    EXPECT_EQ(d->Combo3[2]->currentText(), QStringLiteral("澳门"));
}

TEST_F(FrmSetTest, TheFirstSaveMakesTheSettingsFolder)
{
    // As in the user's configuration folder before anything was saved.
    m_file = m_settings.filePath(QStringLiteral("config/Vantrel/Config.ini"));
    AppPaths::setSettingsFile(m_file);
    frmSet *d = open();
    d->Check3->setChecked(true);
    d->Command3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(value("选项", "Price"), "1");
}

TEST_F(FrmSetTest, AFileThatCannotBeWrittenKeepsTheEdits)
{
    // A folder where the file should be: no one, root included, writes it.
    ASSERT_TRUE(QDir().mkdir(m_settings.settingsFile()));
    frmSet *d = open();
    int applied = 0;
    QObject::connect(d, &frmSet::applied, d, [&applied] { ++applied; });
    // A marker placed in memory after the dialog has opened. If the failed save read the settings
    // again or stored the edits, the marker would be gone at the end.
    AppSettings().strUrl = QStringLiteral("as read before");
    d->Text1->setText(QStringLiteral("www.mine.cn"));
    d->Combo1->setCurrentText(QStringLiteral("2"));
    d->Command1->click();
    d->Text2[1]->setText(QStringLiteral("typed"));

    d->Command3->click();
    const QStringList shown = messages();
    // Has to be an ASSERT, as the next line takes the first entry. The text is compared by its
    // beginning because the reason for the failure follows it.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("保存失败："))) << shown[0].toStdString();
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Text1->text(), QStringLiteral("www.mine.cn"));
    EXPECT_EQ(d->Text2[1]->text(), QStringLiteral("typed"));
    EXPECT_EQ(AppSettings().strUrl, QStringLiteral("as read before"));
}

TEST_F(FrmSetTest, AReadOnlySettingsFileIsReportedNotReplaced)
{
    writeSettings(kThreeAndOne);
    const QByteArray before = TestSupport::readFile(m_file);
    // Read-only by the user's word: refused even for root, in a writable folder.
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    frmSet *d = open();
    d->Check3->setChecked(true);
    d->Command3->click();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("保存失败：文件是只读的"))) << shown[0].toStdString();
    EXPECT_TRUE(d->Check3->isChecked());
    // The edit stays in the dialog while the file keeps its exact bytes, so the save neither wrote
    // to it nor put a new file in its place.
    EXPECT_EQ(TestSupport::readFile(m_file), before);
}

} // namespace
