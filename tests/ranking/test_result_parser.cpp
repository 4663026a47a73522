#include "ranking/ResultParser.h"

#include <gtest/gtest.h>

namespace {

const ResultPageMarkers kMarkers{QStringLiteral("e.sim.test"), QStringLiteral("http://127.0.0.1:1/c.gif")};

// Page pieces in the legacy markup the panes deliver.
QString counter()
{
    return QStringLiteral("<IMG src=\"http://127.0.0.1:1/c.gif?t=0&amp;q=x\">");
}

QString promoted(const QStringList &addresses, bool closed = true)
{
    QString s = QStringLiteral("<TABLE><TBODY><TR><TD><DIV><DIV><A href=\"#\"><FONT>e.sim.test</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>");
    for (const QString &a : addresses)
        s += QStringLiteral("<DIV><A>t</A><BR><FONT color=#008000 size=-1>%1</FONT><FONT size=-1> - <A class=m href=\"#\">推广</A></FONT></DIV>").arg(a);
    if (closed)
        s += QStringLiteral("<TABLE class=result id=1 cellpadding=0>");
    return s;
}

QString links(const QStringList &addresses, bool heading = true)
{
    QString s;
    if (heading)
        s += QStringLiteral("<TABLE><TBODY><TR><TD><A><FONT color=#666666>推广链接</FONT></A> </TD></TR>");
    for (const QString &a : addresses)
        s += QStringLiteral("<TR><TD><A><font color=#008000 size=-1>%1</FONT></A> </TD></TR>").arg(a);
    s += QStringLiteral("</TBODY></TABLE><TABLE class=result id=1 cellpadding=0>");
    return s;
}

QString right(const QStringList &addresses)
{
    QString s = QStringLiteral("<DIV id=ec_im_container>");
    for (const QString &a : addresses)
        s += QStringLiteral("<DIV><A><FONT color=#008000 size=-1>%1</FONT></A></DIV>").arg(a);
    return s + QStringLiteral("<BR></DIV>");
}

struct ParseCase {
    const char *name;
    QString page;
    QString address;
    QString line;
};

class ParseResultTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseResultTest, ResultLine)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(ParseResultHtml(c.page, c.address, kMarkers), c.line);
}

const QStringList four{"a.com", "www.me.com/x", "b.com", "www.me.com"};
const QStringList six{"r1.com", "r2.com", "r3.com", "r4.com", "r5.com", "r6.com"};

INSTANTIATE_TEST_SUITE_P(
    Pages, ParseResultTest,
    ::testing::Values(
        ParseCase{"NotAResultsPage", promoted(four) + right(six), "www.me.com", QString()},
        ParseCase{"CounterButNoBlocks", counter() + QStringLiteral("<P>x</P>"), "www.me.com",
                  QStringLiteral("无 推广0条 链接0条 右侧0条")},
        ParseCase{"PromotedFirstMatchWins", counter() + promoted(four) + right(six), "www.me.com",
                  QStringLiteral("推广:第2名,共4条 链接0条 右侧6条")},
        ParseCase{"AddressInAnyCase", counter() + promoted({"A.COM", "WWW.Me.Com"}), "www.ME.com",
                  QStringLiteral("推广:第2名,共2条 链接0条 右侧0条")},
        ParseCase{"SubstringMatches", counter() + right({"x.com", "shop.me.com.cn"}), "me.com",
                  QStringLiteral("右侧:第2名,共2条 推广0条 链接0条")},
        ParseCase{"LinkBlockUpperCasedMarkers", counter() + links({"q.com", "www.me.com", "z.com"}), "www.me.com",
                  QStringLiteral("链接:第2名,共3条 推广0条 右侧0条")},
        ParseCase{"PromotedBeatsRight", counter() + promoted({"www.me.com"}) + right({"r.com", "www.me.com"}),
                  "www.me.com", QStringLiteral("推广:第1名,共1条 链接0条 右侧2条")},
        ParseCase{"LinkBeatsRight", counter() + links({"www.me.com"}) + right({"www.me.com"}), "www.me.com",
                  QStringLiteral("链接:第1名,共1条 推广0条 右侧1条")},
        ParseCase{"RightPositionIndependentOfOtherBlocks",
                  counter() + promoted({"a.com", "b.com", "c.com"}) + links({"l.com", "m.com", "n.com", "o.com", "p.com"})
                      + right({"x.com", "www.me.com"}),
                  "www.me.com", QStringLiteral("右侧:第2名,共2条 推广3条 链接5条")},
        ParseCase{"NowhereCountsAll", counter() + promoted({"a.com", "b.com", "c.com"}) + right(six + QStringList{"r7.com"}),
                  "www.me.com", QStringLiteral("无 推广3条 链接0条 右侧7条")},
        ParseCase{"PromotedRegionNeverEnds", counter() + promoted(four, false), "www.me.com",
                  QStringLiteral("无 推广0条 链接0条 右侧0条")},
        ParseCase{"LinkHeadingWithoutEntries", counter() + links({}), "www.me.com",
                  QStringLiteral("无 推广0条 链接0条 右侧0条")},
        ParseCase{"LinkEntriesWithoutHeading", counter() + links({"www.me.com"}, false), "www.me.com",
                  QStringLiteral("无 推广0条 链接0条 右侧0条")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExtractPieces, LikeJoinAndSplitButKeepsLineBreaksInsidePieces)
{
    EXPECT_EQ(ExtractPieces("[][a][][b\r\nc]", "[", "]"), (QStringList{"a", "", "b\r\nc"}));
    EXPECT_TRUE(ExtractPieces("[", "[", "]").isEmpty());
}

TEST(ScanBlocks, KindsAndCounts)
{
    const QString page = counter() + promoted(four) + right(six);
    const BlockHit a = ScanPromotedBlock(page, "b.com", kMarkers);
    EXPECT_EQ(a.kind, BlockHit::Promoted);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a.position, 3);
    const BlockHit b = ScanLinkBlock(page, "b.com");
    EXPECT_EQ(b.kind, BlockHit::Link);
    EXPECT_EQ(b.count, 0);
    const BlockHit c = ScanRightBlock(page, "nowhere");
    EXPECT_EQ(c.kind, BlockHit::Right);
    EXPECT_EQ(c.count, 6);
    EXPECT_EQ(c.position, 0);
}

} // namespace
