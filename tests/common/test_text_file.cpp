#include "common/Gb18030.h"
#include "common/TextFile.h"
#include "common/TextHelpers.h"
#include "support/TestSupport.h"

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

} // namespace
