/*
 * Checks how Settings and Endpoints are read from Config.ini, what stands in for missing or
 * unusable values, and how a save touches just the parts asked for. The tests write a file as
 * GB18030, load it and compare fields; the save tests load the result into a second Settings, so
 * both directions are covered. Missing and empty are kept apart throughout: a missing key takes
 * its default, while an empty text stays empty. Damaged and very large files go through the same
 * load, write and load again.
 */
#include "common/Endpoints.h"
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::writeFile;

namespace {

// The file is absent until write() is called, and a further write() replaces it whole, which the
// loops over cases rely on.
class SettingsTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    void write(const QString &text) { writeFile(path(), Gb18030::encode(text)); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults)
{
    Settings s;
    // Shows that loading puts the default over an old value and does not merely leave the field
    // alone.
    s.Price = "junk";
    LoadSettings(s, m_dir.filePath("missing.ini"));
    EXPECT_EQ(s.AutoLoadPlan, 0);
    EXPECT_EQ(s.Price, "0");
    EXPECT_EQ(s.Shi1, "0");
    EXPECT_EQ(s.Shi2, "0");
    EXPECT_EQ(s.chkUrl, "1");
    EXPECT_EQ(s.strUrl, "www.");
    EXPECT_EQ(s.Upper.Num, 0);
    EXPECT_EQ(s.Lower.Num, 0);
    // The path is remembered even when there is no file.
    EXPECT_EQ(s.SettingsFilePath, m_dir.filePath("missing.ini"));
}

TEST_F(SettingsTest, ReadsOptionsAndBothGroups)
{
    write(QStringLiteral(
        "[选项]\r\nAutoLoadPlan=1\r\nPrice=1\r\nShi1=0\r\nShi2=1\r\nchkUrl=0\r\nstrUrl=www.abc.com\r\n"
        "[帐户信息1]\r\nNum=1\r\nShowName1=总部\r\nArea1=北京\r\nSiteWeb1=www.abc.com\r\n"
        "[帐户信息2]\r\nNum=2\r\nShowName1=甲\r\nArea1=上海\r\nSiteWeb1=a.cn\r\n"
        "ShowName2=乙\r\nArea2=日本\r\nSiteWeb2=b.cn\r\n"));
    Settings s;
    LoadSettings(s, path());
    EXPECT_EQ(s.AutoLoadPlan, 1);
    EXPECT_EQ(s.Price, "1");
    EXPECT_EQ(s.Shi2, "1");
    EXPECT_EQ(s.chkUrl, "0");
    EXPECT_EQ(s.strUrl, "www.abc.com");
    EXPECT_EQ(s.Upper.Num, 1);
    // The arrays are used from index 1, matching the numbers in the file: ShowName1 is read into
    // ShowName[1].
    EXPECT_EQ(s.Upper.ShowName[1], QStringLiteral("总部"));
    EXPECT_EQ(s.Upper.Area[1], QStringLiteral("北京"));
    EXPECT_EQ(s.Lower.Num, 2);
    EXPECT_EQ(s.Lower.Area[2], QStringLiteral("日本"));
    EXPECT_EQ(s.Lower.SiteWeb[2], QStringLiteral("b.cn"));
}

TEST_F(SettingsTest, AnEmptiedValueStaysEmptyAndOnlyAMissingKeyTakesTheDefault)
{
    // Both keys are there without a value, while Price is not there at all. The default of chkUrl
    // is "1", so taking empty for missing would switch it back on.
    write(QStringLiteral("[选项]\r\nstrUrl=\r\nchkUrl=\r\n"));
    Settings s;
    LoadSettings(s, path());
    EXPECT_EQ(s.strUrl, QString());
    EXPECT_EQ(s.chkUrl, QString());
    EXPECT_FALSE(Settings::flag(s.chkUrl));
    EXPECT_EQ(s.Price, QStringLiteral("0"));
}

TEST_F(SettingsTest, EntriesAboveNumAreNeverRead)
{
    write(QStringLiteral("[帐户信息1]\r\nNum=1\r\nArea1=北京\r\nArea2=上海\r\nArea3=天津\r\n"));
    Settings s;
    // A mark above Num. The file has an Area2, yet with Num=1 the mark survives the load. Entries
    // past Num can therefore be left over from before, and code that walks the arrays must stop at
    // Num.
    s.Upper.Area[2] = "held";
    LoadSettings(s, path());
    EXPECT_EQ(s.Upper.Area[1], QStringLiteral("北京"));
    EXPECT_EQ(s.Upper.Area[2], "held");
    EXPECT_EQ(s.Upper.Area[3], QString());
}

TEST_F(SettingsTest, NumbersThatAreNotUsable)
{
    // The count is held between 0 and 10: text and negative numbers give 0, and 11 gives 10.
    // Blanks around the number do no harm.
    const struct {
        const char *num;
        int expected;
    } cases[] = {{"abc", 0}, {"-3", 0}, {"", 0}, {" 7 ", 7}, {"11", 10}, {"99999", 10}};
    for (const auto &c : cases) {
        write(QStringLiteral("[选项]\r\nAutoLoadPlan=x\r\n[帐户信息2]\r\nNum=%1\r\n").arg(c.num));
        Settings s;
        LoadSettings(s, path());
        EXPECT_EQ(s.Lower.Num, c.expected) << c.num;
        EXPECT_EQ(s.AutoLoadPlan, 0);
    }
}

TEST_F(SettingsTest, PagesOffByDefaultAndKeptForARunCountAboveZero)
{
    Settings s;
    LoadSettings(s, m_dir.filePath("missing.ini"));
    EXPECT_FALSE(Settings::flag(s.KeepPages));
    EXPECT_EQ(s.KeepPagesRuns, 20);
    // An unusable run count goes back to the default of 20 and is not clamped: -2 gives 20, not 0
    // or 1.
    const struct {
        const char *runs;
        int expected;
    } cases[] = {{"5", 5}, {"0", 20}, {"-2", 20}, {"many", 20}, {"", 20}};
    for (const auto &c : cases) {
        write(QStringLiteral("[选项]\r\nKeepPages=1\r\nKeepPagesRuns=%1\r\n").arg(c.runs));
        // The same object is loaded for each row. After the row with 5, the row with "0" must show
        // 20, so the load may not keep the earlier value.
        LoadSettings(s, path());
        EXPECT_TRUE(Settings::flag(s.KeepPages));
        EXPECT_EQ(s.KeepPagesRuns, c.expected) << c.runs;
    }
}

TEST_F(SettingsTest, EndpointsDefaultWhenMissingAndSwitchOffWhenEmpty)
{
    write(QStringLiteral("[Endpoints]\r\nSearchSite=http://127.0.0.1:8080/\r\nIpLookupSite=\r\n"));
    const Endpoints e = Endpoints::load(path());
    // The trailing slash is taken off.
    EXPECT_EQ(e.SearchSite, "http://127.0.0.1:8080");
    // An empty value switches the endpoint off; the absent ConsoleSite in the next check takes its
    // default.
    EXPECT_EQ(e.IpLookupSite, QString());
    EXPECT_EQ(e.ConsoleSite, Endpoints().ConsoleSite);
    // Without this the check above could pass with two empty strings.
    EXPECT_FALSE(e.ConsoleSite.isEmpty());
    EXPECT_EQ(e.PublisherSite, QString());
}

// Settings files as other tools or a crash may leave them. Each reads
// sensibly and a setting written afterwards reads back, with the rest of the
// file still there.
TEST_F(SettingsTest, OddFilesReadSensiblyAndTakeAWrite)
{
    // Ends without a line break on purpose, so the rows can cut or lengthen the last value.
    // Cutting 5 bytes takes ".com" and the second byte of the character before it; the lone first
    // byte is read as U+FFFD.
    const QByteArray options = Gb18030::encode(QStringLiteral("[选项]\r\nPrice=1\r\nstrUrl=www.鲜花.com"));
    QByteArray binary(64 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(14);
    for (char &c : binary)
        c = char(random.bounded(256));
    QByteArray big = options + "\r\n";
    // The filler lines fall into the options section. The favourites come after about 50 MB, so a
    // count of 1 shows that the file was read to its end.
    for (int i = 0; big.size() < 50 * 1024 * 1024; ++i)
        big += "Key" + QByteArray::number(i) + "=a value that takes some room in the file\r\n";
    big += Gb18030::encode(QStringLiteral("[帐户信息1]\r\nNum=1\r\nShowName1=总部\r\nArea1=北京\r\nSiteWeb1=www.x.com\r\n"));
    const QByteArray longLine = "[" + QByteArray(100000, 's') + "]\r\n" + QByteArray(100000, 'k') + "=v\r\n"
                                + options + QByteArray(100000, 'x') + "\r\n";

    struct Case {
        const char *name;
        QByteArray bytes;
        QString price;  // "选项" Price as read
        QString strUrl; // "选项" strUrl as read
        int upper;      // favourites of the upper group
    };
    const Case cases[] = {
        // Cut inside the last character: the broken character is all that is lost.
        {"TruncatedInsideACharacter", options.chopped(5), "1", QStringLiteral("www.鲜\uFFFD"), 0},
        {"TruncatedInsideAKey", Gb18030::encode(QStringLiteral("[选项]\r\nPrice=1\r\nstrU")), "1", "www.", 0},
        {"Binary", binary, "0", "www.", 0},
        {"FiftyMegabytes", big, "1", QStringLiteral("www.鲜花.com"), 1},
        {"HundredThousandCharacterLines", longLine, "1", QStringLiteral("www.鲜花.com") + QString(242, 'x'), 0},
    };
    // Load, write one key, load again: the second load must still give the same Price and count.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(), c.bytes);
        Settings s;
        LoadSettings(s, path());
        EXPECT_EQ(s.Price, c.price);
        EXPECT_EQ(s.strUrl, c.strUrl);
        EXPECT_EQ(s.Upper.Num, c.upper);

        ASSERT_TRUE(WriteIniValue(kOptionsSection, QStringLiteral("chkUrl"), QStringLiteral("0"), path()));
        LoadSettings(s, path());
        EXPECT_EQ(s.chkUrl, "0");
        EXPECT_EQ(s.Price, c.price);
        EXPECT_EQ(s.Upper.Num, c.upper);
        // Nothing of the file went: it only grew by the new line (and line ends).
        EXPECT_GT(TestSupport::readFile(path()).size(), c.bytes.size());
    }
}

} // namespace

namespace {

// Each part writes its own keys and nothing else; what the file held besides
// (comments, other keys, favourites past Num) stays.
TEST_F(SettingsTest, SaveWritesOnlyThePartsAskedFor)
{
    const QString before = QStringLiteral(
        "; mine\r\n[选项]\r\nAutoLoadPlan=1\r\nPrice=0\r\nOther=kept\r\n"
        "[帐户信息1]\r\nNum=2\r\nShowName1=总部\r\nArea1=北京\r\nSiteWeb1=a.cn\r\n"
        "ShowName2=分部\r\nArea2=上海\r\nSiteWeb2=b.cn\r\n");
    // Filled by hand and not loaded, with values that differ from the file, so that a part written
    // by mistake shows up.
    Settings s;
    s.AutoLoadPlan = 0;
    s.Price = QStringLiteral(" 1 ");
    s.strUrl = QStringLiteral("www.例子.com");
    s.KeepPages = QStringLiteral("1");
    s.Upper.Num = 1;
    s.Upper.ShowName[1] = QStringLiteral("新总部");
    s.Upper.Area[1] = QStringLiteral("黑龙江");
    s.Upper.SiteWeb[1] = QStringLiteral("c.cn");

    const struct {
        const char *name;
        int parts;
        QString autoLoadPlan, price, strUrl, keepPages, upperName1;
        int upperNum;
    } cases[] = {
        {"RankingOptions", Settings::RankingOptions, "1", "1", QStringLiteral("www.例子.com"), "0",
         QStringLiteral("总部"), 2},
        {"StartOptions", Settings::StartOptions, "0", "0", "www.", "1", QStringLiteral("总部"), 2},
        {"Favourites", Settings::Favourites, "1", "0", "www.", "0", QStringLiteral("新总部"), 1},
        {"AllParts", Settings::AllParts, "0", "1", QStringLiteral("www.例子.com"), "1", QStringLiteral("新总部"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the file back for each row, or the parts saved by one row would still be there in
        // the next.
        write(before);
        ASSERT_TRUE(s.save(path(), c.parts));
        // A new object for each row, since a load leaves entries above Num as they were.
        Settings read;
        LoadSettings(read, path());
        EXPECT_EQ(read.AutoLoadPlan, c.autoLoadPlan.toInt());
        EXPECT_EQ(read.Price, c.price);
        EXPECT_EQ(read.strUrl, c.strUrl);
        EXPECT_EQ(read.KeepPages, c.keepPages);
        EXPECT_EQ(read.Upper.Num, c.upperNum);
        EXPECT_EQ(read.Upper.ShowName[1], c.upperName1);
        EXPECT_EQ(ReadIniValue(kOptionsSection, QStringLiteral("Other"), path()), "kept");
        // A favourite past the saved count is left as it was, unread.
        EXPECT_EQ(ReadIniValue(kUpperFavouritesSection, QStringLiteral("SiteWeb2"), path()), "b.cn");
        EXPECT_TRUE(TestSupport::readFile(path()).startsWith("; mine\r\n"));
    }
}

// Texts lose spaces at either end and nothing else: a full-width space or a
// tab the user typed is theirs to keep.
TEST_F(SettingsTest, SaveTrimsSpacesOnly)
{
    // The full-width space U+3000 counts as white space for QString::trimmed(), so neither the
    // save nor the load may use that on these texts.
    Settings s;
    s.strUrl = QStringLiteral("  \u3000www.例子.com\u3000 ");
    s.Upper.Num = 1;
    s.Upper.ShowName[1] = QStringLiteral(" 总部\u3000");
    s.Upper.SiteWeb[1] = QStringLiteral("\u3000a.cn  ");
    ASSERT_TRUE(s.save(path(), Settings::AllParts));
    Settings read;
    LoadSettings(read, path());
    EXPECT_EQ(read.strUrl, QStringLiteral("\u3000www.例子.com\u3000"));
    EXPECT_EQ(read.Upper.ShowName[1], QStringLiteral("总部\u3000"));
    EXPECT_EQ(read.Upper.SiteWeb[1], QStringLiteral("\u3000a.cn"));
}

// A file that is there but cannot be read is never replaced: its lines
// would be lost. The caller's words for it stay as the reason.
TEST_F(SettingsTest, SaveLeavesAnUnreadableFileAlone)
{
    // A folder by the file's name: there, and no file to read, whoever runs the test.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
    Settings s;
    // Set beforehand so that any change to it would show. This path leaves the text alone, unlike
    // a failed IniFile::save(), which fills in a reason.
    QString error = QStringLiteral("as the caller put it");
    EXPECT_FALSE(s.save(path(), Settings::AllParts, &error));
    EXPECT_EQ(error, QStringLiteral("as the caller put it"));
    // The folder has not been replaced by a file.
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

} // namespace

namespace {

TEST_F(SettingsTest, TheScheduleSectionRoundTripsAndAMissingOneGivesTheDefaults)
{
    // The file exists without a schedule section, which must read the same as no settings for it:
    // off, hourly, on seven weekdays, with the alert for being overtaken switched on.
    write(QStringLiteral("[选项]\r\nPrice=1\r\n"));
    Settings s;
    LoadSettings(s, path());
    EXPECT_FALSE(Settings::flag(s.Schedule.On));
    EXPECT_EQ(s.Schedule.EveryMinutes, 60);
    EXPECT_EQ(s.Schedule.Weekdays, "1234567");
    EXPECT_TRUE(Settings::flag(s.Schedule.AlertOvertaken));
    EXPECT_EQ(s.Schedule.AlertDropBy, 2);
    EXPECT_TRUE(s.Schedule.Webhook.isEmpty());

    s.Schedule.On = QStringLiteral("1");
    s.Schedule.EveryMinutes = 30;
    // The blanks at the ends are dropped on the way, so "08:30" is read back.
    s.Schedule.From = QStringLiteral(" 08:30 ");
    s.Schedule.To = QStringLiteral("20:00");
    s.Schedule.Weekdays = QStringLiteral("135");
    s.Schedule.AlertLost = QStringLiteral("0");
    s.Schedule.AlertDropBy = 3;
    s.Schedule.Webhook = QStringLiteral("https://robot.example/send?access_token=abc");
    s.Schedule.WebhookSecret = QStringLiteral("SEC密钥");
    s.Price = QStringLiteral("0"); // not part of the save below
    ASSERT_TRUE(s.save(path(), Settings::ScheduleAndAlerts));

    Settings read;
    LoadSettings(read, path());
    // The file's "1" outlives the "0" in memory, which shows that the options section was not
    // written along with the schedule.
    EXPECT_EQ(read.Price, "1");
    EXPECT_TRUE(Settings::flag(read.Schedule.On));
    EXPECT_EQ(read.Schedule.EveryMinutes, 30);
    EXPECT_EQ(read.Schedule.From, "08:30");
    EXPECT_EQ(read.Schedule.Weekdays, "135");
    EXPECT_FALSE(Settings::flag(read.Schedule.AlertLost));
    EXPECT_EQ(read.Schedule.AlertDropBy, 3);
    EXPECT_EQ(read.Schedule.Webhook, s.Schedule.Webhook);
    EXPECT_EQ(read.Schedule.WebhookSecret, QStringLiteral("SEC密钥"));
    // The address has "=" inside it. The key ends at the first one, and the rest must stay in the
    // value.
    EXPECT_EQ(ReadIniValue(kScheduleSection, QStringLiteral("Webhook"), path()), s.Schedule.Webhook);
}

} // namespace
