// The web tools' text rules: visitor lines, the List13 entry of a line, the
// IP look-up's answer and its page, and which addresses belong to a service.
#include "tools/ToolRules.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryOfVisitorLine, AddressOfChatLinesAndOtherEntriesWhole)
{
    // Chat lines lack the last closing bracket, so the address runs to the end of the text.
    // Brackets inside a name must not shift it: the second row has four "(" and still gives the
    // text after the last. An empty last bracket gives an empty entry, not the place before it.
    // Text without any "(" is neither cut nor trimmed.
    const struct {
        const char *name;
        QString line;
        QString entry;
    } cases[] = {
        {"chat line gives the address", QStringLiteral("[北京访客1029]  (北京市) (61.135.1.1"), "61.135.1.1"},
        {"marker twice in the name", QStringLiteral("[王先生]  (VIP]  (老客户]  (上海市) (116.228.1.1"), "116.228.1.1"},
        {"visitor without an address", QStringLiteral("[访客1041]  (未知地区) ("), ""},
        {"line without an address part", QStringLiteral("[访客]  (北京市"), QStringLiteral("北京市")},
        {"imported address kept whole", "61.135.1.1", "61.135.1.1"},
        {"imported blanks kept", " 61.135.1.1 ", " 61.135.1.1 "},
        {"entry without marker cut after its first (", QStringLiteral("公司(北京)(总部)"), QStringLiteral("北京)(总部)")},
        {"empty", "", ""},
    };
    // EXPECT lets the remaining rows run after a failure, and the name tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(EntryOfVisitorLine(c.line), c.entry) << c.name;
}

// A section runs from the 名片 heading to the element with the id name_all, and a page may hold
// several. Visitors are read from the cells' titles within these sections only.
TEST(VisitorLines, EverySectionInPageOrderWithEscapesUndone)
{
    // The template puts a ")" after each title, and the expected lines come without it. A cell
    // made from an empty string thus has the title ")" and must add no line.
    const QString cell = QStringLiteral("<TD width=100><SPAN title=\"%1)\"><NOBR>x</NOBR></SPAN></TD>");
    // Two sections, with one stray cell before the first and one between them. The first ends at
    // an INPUT and the second at a P, so the end must be known by its id and not by its tag. Of
    // the six cells, three give a line.
    const QString body =
        cell.arg(QStringLiteral("[before]  (a) (9.9.9.9"))  // before any section: not a visitor of the list
        + QStringLiteral("<TABLE><TR><TD width=100><B>名片</B></TD></TR>")
        + cell.arg(QStringLiteral("[甲]  (北京市) (61.135.1.1")) + cell.arg(QString())
        + cell.arg(QStringLiteral("[&quot;A&amp;B&quot;贸易]  (天津市) (60.28.1.1"))
        + QStringLiteral("</TABLE><INPUT id=name_all type=checkbox>")
        + cell.arg(QStringLiteral("[between]  (b) (8.8.8.8"))
        + QStringLiteral("<B>名片</B>") + cell.arg(QStringLiteral("[乙]  (上海市) (116.228.1.1"))
        + QStringLiteral("<P id=name_all></P>");
    EXPECT_TRUE(HasVisitorSection(body));
    // The order is that of the page across both sections, and &quot; and &amp; come back as plain
    // characters.
    EXPECT_EQ(VisitorLines(body),
              (QStringList{QStringLiteral("[甲]  (北京市) (61.135.1.1"), QStringLiteral("[\"A&B\"贸易]  (天津市) (60.28.1.1"),
                           QStringLiteral("[乙]  (上海市) (116.228.1.1")}));

    // The cell has the same form as a visitor's, but without the 名片 heading it must not count.
    const QString notAList = QStringLiteral("<H2>欢迎回来</H2>") + cell.arg(QStringLiteral("[甲]  (北京市) (61.135.1.1"));
    EXPECT_FALSE(HasVisitorSection(notAList));
    EXPECT_TRUE(VisitorLines(notAList).isEmpty());
    // A list with nobody on it is still a list.
    const QString empty = QStringLiteral("<B>名片</B></TD></TR></TABLE><INPUT id=name_all>");
    EXPECT_TRUE(HasVisitorSection(empty));
    // VisitorLines gives nothing both here and for a page that is no list; only HasVisitorSection
    // tells the two apart.
    EXPECT_TRUE(VisitorLines(empty).isEmpty());
}

// Builds an answer page with its three labelled items in fixed order. The arguments go in as raw
// HTML, so a test can pass tags and escapes, and must write a plain "&" as &amp; itself.
QString answerPage(const QString &main, const QString &first, const QString &second)
{
    return QStringLiteral("<TABLE><TBODY><TR><TD align=center><UL class=ul1><LI>本站主数据：") + main
           + QStringLiteral("</LI><LI>参考数据一：") + first + QStringLiteral("</LI><LI>参考数据二：") + second
           + QStringLiteral("</LI></UL></TD></TR></TBODY></TABLE>");
}

TEST(IpAnswer, CandidatesAreThePlainTextBetweenTheMarkers)
{
    // Each argument tries another kind of clean-up: outer blanks and &nbsp; in the first, tags in
    // the second, an escape and a line break in the third.
    const IpAnswerCandidates c = IpAnswerCandidatesOf(
        answerPage(QStringLiteral(" 北京市&nbsp;联通 "), QStringLiteral("<B>北京市</B>"), QStringLiteral("A&amp;B\n 电信")));
    EXPECT_EQ(c.main, QStringLiteral("北京市 联通"));
    EXPECT_EQ(c.firstReference, QStringLiteral("北京市"));
    // The line break and the blank after it come out as a single blank.
    EXPECT_EQ(c.secondReference, QStringLiteral("A&B 电信"));

    const IpAnswerCandidates none = IpAnswerCandidatesOf(QStringLiteral("<P>服务器繁忙</P>"));
    EXPECT_TRUE(none.main.isEmpty() && none.firstReference.isEmpty() && none.secondReference.isEmpty());
    // QString compares null and empty as equal, so this asks for an empty answer, not for a null
    // one.
    EXPECT_EQ(ChooseIpAnswer(none), QString());
}

TEST(IpAnswer, LongestCandidateWinsTiesGoToTheEarlierOne)
{
    // Length is counted in characters, not bytes. In the fourth row 天津市 联通 and 天津联通电信 both have
    // six, so the main one stays, although the second takes more bytes in UTF-8 (18 against 16). A
    // later candidate must be strictly longer to win: with lengths 1, 3 and 3 the first reference
    // replaces the main one and the second does not replace it.
    const struct {
        const char *name;
        IpAnswerCandidates candidates;
        QString answer;
    } cases[] = {
        {"main and first of one length: main", {"澳大利亚", "亚太地区", "澳洲"}, QStringLiteral("澳大利亚")},
        {"first longer than main", {"广东省广州市", "广东省广州市 电信", "广东省"}, QStringLiteral("广东省广州市 电信")},
        {"second strictly longest", {"北京市 联通", "北京市", "北京市 中国联通 骨干网"}, QStringLiteral("北京市 中国联通 骨干网")},
        {"second as long as the best: not taken", {"天津市 联通", "天津市", "天津联通电信"}, QStringLiteral("天津市 联通")},
        {"first and second tie above main: first", {"a", "bbb", "ccc"}, "bbb"},
        {"only the second", {"", "", "美国"}, QStringLiteral("美国")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseIpAnswer(c.candidates), c.answer) << c.name;
}

TEST(IsServiceAddress, HostOrSubdomainOfTheServiceDomain)
{
    const struct {
        QString address;
        QString site;
        bool on;
    } cases[] = {
        {"https://www.53kf.com/visitors.php", "https://www.53kf.com", true},
        {"https://vip.53kf.com/list", "https://www.53kf.com", true},
        {"http://53kf.com/", "https://www.53kf.com", true},
        {"https://www.baidu.com/s?wd=www.53kf.com", "https://www.53kf.com", false},
        {"https://my53kf.com/", "https://www.53kf.com", false},
        {"http://kf.localhost:8080/kf/main.php", "http://kf.localhost:8080", true},
        {"http://127.0.0.1:8080/publisher/default.asp", "http://kf.localhost:8080", false},
        {"http://WWW.IP138.COM/ips.asp?ip=1.1.1.1", "https://www.ip138.com", true},
        {"", "https://www.ip138.com", false},
        {"about:blank", "https://www.ip138.com", false},
        {"https://www.ip138.com/", "", false},
    };
    // The rows have no name, so a failure prints the address and the site instead.
    for (const auto &c : cases)
        EXPECT_EQ(IsServiceAddress(c.address, c.site), c.on) << c.address.toStdString() << " / " << c.site.toStdString();
}

TEST(IsAnswerAddressFor, TheAddressNamesTheEntryAsShownOrPercentDecoded)
{
    // The second row is an answer page for another entry, which must not pass for this one's. In
    // the third, the six escaped bytes decode to the two characters 例子, so the entry matches
    // although the address spells it differently.
    const struct {
        QString address;
        QString entry;
        bool answer;
    } cases[] = {
        {"http://ip.localhost:8080/ips.asp?ip=61.135.1.1&action=2", "61.135.1.1", true},
        {"http://ip.localhost:8080/ips.asp?ip=1.1.1.1&action=2", "61.135.1.1", false},
        {"http://ip.localhost:8080/ips.asp?ip=%E4%BE%8B%E5%AD%90.cn&action=2", QStringLiteral("例子.cn"), true},
        // Blanks go out as "+": no answer page names such an entry, the look-up's bound ends its wait.
        {"http://ip.localhost:8080/ips.asp?ip=+61.135.1.1+&action=2", " 61.135.1.1 ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAnswerAddressFor(c.address, c.entry), c.answer) << c.address.toStdString();
}

} // namespace
