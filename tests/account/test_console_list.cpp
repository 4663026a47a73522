// The list pages' entries as the read cuts them out of a page section.
#include "account/ConsoleList.h"
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// The account number that planRow writes into its links and that the plan and unit extractions
// below are given. A link with another userid belongs to a different account, so changing this
// value means changing the links that spell out 81234567 by hand.
const QString kUser = QStringLiteral("81234567");

// The name goes into the markup as given, so a caller must write it the way the page source would,
// with an ampersand as a reference. The ampersand between the two link parameters is a reference
// too, since the read works on serialised HTML.
QString planRow(const QString &id, const QString &name)
{
    return QStringLiteral("<TR><TD><A href=\"/unit/unitListAction.do?planid=") + id + QStringLiteral("&amp;userid=")
           + kUser + QStringLiteral("\">") + name + QStringLiteral("</A></TD><TD>有效</TD></TR>");
}

// The id sits in an unquoted attribute and ends at the blank before "type". The cell is inserted
// as raw markup, and the price cell after it gives text that must not end up in the keyword.
QString keywordRow(const QString &id, const QString &cell)
{
    return QStringLiteral("<TR><TD align=left><INPUT id=wor_checkbox_") + id
           + QStringLiteral(" type=checkbox></TD><TD align=left>") + cell
           + QStringLiteral("</TD><TD align=right>1.50</TD></TR>");
}

} // namespace

TEST(ConsoleListTest, PlansPairIdsWithNamesAndDecodeTheNames)
{
    ConsoleListRows rows;
    // The second name mixes a named reference, bare quotes and a numeric reference. 20840 is
    // hexadecimal 5168, the character 全, so both kinds must be decoded, and the quotes must not
    // end the name early.
    ExtractPlans(planRow("1001", "品牌推广") + planRow("1003", "办公&amp;服饰 \"特惠\" &#20840;"), kUser, rows);
    EXPECT_EQ(rows.first, (QStringList{"1001", "1003"}));
    EXPECT_EQ(rows.second, (QStringList{"品牌推广", "办公&服饰 \"特惠\" 全"}));

    // A second page appends; a page without ids appends nothing.
    ExtractPlans(planRow("1004", "旅游出行"), kUser, rows);
    ExtractPlans(QStringLiteral("<TR><TD>暂无数据</TD></TR>"), kUser, rows);
    EXPECT_EQ(rows.first.size(), 3);
    EXPECT_EQ(rows.second.last(), QStringLiteral("旅游出行"));

    // An id whose link gives no name (another account's link) is left out:
    // ids and names stay in step, and the count check sees the shortfall.
    ConsoleListRows uneven;
    // The foreign row stands between two good ones on purpose. Were its id kept without a name,
    // the ids would be 1001, 1002, 1003 against the names a, c, and 1002 would take the name of
    // 1003.
    const QString foreign = QStringLiteral("<TR><TD><A href=\"/unit/unitListAction.do?planid=1002&amp;userid=1\">x</A></TD></TR>");
    ExtractPlans(planRow("1001", "a") + foreign + planRow("1003", "c"), kUser, uneven);
    EXPECT_EQ(uneven.first, (QStringList{"1001", "1003"}));
    EXPECT_EQ(uneven.second, (QStringList{"a", "c"}));
}

TEST(ConsoleListTest, UnitEntriesSplitAtTheirFirstQuoteBracket)
{
    ConsoleListRows rows;
    // The link breaks off after "unitid=", so each use supplies the id, the closing quote and
    // bracket, and the name. The last link names plan 9999 while plan 1001 is asked for, so it
    // must give no entry.
    const QString link = QStringLiteral("<TD><A href=\"/material/materialListAction.do?planid=1001&amp;userid=81234567&amp;unitid=");
    ExtractUnits(link + "2001\">鲜花速递</A></TD>" + link + "2002\">服饰&amp;鞋帽 \">\"</A></TD>"
                     + "<TD><A href=\"/material/materialListAction.do?planid=9999&amp;userid=81234567&amp;unitid=3\">x</A></TD>",
                 QStringLiteral("1001"), kUser, rows);
    // Each entry holds id and name in one string, still undecoded. The assertion also guards the
    // indexing below, which needs both entries to exist.
    ASSERT_EQ(rows.first, (QStringList{"2001\">鲜花速递", "2002\">服饰&amp;鞋帽 \">\""}));

    const auto first = SplitUnitEntry(rows.first[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, QStringLiteral("2001"));
    EXPECT_EQ(first->name, QStringLiteral("鲜花速递"));
    // This entry has the quote and bracket twice, after 2002 and again inside the name. Cutting at
    // the first gives the id 2002 and leaves the second pair in the name; cutting at the last
    // would push most of the name into the id.
    const auto second = SplitUnitEntry(rows.first[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, QStringLiteral("2002"));
    EXPECT_EQ(second->name, QStringLiteral("服饰&鞋帽 \">\""));
    // Without the quote and bracket there is no place to cut, so the result is empty instead of an
    // id with a blank name.
    EXPECT_FALSE(SplitUnitEntry(QStringLiteral("2003 no name")));
}

TEST(ConsoleListTest, KeywordCellsAreCleaned)
{
    // One pair of quotes or brackets around the keyword is taken off, while quotes inside the
    // tag's title attribute do not count as such a pair. A cell with an empty SPAN, or with text
    // outside a SPAN, gives an empty keyword.
    const struct {
        const char *name;
        QString cell;
        QString keyword;
    } cases[] = {
        {"broad", QStringLiteral("<SPAN class=word>鲜花</SPAN>"), QStringLiteral("鲜花")},
        {"phrase in quotes", QStringLiteral("<SPAN class=word>\"鲜花速递\"</SPAN>"), QStringLiteral("鲜花速递")},
        {"exact in brackets", QStringLiteral("<SPAN class=word>[生日鲜花]</SPAN>"), QStringLiteral("生日鲜花")},
        {"quoted attribute", QStringLiteral("<SPAN class=word title=\"a b\">机票</SPAN>"), QStringLiteral("机票")},
        {"reference", QStringLiteral("<SPAN>\"T恤&amp;袜子 100%\"</SPAN>"), QStringLiteral("T恤&袜子 100%")},
        {"empty", QStringLiteral("<SPAN class=word></SPAN>"), QString()},
        {"no span", QStringLiteral("鲜花"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeywordFromCell(c.cell), c.keyword) << c.name;
}

TEST(ConsoleListTest, KeywordPagesGiveIdsAndTextsInPageOrder)
{
    ConsoleListRows rows;
    // The middle row has an id but no text, and must still add an empty string. If it were
    // skipped, 生日鲜花 would move to index 1 and be paired with 2001002 instead of 2001003.
    ExtractKeywords(keywordRow("2001001", "<SPAN>鲜花</SPAN>") + keywordRow("2001002", "<SPAN></SPAN>")
                        + keywordRow("2001003", "<SPAN>[生日鲜花]</SPAN>"),
                    rows);
    EXPECT_EQ(rows.first, (QStringList{"2001001", "2001002", "2001003"}));
    EXPECT_EQ(rows.second, (QStringList{"鲜花", "", "生日鲜花"}));
}

TEST(ConsoleListTest, PiecesAreCutAsExtractBetweenCutsThem)
{
    // An empty piece is kept, but the last "3" is dropped because no end marker follows it.
    EXPECT_EQ(PiecesBetween("<a>1</a><a></a><a>3", "<a>", "</a>"), (QStringList{"1", ""}));
    EXPECT_TRUE(PiecesBetween("nothing here", "<a>", "</a>").isEmpty());
    // The end marker may open the next piece.
    EXPECT_EQ(PiecesBetween("|a|b|c|", "|", "|"), (QStringList{"a", "b", "c"}));
}

TEST(ConsoleListTest, CharacterReferences)
{
    // 128512 is hexadecimal 1F600, beyond 16 bits, so it must become two UTF-16 units in the
    // QString. 55296 is hexadecimal D800, half of such a pair and no character by itself, so it
    // stays as written, as does "&amp" without its semicolon.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"A&amp;B", "A&B"},
        {"&lt;b&gt; &quot;x&quot; &apos;y&#39;", "<b> \"x\" 'y'"},
        {"&#20840;&#x56FD;&#X56fd;", "全国国"},
        {"&#128512;", QString::fromUcs4(U"\U0001F600")},
        {"a&nbsp;b", QStringLiteral("a\u00A0b")},
        // What is not a reference stays as written.
        {"AT&T & co", "AT&T & co"},
        {"&unknown; &#; &#xZZ; &#55296; &amp", "&unknown; &#; &#xZZ; &#55296; &amp"},
        {"&amp;amp;", "&amp;"},
    };
    // The last case shows that decoding is a single pass: "&amp;amp;" becomes "&amp;", and the
    // ampersand just produced is not read again as the start of a reference.
    for (const auto &c : cases)
        EXPECT_EQ(DecodeCharacterReferences(c.in), c.out) << c.in.toStdString();
}

TEST(ConsoleListTest, EachListFindsItsTotalRowsAndNextPageOnAFilledPage)
{
    // Filled list pages as the browser serialises them, each with a pager
    // whose "下一页" stands below the table: inside the plan and unit
    // sections, in the keyword table's foot, outside its section.
    const QString pager = QStringLiteral("<DIV class=pager>第1/2页 <A class=nextPage href=\"javascript:void(0)\" "
                                         "data-page=\"2\">下一页</A></DIV>");
    const QString foot = QStringLiteral("<DIV class=foot>模拟推广平台</DIV>");
    // The heading declares 3 plans while the table has two rows, because the pager says this is
    // page 1 of 2. The declared total covers the whole list, so it may exceed what one page
    // yields.
    const QString plansPage =
        QStringLiteral("<H2>推广计划</H2><DIV id=listArea><DIV class=msgbar><B>推广计划</B><SPAN class=msgbar-num "
                       "id=PlanNum>(3个)</SPAN></DIV><TABLE class=list><THEAD><TR><TD><SPAN>推广计划名称</SPAN></TD>"
                       "<TD><SPAN>状态</SPAN></TD></TR></THEAD><TBODY>")
        + planRow("1001", "品牌推广") + planRow("1002", "网络营销") + QStringLiteral("</TBODY></TABLE>") + pager + foot
        + QStringLiteral("</DIV>");
    const QString unitLink = QStringLiteral("<TR><TD><A href=\"/material/materialListAction.do?planid=1001&amp;userid=")
                             + kUser + QStringLiteral("&amp;unitid=");
    const QString unitsPage =
        QStringLiteral("<H2>推广单元</H2><DIV id=listArea><DIV class=msgbar><B>推广单元</B><SPAN class=msgbar-num "
                       "id=UnitNum>(3个)</SPAN></DIV><TABLE class=list><TBODY>")
        + unitLink + QStringLiteral("2001\">鲜花速递</A></TD></TR>") + unitLink
        + QStringLiteral("2002\">英语培训</A></TD></TR></TBODY></TABLE>") + pager + foot + QStringLiteral("</DIV>");
    // The loading box is present but hidden, and the help tip follows the table. The check box in
    // the table head has no id, so it must not count as a keyword: two rows give two ids.
    const QString keywordsPage =
        QStringLiteral("<H2>关键词</H2><DIV id=MatPageLoading style=\"DISPLAY: none\">正在加载…</DIV><DIV id=listArea>"
                       "<DIV class=msgbar><P><B>关键词<SPAN class=msgbar-num id=WordNumberInTag>(3个)</SPAN></B></P>"
                       "<A class=view-idea href=\"javascript:void(0)\">查看创意</A></DIV><TABLE class=list><THEAD><TR>"
                       "<TH><INPUT type=checkbox></TH><TH>关键词</TH><TH><SPAN title=转化：>转化</SPAN></TH></TR>"
                       "</THEAD><TBODY>")
        + keywordRow("2001001", "<SPAN class=word>鲜花</SPAN>") + keywordRow("2001002", "<SPAN class=word>[生日鲜花]</SPAN>")
        + QStringLiteral("</TBODY><TFOOT><TR><TD colSpan=4>") + pager
        + QStringLiteral("</TD></TR></TFOOT></TABLE><DIV id=HelpTip></DIV></DIV>");

    const QString site = QStringLiteral("http://console.test");
    const struct {
        const char *name;
        ConsoleListSpec spec;
        QString body;
        QStringList first;
        // Stays empty for units, whose names remain inside the entries of the first list until
        // SplitUnitEntry takes them apart.
        QStringList second;
    } cases[] = {
        {"plans", PlanListSpec(site, kUser), plansPage, {"1001", "1002"}, {"品牌推广", "网络营销"}},
        {"units", UnitListSpec(site, "1001", kUser), unitsPage, {"2001\">鲜花速递", "2002\">英语培训"}, {}},
        {"keywords", KeywordListSpec(site, "2001", "1001", kUser), keywordsPage, {"2001001", "2001002"},
         {"鲜花", "生日鲜花"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.spec.ready.holds(c.body));
        EXPECT_TRUE(c.spec.idle.holds(c.body));
        EXPECT_EQ(DeclaredCount(DeclaredTotalText(c.body, c.spec.totalMarkers)), 3);
        // The rows are read from the cut section, as in a real read, so this also proves that the
        // section markers enclose the whole table body.
        const QString section = ExtractBetween(c.body, c.spec.section.start, c.spec.section.end, QString());
        ConsoleListRows rows;
        c.spec.extract(section, rows);
        EXPECT_EQ(rows.first, c.first);
        EXPECT_EQ(rows.second, c.second);
        // The spec says where its pager is to be looked for. A link that stands outside the
        // section would be missed if the section were searched.
        const QString &haystack = c.spec.nextPageIn == ConsoleListSpec::NextPageIn::Section ? section : c.body;
        EXPECT_TRUE(haystack.contains(QStringLiteral("<A class=nextPage")));
    }

    // Ready and idle: the loading texts gone, and on the keyword page its help tip there.
    const ConsoleListSpec plans = PlanListSpec(site, kUser);
    const ConsoleListSpec keywords = KeywordListSpec(site, "2001", "1001", kUser);
    const QString loading = QStringLiteral("<DIV>正在读取数据，请稍候</DIV>");
    const QString paging = QStringLiteral("<DIV>页面读取中</DIV>");
    // The loading box keeps its id after loading, so readiness has to depend on its display style.
    // The same two elements with "DISPLAY: block" are not ready.
    const QString done = QStringLiteral("<DIV id=MatPageLoading style=\"DISPLAY: none\">…</DIV><DIV id=HelpTip></DIV>");
    EXPECT_FALSE(plans.ready.holds(loading));
    EXPECT_FALSE(plans.idle.holds(paging));
    EXPECT_TRUE(plans.idle.holds(done));
    EXPECT_TRUE(keywords.ready.holds(done));
    EXPECT_FALSE(keywords.ready.holds(QStringLiteral("<DIV id=MatPageLoading style=\"DISPLAY: block\"></DIV><DIV id=HelpTip></DIV>")));
    // The keyword page is held busy by the first loading text but not by the second, whereas the
    // plan page's idle check does react to the second. The two specs' conditions can't be swapped.
    EXPECT_FALSE(keywords.idle.holds(done + loading));
    EXPECT_TRUE(keywords.idle.holds(done + paging));
}

TEST(ConsoleListTest, DeclaredTotalIsTheFirstShownFormAndACountOrNothing)
{
    const QList<MarkerPair> forms = PlanListSpec(QStringLiteral("http://c"), kUser).totalMarkers;
    const QString shortForm = QStringLiteral("<B>推广计划</B><SPAN class=msgbar-num id=PlanNum>(%1个)</SPAN></DIV>");
    const QString longForm =
        QStringLiteral("<B>推广计划列表</B><SPAN class=msgbar-num id=PlanNum>(共有推广计划%1个)</SPAN></DIV>");
    // The blanks around the number are trimmed, so the text can go straight to DeclaredCount.
    EXPECT_EQ(DeclaredTotalText(shortForm.arg(QStringLiteral(" 12 ")), forms), QStringLiteral("12"));
    EXPECT_EQ(DeclaredTotalText(longForm.arg(7), forms), QStringLiteral("7"));
    // A blank first form lets the second speak; neither shown: nothing yet.
    EXPECT_EQ(DeclaredTotalText(shortForm.arg(QStringLiteral("  ")) + longForm.arg(3), forms), QStringLiteral("3"));
    EXPECT_EQ(DeclaredTotalText(QStringLiteral("<DIV>正在读取数据，请稍候</DIV>"), forms), QString());
    // Found by fuzzing: a count shown twice was read as the two joined ("33").
    EXPECT_EQ(DeclaredTotalText(shortForm.arg(3) + QStringLiteral("<TABLE></TABLE>") + shortForm.arg(3), forms),
              QStringLiteral("3"));

    // A count is plain digits from 0 to 32767. Zero is a real total and differs from no value,
    // which means that the text gave no usable number; a thousands comma or Chinese numerals are
    // refused, not read in part.
    const struct {
        const char *text;
        std::optional<int> count;
    } counts[] = {
        {"0", 0}, {"25", 25}, {"32767", 32767}, {"32768", std::nullopt}, {"-1", std::nullopt},
        {"1,234", std::nullopt}, {"十二", std::nullopt}, {"", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto &c : counts)
        EXPECT_EQ(DeclaredCount(QString::fromUtf8(c.text)), c.count) << c.text;
}
