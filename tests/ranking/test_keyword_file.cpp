/*
 * Checks the way from a keyword file's bytes to the addresses a keyword is searched under. Bytes
 * are decoded as UTF-8 or GB18030 and cut into lines, and a keyword is escaped before it enters a
 * query. The expected strings pin down which blanks survive and which characters are escaped, so a
 * change to either rule shows here.
 */
#include "common/Gb18030.h"
#include "common/KeywordAddress.h"
#include "ranking/KeywordFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(KeywordLines, SkipsBlankLinesKeepsTheRestAsRead)
{
    // a, an empty line, three spaces, " b ": two keywords, the second with its blanks.
    EXPECT_EQ(KeywordLines("a\r\n\r\n   \r\n b \r\n"), (QStringList{"a", " b "}));
    EXPECT_EQ(KeywordLines("x\r\nx"), (QStringList{"x", "x"}));
    EXPECT_EQ(KeywordLines("\r\n\r\n\n"), QStringList());
    // A lone carriage return ends a line too, just as \r\n and \n do.
    EXPECT_EQ(KeywordLines("a\rb\rc"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(KeywordLines("a\nb\n"), (QStringList{"a", "b"}));
    EXPECT_EQ(KeywordLines("a\r\n\tb"), (QStringList{"a", "\tb"}));
    EXPECT_EQ(KeywordLines(QString()), QStringList());
}

TEST(DecodeKeywordText, Utf8OrGb18030)
{
    const QString text = QStringLiteral("鲜花\r\n英语培训");
    EXPECT_EQ(DecodeKeywordText(text.toUtf8()), text);
    // The UTF-8 byte order mark must not stay in the text, or it would become part of the first
    // keyword.
    EXPECT_EQ(DecodeKeywordText("\xEF\xBB\xBF" + text.toUtf8()), text);
    EXPECT_EQ(DecodeKeywordText(Gb18030::encode(text)), text);
    EXPECT_EQ(DecodeKeywordText("plain\nascii"), QStringLiteral("plain\nascii"));
}

TEST(ReadKeywordFile, ReadsOrSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("k.txt");
    TestSupport::writeFile(path, Gb18030::encode(QStringLiteral("甲\r\n乙\n丙")));
    const KeywordFileRead read = ReadKeywordFile(path);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.keywords, (QStringList{"甲", "乙", "丙"}));

    const KeywordFileRead missing = ReadKeywordFile(dir.filePath("none.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(ReadKeywordFile(dir.path()).ok);   // a folder is no file
}

TEST(TrimSpaces, OnlySpaces)
{
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
}

TEST(KeywordAddress, KeywordsThatWouldBreakTheAddress)
{
    EXPECT_EQ(PublicSearchAddress("http://s", QStringLiteral("鲜花")), QStringLiteral("http://s/s?wd=鲜花"));
    EXPECT_EQ(PublicSearchAddress("http://s", "c++ #1 50% a&b"), "http://s/s?wd=c%2B%2B%20%231%2050%25%20a%26b");
    // Here the keyword goes out as UTF-8 percent escapes, while the public address above keeps 鲜花
    // as it is.
    EXPECT_EQ(PreviewAddress("http://c", "42", QStringLiteral("关键词"), 1),
              "http://c/fc-mc/spread/preview.do?userid=42&vcode=&keyword=%E5%85%B3%E9%94%AE%E8%AF%8D&area=1");
    // A bare & would end the keyword and put a second area before the real 7; the = can stay
    // inside a value.
    EXPECT_EQ(PreviewAddress("http://c", "42", "a&area=5", 7),
              "http://c/fc-mc/spread/preview.do?userid=42&vcode=&keyword=a%26area=5&area=7");
    EXPECT_EQ(KeywordAsSent(QStringLiteral("c++ 教程")), "c%2B%2B%20%E6%95%99%E7%A8%8B");
}

} // namespace
