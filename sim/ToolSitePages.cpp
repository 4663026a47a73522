/*
 * Builds the pages of the web tools the simulator stands in for: a chat desk with its visitor
 * list, a statistics page, an IP lookup and the publisher's own quick lookup. Everything comes
 * from constant tables and the arguments, so the same request gives the same page. The visitor
 * tables feed both the list page and the plain titles it can be compared with. Both lookups take
 * their answers from ipAnswers(), which tries a table of known addresses first and then derives an
 * answer from the number. The main lookup page comes in two parts, to be sent in order.
 */
#include "ToolSitePages.h"

#include "SimHtml.h"

#include <QStringList>

#include <iterator>

namespace ToolSitePages {

namespace {

// Title, style and body go in as they are, so callers escape any text from outside. The style
// follows the common body rule and can override it.
QString page(const QString &title, const QString &style, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
           + QStringLiteral("</title>\n<style>\nbody { margin: 0; font: 13px arial, \"Microsoft YaHei\", sans-serif; color: #333; }\n")
           + style + QStringLiteral("</style>\n</head>\n<body>\n") + body + QStringLiteral("\n</body>\n</html>\n");
}

const QString kChatStyle = QStringLiteral(
    "#top { background: #2b7bd6; color: #fff; padding: 8px 16px; font-size: 16px; }\n"
    "#main { padding: 10px 16px; }\n"
    "table.list { border-collapse: collapse; }\n"
    "table.list td { border: 1px solid #c8d8ea; padding: 3px 8px; }\n"
    "tr.head td { background: #e8f1fb; }\n"
    ".error { color: #c00; }\n");

QString chatTop()
{
    return QStringLiteral("<div id=\"top\">在线客服 · 客服工作台</div>\n");
}

// The title repeats name, region and address by hand, so a change to one of these must be made in
// both places. It also tests how a reader splits it: in the third visitor of page 1 the sequence
// "]  (" occurs three times, and only the last occurrence ends the name. An empty address still
// leaves its pair of brackets.
struct Visitor {
    const char *title;   // name cell's title: "[name]  (region) (address)"
    const char *name;
    const char *region;
    const char *address;
    const char *source;
};

// Page 1 holds a visitor whose name carries the marker twice and one without
// an address; page 2 one whose name needs escaping and the slowly answered address.
const Visitor kPage1[] = {
    {"[北京访客1029]  (北京市) (61.135.1.1)", "北京访客1029", "北京市", "61.135.1.1", "搜索引擎：鲜花"},
    {"[访客1033]  (广东省广州市) (202.96.128.86)", "访客1033", "广东省广州市", "202.96.128.86", "直接访问"},
    {"[王先生]  (VIP]  (老客户]  (上海市) (116.228.1.1)", "王先生]  (VIP]  (老客户", "上海市", "116.228.1.1",
     "搜索引擎：英语培训"},
    {"[访客1041]  (未知地区) ()", "访客1041", "未知地区", "", "直接访问"},
};
const Visitor kPage2[] = {
    {"[访客1052]  (江苏省南京市) (211.136.1.1)", "访客1052", "江苏省南京市", "211.136.1.1", "搜索引擎：机票"},
    {"[\"A&B\"贸易]  (天津市) (60.28.1.1)", "\"A&B\"贸易", "天津市", "60.28.1.1", "友情链接"},
    {"[访客1063]  (浙江省杭州市) (60.191.1.1)", "访客1063", "浙江省杭州市", "60.191.1.1", "搜索引擎：seo优化"},
};

// The addresses of both visitor pages have entries here, so a lookup that starts from the visitor
// list gets a fixed answer. An entry wins over the derived answer.
struct KnownAnswer {
    const char *address;
    IpAnswers answers;
};

// Chosen so that every rule of the longest answer shows: ties, the first
// reference longest, the second reference longest.
const KnownAnswer kKnown[] = {
    {"1.1.1.1", {"澳大利亚", "亚太地区", "澳洲"}},
    {"61.135.1.1", {"北京市 联通", "北京市", "北京市 中国联通 骨干网"}},
    {"202.96.128.86", {"广东省广州市", "广东省广州市 电信", "广东省"}},
    {"116.228.1.1", {"上海市 电信", "上海市 电信", "上海"}},
    {"211.136.1.1", {"江苏省南京市 移动", "江苏省", "江苏省南京市"}},
    {"60.28.1.1", {"天津市 联通", "天津市", "天津 联通"}},
    {"60.191.1.1", {"浙江省杭州市 电信", "浙江省杭州市", "浙江省"}},
};

// Used for addresses without an entry of their own. The index is a remainder by the number of
// provinces, so adding, removing or reordering one changes the answers for such addresses.
const char *const kProvinces[] = {"河北省", "山西省", "辽宁省", "吉林省", "江苏省", "浙江省", "安徽省",
                                  "福建省", "江西省", "山东省", "河南省", "湖北省", "湖南省", "四川省"};

// Title and name are escaped because a visitor's name may hold quotes and ampersands, as in
// "A&B"贸易, and the title sits inside an attribute. Region, address and source are written
// unescaped, so the tables must keep markup characters out of them. The pointer carries no length,
// so count must match the array.
QString visitorRows(const Visitor *visitors, int count)
{
    QString rows;
    for (int i = 0; i < count; ++i) {
        const Visitor &v = visitors[i];
        rows += QStringLiteral("<tr><td width=\"100\"><span title=\"") + SimHtml::escape(QString::fromUtf8(v.title))
                + QStringLiteral("\"><nobr>") + SimHtml::escape(QString::fromUtf8(v.name))
                + QStringLiteral("</nobr></span></td><td>") + QString::fromUtf8(v.region) + QStringLiteral("</td><td>")
                + QString::fromUtf8(v.address) + QStringLiteral("</td><td>") + QString::fromUtf8(v.source)
                + QStringLiteral("</td><td>浏览中</td></tr>\n");
    }
    return rows;
}

QString ipStyle()
{
    return QStringLiteral("#top { background: #3a8e3a; color: #fff; padding: 8px 16px; font-size: 16px; }\n"
                          "form { padding: 12px 16px; }\n"
                          "table.answer td { padding: 4px 16px; }\n"
                          "ul.ul1 { list-style: none; padding: 0; }\n");
}

} // namespace

// An empty error means a first visit and leaves the message out; other text is escaped and shown
// above the form. The fields post as username and password to /login.php.
QString chatLogin(const QString &error)
{
    QString body = chatTop() + QStringLiteral("<div id=\"main\">\n<h2>客服登录</h2>\n");
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"error\" id=\"error\">") + SimHtml::escape(error) + QStringLiteral("</p>\n");
    body += QStringLiteral("<form action=\"/login.php\" method=\"post\">\n"
                           "<p>用户名：<input type=\"text\" name=\"username\"></p>\n"
                           "<p>密　码：<input type=\"password\" name=\"password\"></p>\n"
                           "<p><input type=\"submit\" value=\"登 录\"></p>\n</form>\n"
                           "<p>模拟服务：任意用户名和密码均可登录。</p>\n</div>");
    return page(QStringLiteral("在线客服 - 登录"), kChatStyle, body);
}

// The 7 visitors named here are the 4 of page 1 and the 3 of page 2; the figure is plain text and
// does not follow the tables.
QString chatDesk()
{
    return page(QStringLiteral("在线客服 - 工作台"), kChatStyle,
                chatTop()
                    + QStringLiteral("<div id=\"main\">\n<h2>欢迎回来</h2>\n<ul>\n"
                                     "<li><a id=\"visitors\" href=\"/kf/visitors.php?page=1\">访客列表</a></li>\n"
                                     "<li>对话记录</li>\n<li>客服设置</li>\n</ul>\n"
                                     "<p>当前在线访客 7 人。</p>\n</div>"));
}

// Returns the titles unescaped, as a browser gives them back when the title attribute is read from
// the page. The order is that of the rows.
QStringList visitorTitles(int pageNumber)
{
    // Every number but 2 means page 1, 0 and 3 included. chatVisitors() makes the same choice, and
    // the two have to agree for the titles to match the list.
    const bool second = pageNumber == 2;
    const Visitor *visitors = second ? kPage2 : kPage1;
    // The pages differ in length, so the count is chosen along with the array.
    const size_t count = second ? std::size(kPage2) : std::size(kPage1);
    QStringList titles;
    for (size_t i = 0; i < count; ++i)
        titles << QString::fromUtf8(visitors[i].title);
    return titles;
}

QString chatVisitors(int pageNumber)
{
    const bool second = pageNumber == 2;
    const QString rows = second ? visitorRows(kPage2, int(std::size(kPage2))) : visitorRows(kPage1, int(std::size(kPage1)));
    // Each page links only to the other one, and the total of 2 is written into the text. A third
    // page would need changes here as well as in the choice of table.
    const QString nav = second ? QStringLiteral("<a id=\"prev\" href=\"/kf/visitors.php?page=1\">上一页</a> 第2页/共2页")
                               : QStringLiteral("第1页/共2页 <a id=\"next\" href=\"/kf/visitors.php?page=2\">下一页</a>");
    return page(QStringLiteral("在线客服 - 访客列表"), kChatStyle,
                chatTop() + QStringLiteral("<div id=\"main\">\n<h2>访客列表</h2>\n<table class=\"list\" id=\"visitors\">\n"
                                           "<tr class=\"head\"><td width=\"100\"><b>名片</b></td><td>地区</td>"
                                           "<td>IP地址</td><td>来源</td><td>状态</td></tr>\n")
                    + rows
                    + QStringLiteral("</table>\n<p><input type=\"checkbox\" id=\"name_all\"> 全选　") + nav
                    + QStringLiteral("</p>\n<p><a href=\"/kf/main.php\">返回工作台</a></p>\n</div>"));
}

// The figures are fixed but agree with each other: 1,284 views by 356 visitors make 3.61 pages
// each.
QString analyticsStart()
{
    return page(QStringLiteral("网站统计 - 今日概况"),
                QStringLiteral("#top { background: #f60; color: #fff; padding: 8px 16px; font-size: 16px; }\n"
                               "#main { padding: 10px 16px; }\ntd { padding: 3px 12px; border-bottom: 1px solid #eee; }\n"),
                QStringLiteral("<div id=\"top\">网站统计</div>\n<div id=\"main\">\n<h2>今日概况</h2>\n<table>\n"
                               "<tr><td>浏览次数(PV)</td><td>1,284</td></tr>\n"
                               "<tr><td>独立访客(UV)</td><td>356</td></tr>\n"
                               "<tr><td>IP</td><td>341</td></tr>\n"
                               "<tr><td>人均浏览页数</td><td>3.61</td></tr>\n</table>\n</div>"));
}

IpAnswers ipAnswers(const QString &address)
{
    const QString trimmed = address.trimmed();
    for (const KnownAnswer &known : kKnown) {
        if (trimmed == QLatin1String(known.address))
            return known.answers;
    }
    // A dotted IPv4 address: four numbers of 0 to 255.
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    quint32 value = 0;
    bool valid = parts.size() == 4;
    // The loop runs through all parts even after a bad one; value may then be meaningless, or wrap
    // with more than four parts, but it is used only when valid is still true.
    for (const QString &part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok);
        // At most three digits are taken, so 001 passes and 0001 does not. An empty part, as in
        // 1..2.3, is refused.
        valid = valid && ok && n <= 255 && !part.isEmpty() && part.size() <= 3;
        value = value * 256 + n;
    }
    // The error message travels as the main answer with both references empty, so callers show it
    // like any other answer and need no separate check.
    if (!valid)
        return {QStringLiteral("您输入的IP地址格式不正确"), QString(), QString()};
    const QString province = QString::fromUtf8(kProvinces[value % std::size(kProvinces)]);
    return {province + QStringLiteral(" 电信"), province, QString()};
}

// Written out without page(), which would close the document at once: body is still open at the
// end, and ipLookupLastPart() closes it. The address goes back into the input field as it was
// received, blanks included, and escaped because it sits inside an attribute.
QString ipLookupFirstPart(const QString &address)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>IP地址查询</title>\n<style>\nbody { margin: 0; font: 13px arial, sans-serif; }\n")
           + ipStyle()
           + QStringLiteral("</style>\n</head>\n<body>\n<div id=\"top\">IP地址查询</div>\n"
                            "<form action=\"/ips.asp\" method=\"get\" name=\"ipform\">IP地址或域名："
                            "<input type=\"text\" name=\"ip\" size=\"16\" value=\"")
           + SimHtml::escape(address)
           + QStringLiteral("\"><input type=\"hidden\" name=\"action\" value=\"2\"> <input type=\"submit\" value=\"查询\">"
                            "</form>\n");
}

// Has to follow ipLookupFirstPart() for the same address. The three list items are written even
// when a reference is empty, so their labels are there for any address, a badly formed one
// included.
QString ipLookupLastPart(const QString &address)
{
    const IpAnswers a = ipAnswers(address);
    // No white space between the list's end tags: the answer markers end on them.
    return QStringLiteral("<table class=\"answer\" width=\"80%\"><tr><td align=\"center\"><h3>您查询的IP：")
           + SimHtml::escape(address.trimmed())
           + QStringLiteral("</h3></td></tr>\n<tr><td align=\"center\"><ul class=\"ul1\"><li>本站主数据：")
           + SimHtml::escape(a.main) + QStringLiteral("</li><li>参考数据一：") + SimHtml::escape(a.firstReference)
           + QStringLiteral("</li><li>参考数据二：") + SimHtml::escape(a.secondReference)
           + QStringLiteral("</li></ul></td></tr></table>\n</body>\n</html>\n");
}

// A complete document with its own head, sent instead of the two parts and not after the first.
QString ipLookupError()
{
    return page(QStringLiteral("服务器错误"), ipStyle(),
                QStringLiteral("<div id=\"top\">IP地址查询</div>\n<p>服务器繁忙,请稍后再试。</p>"));
}

// Only the form, for embedding in a page; publisherQuickAnswer() uses it to show the address just
// asked for. The field is called iptext here, while the main lookup calls it ip.
QString publisherQuickForm(const QString &value)
{
    return QStringLiteral("<form id=\"ipquery\" action=\"/publisher/tool/ip.asp\" method=\"get\">IP地址快速查询："
                          "<input type=\"text\" name=\"iptext\" value=\"")
           + SimHtml::escape(value) + QStringLiteral("\"> <input type=\"submit\" value=\"查 询\"></form>");
}

// Shows the main answer alone and leaves out the references. A badly formed address therefore
// shows the error message where the location would stand. The form keeps the text as entered,
// while the answer line trims it.
QString publisherQuickAnswer(const QString &address)
{
    const IpAnswers a = ipAnswers(address);
    return page(QStringLiteral("Vantrel 在线工具 - IP查询"),
                QStringLiteral("#top { background: #1f5fa8; color: #fff; padding: 10px 16px; font-size: 18px; }\n"
                               "#main { padding: 8px 16px; }\n"),
                QStringLiteral("<div id=\"top\">Vantrel 竞价排名助手</div>\n<div id=\"main\">\n")
                    + publisherQuickForm(address) + QStringLiteral("\n<p id=\"answer\">")
                    + SimHtml::escape(address.trimmed()) + QStringLiteral(" 的位置：")
                    + SimHtml::escape(a.main) + QStringLiteral("</p>\n<p><a href=\"/publisher/tool/\">返回在线工具</a></p>\n</div>"));
}

} // namespace ToolSitePages
