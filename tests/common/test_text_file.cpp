#include "common/Gb18030.h"
#include "common/TextFile.h"
#include "common/TextHelpers.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NonBlankLines, SkipsBlankLinesKeepsTheRestAsRead)
{
    // a, an empty line, three spaces, " b ": two keywords, the second with its blanks.
    EXPECT_EQ(NonBlankLines("a\r\n\r\n   \r\n b \r\n"), (QStringList{"a", " b "}));
    EXPECT_EQ(NonBlankLines("x\r\nx"), (QStringList{"x", "x"}));
    EXPECT_EQ(NonBlankLines("\r\n\r\n\n"), QStringList());
    EXPECT_EQ(NonBlankLines("a\rb\rc"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(NonBlankLines("a\nb\n"), (QStringList{"a", "b"}));
    EXPECT_EQ(NonBlankLines("a\r\n\tb"), (QStringList{"a", "\tb"}));
    EXPECT_EQ(NonBlankLines(QString()), QStringList());
}

TEST(DecodeText, Utf8OrGb18030)
{
    const QString text = QStringLiteral("鲜花\r\n英语培训");
    EXPECT_EQ(DecodeText(text.toUtf8()), text);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF" + text.toUtf8()), text);
    EXPECT_EQ(DecodeText(Gb18030::encode(text)), text);
    EXPECT_EQ(DecodeText("plain\nascii"), QStringLiteral("plain\nascii"));
}

TEST(ReadNonBlankLines, ReadsOrSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("k.txt");
    TestSupport::writeFile(path, Gb18030::encode(QStringLiteral("甲\r\n乙\n丙")));
    const TextLinesRead read = ReadNonBlankLines(path);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.lines, (QStringList{"甲", "乙", "丙"}));

    const TextLinesRead missing = ReadNonBlankLines(dir.filePath("none.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(ReadNonBlankLines(dir.path()).ok);   // a folder is no file
}

TEST(TrimSpaces, OnlySpaces)
{
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
}

// Files as users hand them: cut short, not text at all, far too long, or one
// endless line. Each gives a sensible reading or a reason, never a hang.
TEST(ReadNonBlankLines, OddFilesGiveAReadingOrAReason)
{
    QTemporaryDir dir;
    const QByteArray utf8 = QStringLiteral("鲜花\r\n英语培训").toUtf8();
    const QByteArray gb = Gb18030::encode(QStringLiteral("鲜花\r\n英语培训"));
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : QStringLiteral("鲜花\r\n机票"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QByteArray fifty;
    for (int i = 0; fifty.size() < 50 * 1024 * 1024; ++i)
        fifty += "keyword number " + QByteArray::number(i) + "\r\n";
    const qsizetype fiftyLines = fifty.count('\n');

    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines; // the first lines read; none when the file is refused
        qsizetype count;   // lines kept
        qsizetype left;    // lines past the bound
        const char *error; // part of the reason, when refused
    };
    const Case cases[] = {
        {"Utf8CutInsideItsLastCharacter", utf8.chopped(1), {"鲜花", "英语培\uFFFD"}, 2, 0, nullptr},
        {"Gb18030CutInsideItsLastCharacter", gb.chopped(1), {"鲜花", "英语培\uFFFD"}, 2, 0, nullptr},
        {"Utf16WithItsMark", utf16, {"鲜花", "机票"}, 2, 0, nullptr},
        {"Binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, 0, 0, "不是文本文件"},
        {"HundredThousandCharacterLine", "a\n" + QByteArray(100000, 'k') + "\nb", {"a", QString(100000, 'k'), "b"}, 3, 0,
         nullptr},
        {"FiftyMegabytesKeepTheListsBound", fifty, {"keyword number 0", "keyword number 1"}, kMaxListEntries,
         fiftyLines - kMaxListEntries, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".txt");
        TestSupport::writeFile(path, c.bytes);
        const TextLinesRead read = ReadNonBlankLines(path, kMaxListEntries);
        EXPECT_EQ(read.ok, c.error == nullptr) << read.error.toStdString();
        if (c.error) {
            EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.error))) << read.error.toStdString();
        }
        EXPECT_EQ(read.lines.mid(0, c.lines.size()), c.lines);
        EXPECT_EQ(read.lines.size(), c.count);
        EXPECT_EQ(read.left, c.left);
    }

    // A file past the bound is refused before it is read (a sparse file here).
    const QString huge = dir.filePath("huge.txt");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kMaxListFileBytes + 1));
    file.close();
    const TextLinesRead read = ReadNonBlankLines(huge);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.contains(QStringLiteral("文件太大"))) << read.error.toStdString();
}

TEST(DecodeText, AnAsciiFileEndingInOneGb18030CharacterStaysGb18030)
{
    // "ab" then 璋 (E8 B0 in GB18030), which also begins a UTF-8 character.
    const QByteArray bytes = "ab\r\n" + Gb18030::encode(QStringLiteral("璋"));
    ASSERT_EQ(bytes.right(2), QByteArray("\xE8\xB0"));
    EXPECT_EQ(DecodeText(bytes), QStringLiteral("ab\r\n璋"));
}

} // namespace
