/*
 * Feeds hand-built result pages to the parser and checks what it reads from them. Small builders
 * produce the counter image and the promoted, link and right-hand blocks; the tests join these in
 * page order and compare the result line, the block scans and the list of ads. The last two tests
 * take single entries and addresses, without a page around them. The builders' markup has to keep
 * matching what the parser searches for, or cases that expect zero counts would pass for the wrong
 * reason.
 */
#include "ranking/ResultParser.h"

#include <gtest/gtest.h>

// Beside AdEntry, where the test's messages look for it.
void PrintTo(const AdEntry &a, std::ostream *os)
{
    *os << AdBlockLabel(a.block).toStdString() << ' ' << a.position << " \"" << a.address.toStdString() << '"'
        << (a.yours ? " *" : "");
}

namespace {

// The first string appears in the head that promoted() writes, the second in the image that
// counter() writes. Change them together with those builders.
const ResultPageMarkers kMarkers{QStringLiteral("e.sim.test"), QStringLiteral("http://127.0.0.1:1/c.gif")};

// Page pieces in the legacy markup the panes deliver.
QString counter()
{
    // Without this image a page is not taken for a results page: the line comes out empty and no
    // ads are listed, whatever blocks it holds. The query after c.gif differs from the marker,
    // which is matched without it.
    return QStringLiteral("<IMG src=\"http://127.0.0.1:1/c.gif?t=0&amp;q=x\">");
}

QString promoted(const QStringList &addresses, bool closed = true)
{
    // This head carries the first marker, from which the promoted block is recognised.
    QString s = QStringLiteral("<TABLE><TBODY><TR><TD><DIV><DIV><A href=\"#\"><FONT>e.sim.test</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>");
    for (const QString &a : addresses)
        s += QStringLiteral("<DIV><A>t</A><BR><FONT color=#008000 size=-1>%1</FONT><FONT size=-1> - <A class=m href=\"#\">推广</A></FONT></DIV>").arg(a);
    // The result table ends the promoted region. With closed = false the region has no end, and
    // its entries count as none instead of running on to the end of the page.
    if (closed)
        s += QStringLiteral("<TABLE class=result id=1 cellpadding=0>");
    return s;
}

QString links(const QStringList &addresses, bool heading = true)
{
    QString s;
    // The heading 推广链接 is what makes the rows below it link ads. Without it the same rows count as
    // zero.
    if (heading)
        s += QStringLiteral("<TABLE><TBODY><TR><TD><A><FONT color=#666666>推广链接</FONT></A> </TD></TR>");
    // The opening font tag is in lower case and the closing one in upper case, so the scan has to
    // find entries whatever the case of the markup.
    for (const QString &a : addresses)
        s += QStringLiteral("<TR><TD><A><font color=#008000 size=-1>%1</FONT></A> </TD></TR>").arg(a);
    s += QStringLiteral("</TBODY></TABLE><TABLE class=result id=1 cellpadding=0>");
    return s;
}

// The container's id marks this block, so it needs no counterpart to the heading or the result
// table of the other two.
QString right(const QStringList &addresses)
{
    QString s = QStringLiteral("<DIV id=ec_im_container>");
    for (const QString &a : addresses)
        s += QStringLiteral("<DIV><A><FONT color=#008000 size=-1>%1</FONT></A></DIV>").arg(a);
    return s + QStringLiteral("<BR></DIV>");
}

// One page, the address looked for and the line expected. An empty line means that the page is not
// a results page, which differs from a "无" line with zero counts.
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

// Promoted is preferred to link and link to right; the winning block gives position and total, the
// other two just their counts. With 3 promoted, 5 link and 2 right-hand ads and the address last,
// the line says right, 第2名 of 2, as positions start again in each block. The names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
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
    // Four bracket pairs give three pieces: the empty one at the start is dropped, the later empty
    // one is kept. An opening mark with no closing mark gives nothing.
    EXPECT_EQ(ExtractPieces("[][a][][b\r\nc]", "[", "]"), (QStringList{"a", "", "b\r\nc"}));
    EXPECT_TRUE(ExtractPieces("[", "[", "]").isEmpty());
}

// Positions count from 1, so 0 can stand for "not found". The kind is set even when the block is
// absent or the address is not in it; callers have to look at count and position.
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

AdEntry ad(short block, short position, const QString &address, bool yours = false)
{
    return AdEntry{block, position, address, yours};
}

TEST(PageAds, EveryEntryOfTheThreeBlocksInPageOrderWithTheLineUnchanged)
{
    // The third promoted entry is empty on purpose: it still counts, so b.com is number 4 and the
    // line says 共4条.
    const QString page = counter() + promoted({"a.com", "www.me.com/x", "", "b.com"})
                         + links({"l1.com", "L2.Com/Path"}) + right({"r1.com", "r2.com", "www.me.com"});
    const ResultPageReading reading = ReadResultPage(page, "www.me.com", kMarkers);
    EXPECT_EQ(reading.ads, (QList<AdEntry>{
                               ad(BlockHit::Promoted, 1, "a.com"),
                               ad(BlockHit::Promoted, 2, "www.me.com/x", true),
                               ad(BlockHit::Promoted, 3, ""), // left empty, keeps its place
                               ad(BlockHit::Promoted, 4, "b.com"),
                               ad(BlockHit::Link, 1, "l1.com"),
                               ad(BlockHit::Link, 2, "L2.Com/Path"), // the page's case, not the scan's
                               ad(BlockHit::Right, 1, "r1.com"),
                               ad(BlockHit::Right, 2, "r2.com"),
                               ad(BlockHit::Right, 3, "www.me.com", true),
                           }));
    EXPECT_EQ(reading.line, QStringLiteral("推广:第2名,共4条 链接2条 右侧3条"));

    // Without the ads: the same line, counts and hits.
    const ResultPageReading bare = ReadResultPage(page, "www.me.com", kMarkers, PageAds::Skip);
    EXPECT_TRUE(bare.ads.isEmpty());
    EXPECT_EQ(bare.line, reading.line);
    EXPECT_EQ(bare.right.position, reading.right.position);
    EXPECT_EQ(bare.link.count, reading.link.count);
    EXPECT_EQ(ParseResultHtml(page, "www.me.com", kMarkers), reading.line);
}

TEST(PageAds, YoursByTheParsersRuleInEveryBlockAndEveryEntry)
{
    // The check compares the whole entry text without regard to case, markup
    // and trailing words included: "yours" agrees with the line.
    const QString page = counter() + promoted({"x.com", "<b>WWW.ME.COM</b>"}) + links({"shop.www.me.com.cn"})
                         + right({"www.me.com", "y.com", "www.me.com/2"});
    const ResultPageReading reading = ReadResultPage(page, "www.Me.com", kMarkers);
    QList<bool> yours;
    for (const AdEntry &a : reading.ads)
        yours << a.yours;
    EXPECT_EQ(yours, (QList<bool>{false, true, true, true, false, true}));
    EXPECT_EQ(reading.line, QStringLiteral("推广:第2名,共2条 链接1条 右侧3条"));

    // A page that is no results page has no ads either.
    EXPECT_TRUE(ReadResultPage(promoted({"www.me.com"}), "www.me.com", kMarkers).ads.isEmpty());
}

TEST(PageAds, TheAddressOfAnEntry)
{
    // Tags are dropped before references are decoded, so &lt;b&gt; survives as text. What follows
    // the first inner space or no-break space is cut, after leading ones are skipped. An unknown
    // reference, or one lacking its semicolon, stays as written; &#0; becomes the replacement
    // character, and an unfinished tag at the end disappears.
    const struct {
        QString html;
        QString address;
    } cases[] = {
        {"www.a.com", "www.a.com"},
        {"  www.a.com/x  ", "www.a.com/x"},
        {"www.a.com 2026-12-15", "www.a.com"},
        // Markup, a reference, a no-break space and words after the address.
        {"&nbsp;<B>Www.Flower&#45;Shop.com</B>/a&#x2F;b&nbsp;鲜花速递 2026", "Www.Flower-Shop.com/a/b"},
        {QString::fromUtf8("www.a.com\u00a0\u00a0x"), "www.a.com"},
        {"www.a&amp;b.com&lt;x&gt;&quot;", "www.a&b.com<x>\""},
        {"&lt;b&gt;x.com", "<b>x.com"}, // decoded text is no tag
        {"x&unknown;&amp y.com", "x&unknown;&amp"},
        {"a&#x1F600;&#0;.com", QString::fromUtf8("a\U0001F600\uFFFD.com")},
        {"<FONT color=red></FONT>", ""},
        {"", ""},
        {"www.a.com<BR", "www.a.com"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdAddressOf(c.html), c.address) << c.html.toStdString();
}

TEST(PageAds, TheSiteOfAnAddress)
{
    const struct {
        QString address;
        QString site;
    } cases[] = {
        {"www.Shop.com/x/y", "shop.com"}, {"WWW.A.COM", "a.com"},     {"shop.com", "shop.com"},
        {"wwwx.com/www.", "wwwx.com"},    {"m.www.a.com", "m.www.a.com"}, {"", ""},
        {"www.a.com:8080/p", "a.com:8080"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdSiteOf(c.address), c.site) << c.address.toStdString();
}

} // namespace
