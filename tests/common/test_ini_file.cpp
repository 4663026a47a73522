/*
 * Checks reading and writing of INI files at the level of bytes: GB18030 text, CR LF line ends,
 * loose spelling on input and a fixed form on output. Most tests put exact bytes into a temporary
 * Config.ini, call ReadIniValue() or WriteIniValue() by path, and compare what is returned or left
 * on disk. Another group makes the write fail through permissions, /proc or a size limit, and
 * expects the old bytes to be intact. The last two tests work on an IniFile in memory and parse
 * its contents() again, so that writer and reader must agree on names.
 */
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Each test gets a new empty folder, removed with the fixture. Config.ini does not exist in it
// until the test writes it.
class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsAFileWrittenOnWindows)
{
    // CR LF, GBK bytes, names in other letter cases, blanks, quotes, comments.
    const QString text = QStringLiteral(
        "; saved by hand\r\n"
        "[选项]\r\n"
        "AutoLoadPlan=1\r\n"
        "  PRICE  =  1  \r\n"
        ";Shi1=1\r\n"
        "strUrl=\"www.例子.com\"\r\n"
        "Quoted='single'\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "\r\n"
        "[ 帐户信息1 ]\r\n"
        "num=2\r\n"
        "ShowName1=上海 分店\r\n");
    writeFile(path(), Gb18030::encode(text));

    // Keys match whatever their letter case, and blanks around the key and the value are dropped.
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("autoloadplan"), path()), QStringLiteral("1"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Price"), path()), QStringLiteral("1"));
    // A key behind ";" is a comment. The empty result is the same as for a key that is not there,
    // so this call cannot tell the two apart.
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Shi1"), path()), QString());
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("strUrl"), path()), QStringLiteral("www.例子.com"));
    // A pair of single or double quotes is taken off. In the next check the closing quote is
    // missing, so the opening one stays part of the value.
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Quoted"), path()), QStringLiteral("single"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Half"), path()), QStringLiteral("\"open"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Empty"), path()), QString());
    // Blanks inside the brackets of the section line do not belong to the name.
    EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("Num"), path()), QStringLiteral("2"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("ShowName1"), path()), QStringLiteral("上海 分店"));
    // A key is found only in its own section.
    EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("Price"), path()), QString());
    // A missing file reads like a missing key.
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Price"), m_dir.filePath("missing.ini")), QString());
}

TEST_F(IniFileTest, WriteRoundTripsChineseAsGb18030)
{
    ASSERT_TRUE(WriteIniValue(QStringLiteral("帐户信息1"), QStringLiteral("Area1"), QStringLiteral("黑龙江"), path()));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("帐户信息1"), QStringLiteral("SiteWeb1"), QStringLiteral("www.中文.cn"), path()));
    EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("Area1"), path()), QStringLiteral("黑龙江"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("帐户信息1"), QStringLiteral("SiteWeb1"), path()), QStringLiteral("www.中文.cn"));

    // The exact bytes show that the second write joined the section the first one made, and that
    // ASCII stays one byte per character beside the two-byte ones.
    const QByteArray expected = "[" + Gb18030::encode(QStringLiteral("帐户信息1")) + "]\r\n"
                                "Area1=" + Gb18030::encode(QStringLiteral("黑龙江")) + "\r\n"
                                "SiteWeb1=www." + Gb18030::encode(QStringLiteral("中文")) + ".cn\r\n";
    EXPECT_EQ(readFile(path()), expected);
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine)
{
    const QByteArray before = Gb18030::encode(QStringLiteral(
        "; comment stays\r\n"
        "[选项]\r\n"
        "price = 0\r\n"
        "Shi1=1\n"          // a lone LF line end is rewritten as CR LF
        "\r\n"
        "[Other]\r\n"
        "Price=7\r\n"));
    writeFile(path(), before);

    // The three writes take three paths: a key that exists, a new key in an existing section, and
    // a new section. "price = 0" becomes "price=1", keeping the file's letter case and losing the
    // blanks. "strUrl" goes in before the blank line that ends its section, and the new section
    // gets a blank line in front. The Price under [Other] must stay 7.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("选项"), QStringLiteral("Price"), QStringLiteral("1"), path()));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("选项"), QStringLiteral("strUrl"), QStringLiteral("www.a.com"), path()));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("新节"), QStringLiteral("Num"), QStringLiteral("0"), path()));

    const QByteArray expected = Gb18030::encode(QStringLiteral(
        "; comment stays\r\n"
        "[选项]\r\n"
        "price=1\r\n"
        "Shi1=1\r\n"
        "strUrl=www.a.com\r\n"
        "\r\n"
        "[Other]\r\n"
        "Price=7\r\n"
        "\r\n"
        "[新节]\r\n"
        "Num=0\r\n"));
    EXPECT_EQ(readFile(path()), expected);
}

TEST_F(IniFileTest, ValueIsCutAt254BytesOnACharacterBoundary)
{
    // 253 ASCII bytes and then a two-byte character: byte 254 would split it.
    const QString value = QString(253, QLatin1Char('a')) + QStringLiteral("选项");
    writeFile(path(), "[s]\r\nk=" + Gb18030::encode(value) + "\r\n");
    // 253 + 2 is 255, one over the limit, so the whole character goes and 253 bytes are left.
    EXPECT_EQ(ReadIniValue("s", "k", path()), QString(253, QLatin1Char('a')));

    // 250 bytes and a four-byte character that would end at byte 254 fits.
    const QString fits = QString(250, QLatin1Char('b')) + QString::fromUtf16(u"\U0001F600") + "x";
    writeFile(path(), "[s]\r\nk=" + Gb18030::encode(fits) + "\r\n");
    // 250 + 4 is exactly 254. The count is 252 here because the four-byte character takes two
    // UTF-16 units in a QString; the "x" would be byte 255 and is cut.
    EXPECT_EQ(ReadIniValue("s", "k", path()), fits.left(252));

    const QString chinese = QString(200, QChar(0x9009));   // 400 bytes
    writeFile(path(), "[s]\r\nk=" + Gb18030::encode(chinese) + "\r\n");
    // At two bytes each, 254 bytes hold 127 characters.
    EXPECT_EQ(ReadIniValue("s", "k", path()), QString(127, QChar(0x9009)));
}

TEST_F(IniFileTest, ValueWithLineBreakStaysOnOneLine)
{
    // CR and LF each become one blank, hence two blanks before "[evil]" and one after it. Written
    // as they are, they would open a new section and add a key to it.
    ASSERT_TRUE(WriteIniValue("s", "k", "a\r\n[evil]\nx=1", path()));
    EXPECT_EQ(ReadIniValue("s", "k", path()), QStringLiteral("a  [evil] x=1"));
    EXPECT_EQ(ReadIniValue("evil", "x", path()), QString());
}

// Runs `check` in a child process without root's privileges, so that file
// permissions bind even when the tests run as root (as CI does).
bool runUnprivileged(const QString &dir, const std::function<bool()> &check)
{
    // Without root there are no privileges to drop, so the check runs in this process. As root it
    // runs in a forked child, where test failures are not seen by the parent: the check has to
    // report through its return value.
    if (geteuid() != 0)
        return check();
    const uid_t nobody = 65534;
    QStringList paths{dir};
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        paths << QDir(dir).filePath(name);
    // The child must own the folder and its files, or it could neither change their modes nor
    // write to them.
    for (const QString &p : paths) {
        if (::chown(QFile::encodeName(p).constData(), nobody, nobody) != 0)
            return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        const bool ok = setgid(nobody) == 0 && setuid(nobody) == 0 && check();
        // _exit() skips the exit handlers and the flush of output buffers copied from the parent,
        // which would otherwise run twice.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal counts as failed, whatever the low bits of its status say.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKeptEvenForRoot)
{
    const QString file = path();
    writeFile(file, "[s]\r\nk=old\r\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Loading works, since the file is still readable; the refusal has to come from save(). Root
    // could write regardless of the mode, so the mode itself must be looked at.
    IniFile ini = *IniFile::loadForUpdate(file);
    ini.setValue("s", "k", "new");
    QString error;
    EXPECT_FALSE(ini.save(file, &error));
    EXPECT_EQ(error, QStringLiteral("文件是只读的"));
    EXPECT_EQ(readFile(file), QByteArray("[s]\r\nk=old\r\n"));
    EXPECT_FALSE(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // No temporary file may be left beside the refused one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.ini")});
}

TEST_F(IniFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const QString file = path();
    writeFile(file, "[s]\r\nk=a long old value\r\nother=1\r\n");
    const bool written = runUnprivileged(m_dir.path(), [&] {
        // With write permission gone from the folder no new file can be made in it, so replacing
        // by rename is ruled out and the file itself must be written.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool ok = WriteIniValue("s", "k", "new", file);
        // Given back before returning, so that the temporary folder can be emptied and removed
        // afterwards.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return ok;
    });
    EXPECT_TRUE(written);
    // Shorter than before: the old text's tail is gone.
    EXPECT_EQ(readFile(file), QByteArray("[s]\r\nk=new\r\nother=1\r\n"));
}

TEST_F(IniFileTest, FailedWriteIntoAFolderNobodyCanWrite)
{
    // A missing folder is made on the way, unless nobody can make it.
    EXPECT_FALSE(WriteIniValue("s", "k", "v", QStringLiteral("/proc/no/such/folder/Config.ini")));
    // Here the folder exists and it is the creation of the file that fails.
    EXPECT_FALSE(WriteIniValue("s", "k", "v", QStringLiteral("/proc/Config.ini")));
}

TEST_F(IniFileTest, DiskFullMidWriteKeepsTheOldFile)
{
    // A file size limit makes the write fail part way, as a full disk would, even for root.
    const QByteArray before = "[s]\r\nk=old\r\n" + QByteArray(100, ';') + "\r\n";
    // 5 + 7 + 102 bytes make 114, well over the limit of 64 set below, so the new text cannot be
    // written whole.
    writeFile(path(), before);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal's default action would end the test process. Ignored, it lets the write return an
    // error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone allows it to be raised again without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteIniValue("s", "k", "new", path());
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path()), before);
}

TEST_F(IniFileTest, UnreadableFileIsNotReplaced)
{
    const QString file = path();
    writeFile(file, "[s]\r\nk=old\r\nother=1\r\n");
    const bool refused = runUnprivileged(m_dir.path(), [&] {
        // The file can be written but not read. Writing then would keep "k" and lose "other=1", so
        // the write must be refused.
        QFile::setPermissions(file, QFile::WriteOwner);
        const bool written = WriteIniValue("s", "k", "new", file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        return !written;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFile(file), QByteArray("[s]\r\nk=old\r\nother=1\r\n"));
}

// Found by fuzzing: a name ending in white space other than blanks (a
// vertical tab, an ideographic space) was trimmed for the look-up but not in
// the file, so a read never found the value and every write added the key again.
TEST(IniFileNames, NamesEndingInOtherWhiteSpaceAreFoundAgain)
{
    const QString section = QStringLiteral("选项\u3000");
    const QString key = QStringLiteral("\vKey");
    IniFile ini;
    ini.setValue(section, key, QStringLiteral("1"));
    ini.setValue(section, key, QStringLiteral("2"));
    EXPECT_EQ(ini.value(section, key), QStringLiteral("2"));
    // Parsing the written bytes again must find the same names, not just the object that set them.
    EXPECT_EQ(IniFile(ini.contents()).value(section, key), QStringLiteral("2"));
    EXPECT_EQ(ini.contents().count("Key="), 1);
}

// Found by fuzzing: a section name whose GB18030 bytes hold "]" as the
// second byte of a character (閉 is E9 5D) was cut there.
TEST(IniFileNames, SectionNameWithABracketByteInsideACharacter)
{
    const QString section = QStringLiteral("閉项");
    // Guards the premise: if the encoded name held no bracket byte, the test would prove nothing.
    ASSERT_TRUE(Gb18030::encode(section).contains(']'));
    IniFile ini;
    ini.setValue(section, QStringLiteral("Key"), QStringLiteral("1"));
    ini.setValue(section, QStringLiteral("Key"), QStringLiteral("2"));
    // Reads the name back from bytes, where a search for the first "]" would stop in the middle of
    // the character.
    const IniFile again(ini.contents());
    EXPECT_EQ(again.value(section, QStringLiteral("Key")), QStringLiteral("2"));
    EXPECT_EQ(again.contents(), Gb18030::encode(QStringLiteral("[閉项]\r\nKey=2\r\n")));
}

} // namespace
