/*
 * Checks how keywords with reserved or non-ASCII characters are written into the search and
 * preview addresses, so that they cannot split the query string.
 */
#include "common/KeywordAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(RankingAddress, KeywordsThatWouldBreakTheAddress)
{
    EXPECT_EQ(PublicSearchAddress("http://s", QStringLiteral("鲜花")), QStringLiteral("http://s/s?wd=鲜花"));
    EXPECT_EQ(PublicSearchAddress("http://s", "c++ #1 50% a&b"), "http://s/s?wd=c%2B%2B%20%231%2050%25%20a%26b");
    EXPECT_EQ(PreviewAddress("http://c", "42", QStringLiteral("关键词"), 1),
              "http://c/fc-mc/spread/preview.do?userid=42&vcode=&keyword=%E5%85%B3%E9%94%AE%E8%AF%8D&area=1");
    // The ampersand becomes %26, so the keyword cannot add a second area parameter.
    EXPECT_EQ(PreviewAddress("http://c", "42", "a&area=5", 7),
              "http://c/fc-mc/spread/preview.do?userid=42&vcode=&keyword=a%26area=5&area=7");
    EXPECT_EQ(KeywordAsSent(QStringLiteral("c++ 教程")), "c%2B%2B%20%E6%95%99%E7%A8%8B");
}

} // namespace
