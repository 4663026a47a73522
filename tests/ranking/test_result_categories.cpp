/*
 * Checks how finished result lines turn into categories and statistics. Handwritten lines go
 * through ClassifyResultLine, Percent is pinned down by itself, and BuildStatisticsText and
 * RunResults::statisticsOf are compared with literal report texts, so the wording, the CRLF breaks
 * and the number format all count as behaviour to keep.
 */
#include "ranking/ResultCategories.h"
#include "ranking/RunResults.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassifyResultLine, Views)
{
    // A right-hand hit is filed by what else the page carried: with 推广3条 and 链接5条 it belongs to
    // two views, with one of them at zero to the other's view alone, with both at zero to
    // ViewRight. Empty or foreign text falls to ViewNone.
    const struct {
        QString line;
        QList<ResultView> views;
    } cases[] = {
        {QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"), {ViewPromoted}},
        {QStringLiteral("链接:第1名,共3条 推广2条 右侧0条"), {ViewLink}},
        {QStringLiteral("右侧:第3名,共8条 推广3条 链接5条"), {ViewRightWithPromoted, ViewRightWithLink}},
        {QStringLiteral("右侧:第1名,共2条 推广3条 链接0条"), {ViewRightWithPromoted}},
        {QStringLiteral("右侧:第1名,共2条 推广0条 链接4条"), {ViewRightWithLink}},
        {QStringLiteral("右侧:第1名,共2条 推广0条 链接0条"), {ViewRight}},
        {QStringLiteral("无 推广3条 链接0条 右侧7条"), {ViewNone}},
        {QString(), {ViewNone}},
        {QStringLiteral("查询超时"), {ViewNone}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyResultLine(c.line), c.views) << c.line.toStdString();
}

TEST(Percent, FifteenSignificantDigitsWithoutTrailingZeros)
{
    // Two digits before the point leave thirteen after it. A total of zero has to yield 0 as well.
    EXPECT_EQ(Percent(1, 3), "33.3333333333333");
    EXPECT_EQ(Percent(2, 3), "66.6666666666667");
    EXPECT_EQ(Percent(1, 7), "14.2857142857143");
    EXPECT_EQ(Percent(1, 2), "50");
    EXPECT_EQ(Percent(3, 3), "100");
    EXPECT_EQ(Percent(0, 3), "0");
    EXPECT_EQ(Percent(1, 4), "25");
    EXPECT_EQ(Percent(0, 0), "0");
}

TEST(BuildStatisticsText, Counts)
{
    // The arguments are the total, then promoted, link, right and not found. "左侧" is promoted plus
    // link, here (1 + 1) of 4, so 50%.
    EXPECT_EQ(BuildStatisticsText(4, 1, 1, 1, 1),
              QStringLiteral("查看排名完成!共有关键词4个,其中:\r\n推广位:1个 占25%\r\n链接位:1个 占25%\r\n"
                             "右侧:1个 占25%\r\n未检测到:1个 占25%\r\n总计:左侧50% 右侧25% 未检测到25%"));
    EXPECT_EQ(BuildStatisticsText(1, 1, 0, 0, 0),
              QStringLiteral("查看排名完成!共有关键词1个,其中:\r\n推广位:1个 占100%\r\n链接位:0个 占0%\r\n"
                             "右侧:0个 占0%\r\n未检测到:0个 占0%\r\n总计:左侧100% 右侧0% 未检测到0%"));
    EXPECT_EQ(BuildStatisticsText(3, 1, 0, 0, 2).section("\r\n", 5),
              QStringLiteral("总计:左侧33.3333333333333% 右侧0% 未检测到66.6666666666667%"));
    EXPECT_EQ(BuildStatisticsText(7, 1, 2, 3, 1).section("\r\n", 3, 3), QStringLiteral("右侧:3个 占42.8571428571429%"));
    EXPECT_EQ(BuildStatisticsText(0, 0, 0, 0, 0).section("\r\n", 0, 0), QStringLiteral("查看排名完成!共有关键词0个,其中:"));
    EXPECT_FALSE(BuildStatisticsText(7, 1, 2, 3, 1).endsWith("\r\n"));
}

TEST(StatisticsOfResults, FailedChecksCountOnTheirOwnNotAsNotFound)
{
    // Both failed checks stay in the total, so the one promoted hit is 1 of 4, or 25%.
    const QString text = RunResults::statisticsOf({TimedOutResultLine(), QStringLiteral("无 推广0条 链接0条 右侧0条"),
                                                   TimedOutResultLine(),
                                                   QStringLiteral("推广:第1名,共2条 链接0条 右侧0条")})
                             .text();
    EXPECT_EQ(text, QStringLiteral("查看排名完成!共有关键词4个,其中:\r\n推广位:1个 占25%\r\n链接位:0个 占0%\r\n"
                                   "右侧:0个 占0%\r\n未检测到:1个 占25%\r\n查询超时:2个 占50%\r\n"
                                   "总计:左侧25% 右侧0% 未检测到25%"));
    // Without a failed check, the text has no such line.
    EXPECT_FALSE(RunResults::statisticsOf({QStringLiteral("无 推广0条 链接0条 右侧0条")})
                     .text()
                     .contains(QStringLiteral("查询超时")));
    // A failed check is still filed under "无".
    EXPECT_EQ(ClassifyResultLine(TimedOutResultLine()), QList<ResultView>{ViewNone});
}

} // namespace
