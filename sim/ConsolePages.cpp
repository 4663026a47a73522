/*
 * Builds the HTML of the signed-in console as strings, without touching requests or sessions.
 * Every page goes through one frame that adds the head, the account line and the navigation bar
 * around a body. Bodies, titles and head additions are inserted as they are, so whoever builds
 * them escapes the text inside. The figures are fixed or computed from the keyword alone, so a
 * page comes out the same each time for the same account and input.
 */
#include "ConsolePages.h"

#include "SimCatalog.h"
#include "SimHtml.h"

namespace {

const char *const kStyle = R"(<style>
body { margin: 0; font: 13px arial, "Microsoft YaHei", sans-serif; color: #333; }
#top { background: #1f5fa8; color: #fff; padding: 10px 16px; }
#top .logo { font-size: 18px; font-weight: bold; margin-right: 24px; }
#nav { padding: 6px 16px; background: #e9f0f9; border-bottom: 1px solid #c9d7ea; }
#nav a { margin-right: 16px; }
#main { padding: 12px 16px; }
table.list { border-collapse: collapse; }
table.list th, table.list td { border: 1px solid #d5dde8; padding: 4px 10px; }
table.list th { background: #f3f6fa; }
</style>)";

// Only the account's name and id are escaped here. `title`, `body` and `head` must already be
// valid HTML, since escaping them would destroy the markup they carry.
QString frame(const QString &title, const SimAccount &account, const QString &body, const QString &head = QString())
{
    const QString id = SimHtml::escape(account.userId);
    // The home and plan list links carry the userid because those pages check it against the
    // session. The tool link goes without it, and the tool route then redirects to the address
    // that has it.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
           + QStringLiteral("_模拟推广平台</title>\n") + QString::fromUtf8(kStyle) + head
           + QStringLiteral("\n</head>\n<body>\n<div id=\"top\"><span class=\"logo\">模拟推广平台</span>帐号: <span id=\"account\">")
           + SimHtml::escape(account.user) + QStringLiteral("</span> (<span id=\"userid\">") + id
           + QStringLiteral("</span>)</div>\n<div id=\"nav\"><a href=\"/console/main.do?userid=") + id
           + QStringLiteral("\">首页</a><a href=\"/plan/planListAction.do?userid=") + id
           + QStringLiteral("\">推广计划</a><a href=\"/material/wordSearchAction.do\">关键词工具</a>"
                            "<a href=\"/fc-mc/spread/AdPreview.do\">推广实况</a>"
                            "<a href=\"/report/defaultReportAction.do\">数据报告</a>"
                            "<a name=\"MainNavToolLink\" href=\"/fc-mc/spread/tool.do\">工具</a></div>\n<div id=\"main\">\n")
           + body + QStringLiteral("\n</div>\n</body>\n</html>\n");
}

QString yuan(double value)
{
    // Fixed notation with two decimals and a point, whatever the system locale: 2.5 becomes 2.50.
    return QString::number(value, 'f', 2);
}

} // namespace

QString ConsolePages::home(const SimAccount &account)
{
    return frame(QStringLiteral("推广管理"), account,
                 QStringLiteral("<h1 id=\"welcome\">欢迎您,") + SimHtml::escape(account.user)
                     + QStringLiteral("</h1>\n<p>帐户余额: 1280.00 元 &nbsp; 今日消费: 36.50 元</p>"));
}

QString ConsolePages::page(const QString &title, const SimAccount &account, const QString &body,
                          const QString &head)
{
    // Gives other page builders the same frame, so their pages keep the navigation bar and the
    // account elements with their ids.
    return frame(title, account, body, head);
}

// Prices depend on nothing but the hash, so a test can call this to learn what the page will show.
// For a hash of 6553600, the searches are 50 + 13600 = 13650; shifted right by 16 bits the hash is
// 100, so first place costs (150 + 100) / 100 = 2.50, the top three 1.875 and the right column
// 1.00.
ConsolePages::Prices ConsolePages::pricesOf(const QString &keyword)
{
    const quint64 h = SimCatalog::keywordHash(keyword);
    Prices p;
    // Ranges from 50 to 20049. The remainder is taken before the cast, so the 64-bit hash cannot
    // overflow the int.
    p.dailySearches = 50 + int(h % 20000);
    // Ranges from 1.50 to 19.99 yuan. It uses the hash without its low 16 bits, so the price does
    // not simply follow the search count.
    p.first = double(150 + (h >> 16) % 1850) / 100;
    p.topThree = p.first * 0.75;
    p.right = p.first * 0.4;
    return p;
}

QString ConsolePages::wordSearch(const SimAccount &account, const QString &keyword)
{
    // The escaped form serves both the input's value attribute and the table cell. The hash below
    // takes the raw keyword instead; otherwise a keyword with "&" would be priced as a different
    // text.
    const QString kw = SimHtml::escape(keyword);
    QString body = QStringLiteral(
                       "<h2>关键词工具</h2>\n<form id=\"wordform\" action=\"/material/wordSearchAction.do\" method=\"get\">"
                       "<input type=\"text\" name=\"WordInput\" id=\"WordInput\" value=\"")
                   + kw
                   + QStringLiteral("\" maxlength=\"100\"> <button type=\"submit\" name=\"WordSearchBtn\" "
                                    "id=\"WordSearchBtn\">查询</button></form>\n");
    // Without a keyword, as on the first visit, the page is just the form, and the absence of
    // priceTable tells that nothing was asked.
    if (!keyword.isEmpty()) {
        const Prices p = pricesOf(keyword);
        body += QStringLiteral("<table id=\"priceTable\" class=\"list\">\n<tr><th>关键词</th><th>日均搜索量</th>"
                               "<th>左侧首位出价</th><th>左侧前三出价</th><th>右侧出价</th></tr>\n<tr><td class=\"word\">")
                + kw + QStringLiteral("</td><td>") + QString::number(p.dailySearches) + QStringLiteral("</td><td>")
                + yuan(p.first) + QStringLiteral("</td><td>") + yuan(p.topThree) + QStringLiteral("</td><td>")
                + yuan(p.right) + QStringLiteral("</td></tr>\n</table>");
    }
    return frame(QStringLiteral("关键词工具"), account, body);
}

// The submit handler builds the address itself and returns false, which stops the browser from
// also submitting the form. The "&amp;" in the attribute turns back into "&" before the script
// runs. The userid is included because the preview route demands the account's own, and each area
// option has a positive number, as that route also requires.
QString ConsolePages::adPreviewHome(const SimAccount &account)
{
    // The preview address carries the keyword as UTF-8 with "+" meaning a
    // plus, so the script encodes it instead of letting the form do it.
    return frame(QStringLiteral("推广实况"), account,
                 QStringLiteral("<h2>推广实况</h2>\n<form id=\"previewform\" onsubmit=\"location.href = "
                                "'/fc-mc/spread/preview.do?userid=")
                     + SimHtml::escape(account.userId)
                     + QStringLiteral("&amp;vcode=&amp;keyword=' + encodeURIComponent(this.keyword.value) + '&amp;area=' "
                                      "+ this.area.value; return false;\">关键词 <input type=\"text\" name=\"keyword\" "
                                      "id=\"keyword\"> 地区 <select name=\"area\" id=\"area\"><option value=\"1\">北京"
                                      "</option><option value=\"2\">上海</option><option value=\"3\">天津</option>"
                                      "<option value=\"4\">广东</option></select> <button type=\"submit\">查看实况"
                                      "</button></form>"));
}

QString ConsolePages::report(const SimAccount &account)
{
    // The two rows are constant; the account changes only the frame around them.
    return frame(QStringLiteral("数据报告"), account,
                 QStringLiteral("<h2>数据报告</h2>\n<table id=\"report\" class=\"list\">\n"
                                "<tr><th>日期</th><th>展现</th><th>点击</th><th>消费(元)</th></tr>\n"
                                "<tr><td>2013-06-01</td><td>1520</td><td>38</td><td>41.20</td></tr>\n"
                                "<tr><td>2013-06-02</td><td>1384</td><td>29</td><td>33.75</td></tr>\n</table>"));
}

QString ConsolePages::tool(const SimAccount &account)
{
    // The heading's id toolcenter sets this page apart from the others, which share the same frame
    // and tool link.
    return frame(QStringLiteral("工具中心"), account,
                 QStringLiteral("<h2 id=\"toolcenter\">工具中心</h2>\n<ul>\n"
                                "<li><a href=\"/material/wordSearchAction.do\">关键词工具</a></li>\n"
                                "<li><a href=\"/fc-mc/spread/AdPreview.do\">推广实况</a></li>\n</ul>"));
}
