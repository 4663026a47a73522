#include "SearchPage.h"

#include "SimHtml.h"

// What the program's markers expect of a results page
// ---------------------------------------------------
// The program reads document.body.innerHTML as the engine serialises it
// (lower-case tags, <tbody> added to tables, values double-quoted), rewrites it
// with LegacyMarkup (upper-case tags, simple values bare, void elements without
// end tags) and cuts text between fixed markers. So the markup below is exact:
// every blank and every nesting level counts, and tables are written without
// white space between their rows and cells.
//
// Promoted block: its header table ends with the promotion host, then
// "</font></a> </div></div><br></div><br></td></tr></table>" (one blank after
// </a>); the engine adds </tbody>, giving the region start
//   e.vantrel-sim.test</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>
// Each ad's address line:
//   <br><font color="#008000" size="-1">ADDRESS</font><font size="-1"> - <a class="m" ...
// -> <BR><FONT color=#008000 size=-1>ADDRESS</FONT><FONT size=-1> - <A class=m
// The region runs to the first " id=1 ", the first organic result:
//   <table class="result" id="1" cellpadding="0" cellspacing="0"> -> " id=1 "
//
// Link block (matched after upper-casing everything), after the promoted ads:
//   <font color="#666666">推广链接</font></a> </td></tr>   (heading row)
//   <font color="#008000" size="-1">ADDRESS</font></a> </td></tr>   (one row per ad)
// -> COLOR=#008000 SIZE=-1>ADDRESS</FONT></A> </TD></TR>; it also ends at " id=1 ".
// The link ads have no <br> right before their green <font>, so the promoted
// scan, whose region covers the link block too, does not take them as its own.
//
// Right-hand block, after the results in document order (so that neither
// left-hand region reaches into it, where the link scan's entry start would match):
//   <div id="ec_im_container"> ... one <div class="ec_im" ...> per ad ending
//   <font color="#008000" size="-1">ADDRESS</font></a></div> ... <br></div>
// The region ends at the first <BR></DIV>, so the container's closing <br></div>
// is the only one inside it. An empty block is left out altogether, as is the
// promoted header and the link heading, so an empty block counts 0.
//
// No element before the first result has id="1", and no id is ever "1" elsewhere.
// The click-counter image comes last in the body: a page that shows it has
// arrived whole.

namespace {

const char *const kStyle = R"(<style>
body { margin: 0; font: 13px arial, "Microsoft YaHei", sans-serif; color: #333; background: #fff; }
a { color: #2440b3; }
#head { padding: 14px 20px; background: #f5f6f7; border-bottom: 1px solid #e4e4e4; }
#head .logo { font-size: 22px; font-weight: bold; color: #3385ff; margin-right: 12px; vertical-align: middle; }
#kw { width: 420px; height: 26px; padding: 2px 6px; border: 1px solid #b8b8b8; vertical-align: middle; }
#su { height: 32px; padding: 0 16px; border: 0; background: #3385ff; color: #fff; vertical-align: middle; }
#wrapper { display: flex; align-items: flex-start; padding: 10px 20px; }
#content_left { width: 620px; }
#content_right { width: 300px; margin-left: 40px; border-left: 1px solid #eee; padding-left: 16px; }
#ec_pp_top, .ec_ll, .result { margin-bottom: 14px; }
.ec_pp, .ec_ll_ad { background: #f9f9f9; }
.ec_pp td, .ec_ll_ad { padding: 4px 6px; }
.ec_pp_src { color: #999; font-size: 12px; }
.ec_im { margin: 10px 0; }
.ec_im_head { color: #999; font-size: 12px; }
.result h3 { margin: 0 0 2px; font-size: 16px; font-weight: normal; }
.result .g { color: #008000; }
#page { margin: 10px 0 20px; font-size: 14px; }
#page a, #page strong { margin-right: 8px; }
#foot { padding: 12px 20px; color: #999; border-top: 1px solid #eee; font-size: 12px; }
</style>)";

const char *const kOrganicSites[] = {"baike.zhishi-sim.com/item", "zhidao.wenda-sim.com/question",
                                     "www.xinwen-sim.com/news",   "tieba.luntan-sim.com/p",
                                     "www.wenku-sim.com/view",    "www.pingjia-sim.com/review",
                                     "jingyan.jiqiao-sim.com/article", "www.zixun-sim.com/info"};
const char *const kOrganicForms[] = {"%1_百科", "%1 的最新相关信息", "关于%1 - 问答",
                                     "%1 哪家好? - 讨论区", "%1 入门指南 - 文库", "%1 用户评价",
                                     "%1 经验分享", "%1 资讯 - 每日更新"};

// The search box builds its own address: a form would send blanks as "+",
// which the results page reads as a plus like the program writes it.
QString searchBox(const QString &escapedKeyword)
{
    return QStringLiteral(
               "<div id=\"head\"><form id=\"form\" action=\"/s\" method=\"get\" "
               "onsubmit=\"location.href = '/s?wd=' + encodeURIComponent(this.wd.value); return false;\">"
               "<span class=\"logo\">模拟搜索</span><input type=\"text\" name=\"wd\" id=\"kw\" value=\"")
           + escapedKeyword
           + QStringLiteral("\" maxlength=\"100\"> <input type=\"submit\" id=\"su\" value=\"搜索一下\"></form></div>\n");
}

} // namespace

QString SearchPage::homePage()
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>模拟搜索</title>\n")
           + QString::fromUtf8(kStyle) + QStringLiteral("\n</head>\n<body>\n") + searchBox(QString())
           + QStringLiteral("<div id=\"foot\">©2013 模拟搜索 Vantrel 测试平台 <a href=\"/publisher/\">官方网站</a></div>\n"
                            "</body>\n</html>\n");
}

SearchPage::SearchPage(const QString &keyword, const SimAdBlocks &ads, const QString &baseUrl)
    : m_keyword(keyword), m_ads(ads), m_baseUrl(baseUrl)
{
}

QString SearchPage::leading() const
{
    const QString kw = SimHtml::escape(m_keyword);
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out += kw + QStringLiteral("_模拟搜索</title>\n");
    out += QString::fromUtf8(kStyle);
    out += QStringLiteral("\n</head>\n<body>\n");
    out += searchBox(kw);
    out += QStringLiteral("<div id=\"wrapper\">\n<div id=\"content_left\">\n");
    out += promotedBlock();
    out += linkBlock();
    out += organicResults();
    out += QStringLiteral("</div>\n<div id=\"content_right\">\n");
    out += rightBlock();
    out += QStringLiteral("<div class=\"related\"><h4>相关搜索</h4><a href=\"/s?wd=")
           + SimHtml::encodeComponent(m_keyword + QStringLiteral(" 价格")) + QStringLiteral("\">") + kw
           + QStringLiteral(" 价格</a><br><a href=\"/s?wd=")
           + SimHtml::encodeComponent(m_keyword + QStringLiteral(" 排名")) + QStringLiteral("\">") + kw
           + QStringLiteral(" 排名</a></div>\n");
    out += QStringLiteral("</div>\n</div>\n");
    out += QStringLiteral("<div id=\"foot\">©2013 模拟搜索 Vantrel 测试平台 <a href=\"/publisher/\">官方网站</a></div>\n");
    return out;
}

QString SearchPage::trailing(bool withCounter) const
{
    QString out;
    if (withCounter) {
        out += QStringLiteral("<img src=\"") + m_baseUrl + QStringLiteral("/c.gif?t=")
               + QString::number(SimCatalog::keywordHash(m_keyword) % 10000000000ULL)
               + QStringLiteral("&amp;q=") + SimHtml::encodeComponent(m_keyword)
               + QStringLiteral("\" width=\"1\" height=\"1\" alt=\"\">\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

QString SearchPage::landingPage(const QString &displayAddress)
{
    const QString a = SimHtml::escape(displayAddress);
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
           + a + QStringLiteral("</title>\n</head>\n<body>\n<h1 id=\"site\">") + a
           + QStringLiteral("</h1>\n<p>模拟的推广落地页。</p>\n</body>\n</html>\n");
}

QString SearchPage::adHref(const SimAd &ad) const
{
    return QStringLiteral("/landing?wd=") + SimHtml::encodeComponent(m_keyword) + QStringLiteral("&amp;to=")
           + SimHtml::encodeComponent(ad.display);
}

QString SearchPage::promotedBlock() const
{
    if (m_ads.promoted.isEmpty())
        return {};
    const QString host = SimCatalog::promoSiteHost();
    const QString hostHref = QStringLiteral("/landing?to=") + host;
    QString out;
    out += QStringLiteral("<div id=\"ec_pp_top\">");
    out += QStringLiteral("<table class=\"ec_pp_head\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td>"
                          "<div class=\"ec_pp_bar\"><div class=\"ec_pp_line\"><div class=\"ec_pp_src\">以下为推广信息 "
                          "<a href=\"")
           + hostHref + QStringLiteral("\" target=\"_blank\"><font color=\"#999999\">") + host
           + QStringLiteral("</font></a> </div></div><br></div><br></td></tr></table>\n");
    int n = 0;
    for (const SimAd &ad : m_ads.promoted) {
        ++n;
        out += QStringLiteral("<table class=\"ec_pp\" id=\"ec_pp_") + QString::number(n)
               + QStringLiteral("\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td class=\"f\">"
                                "<a href=\"")
               + adHref(ad) + QStringLiteral("\" target=\"_blank\"><font size=\"3\">") + SimHtml::escape(ad.title)
               + QStringLiteral("</font></a><br><font size=\"-1\">") + SimHtml::escape(m_keyword)
               + QStringLiteral(" 专业服务,品质保证,欢迎来电咨询。</font>"
                                "<br><font color=\"#008000\" size=\"-1\">")
               + SimHtml::escape(ad.display)
               + QStringLiteral("</font><font size=\"-1\"> - <a class=\"m\" href=\"") + hostHref
               + QStringLiteral("\" target=\"_blank\">推广</a></font></td></tr></table>\n");
    }
    out += QStringLiteral("</div>\n");
    return out;
}

QString SearchPage::linkBlock() const
{
    if (m_ads.link.isEmpty())
        return {};
    QString out;
    out += QStringLiteral("<table class=\"ec_ll\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"
                          "<tr><td class=\"ec_ll_head\"><a href=\"/landing?to=")
           + SimCatalog::promoSiteHost()
           + QStringLiteral("\" target=\"_blank\"><font color=\"#666666\">推广链接</font></a> </td></tr>");
    int n = 0;
    for (const SimAd &ad : m_ads.link) {
        ++n;
        const QString href = adHref(ad);
        out += QStringLiteral("<tr><td class=\"ec_ll_ad\" id=\"ec_ll_") + QString::number(n)
               + QStringLiteral("\"><a href=\"") + href + QStringLiteral("\" target=\"_blank\"><font size=\"3\">")
               + SimHtml::escape(ad.title) + QStringLiteral("</font></a><br><font size=\"-1\">")
               + SimHtml::escape(m_keyword) + QStringLiteral(" 相关推荐,点击了解详情。</font><br><a href=\"") + href
               + QStringLiteral("\" target=\"_blank\"><font color=\"#008000\" size=\"-1\">") + SimHtml::escape(ad.display)
               + QStringLiteral("</font></a> </td></tr>");
    }
    out += QStringLiteral("</table>\n");
    return out;
}

QString SearchPage::rightBlock() const
{
    if (m_ads.right.isEmpty())
        return {};
    QString out;
    out += QStringLiteral("<div id=\"ec_im_container\"><div class=\"ec_im_head\">推广信息</div>");
    int n = 0;
    for (const SimAd &ad : m_ads.right) {
        ++n;
        const QString href = adHref(ad);
        out += QStringLiteral("\n<div class=\"ec_im\" id=\"ec_im_") + QString::number(n) + QStringLiteral("\"><a href=\"")
               + href + QStringLiteral("\" target=\"_blank\"><font size=\"3\">") + SimHtml::escape(ad.title)
               + QStringLiteral("</font></a><br><font size=\"-1\">") + SimHtml::escape(m_keyword)
               + QStringLiteral(" 优惠进行中</font><br><a href=\"") + href
               + QStringLiteral("\" target=\"_blank\"><font color=\"#008000\" size=\"-1\">")
               + SimHtml::escape(ad.display) + QStringLiteral("</font></a></div>");
    }
    out += QStringLiteral("\n<br></div>\n");
    return out;
}

QString SearchPage::organicResults() const
{
    const quint64 h = SimCatalog::keywordHash(m_keyword);
    const int count = 6 + int(h % 5);
    const QString kw = SimHtml::escape(m_keyword);
    constexpr int siteCount = sizeof(kOrganicSites) / sizeof(kOrganicSites[0]);
    QString out;
    for (int i = 1; i <= count; ++i) {
        const int pick = int((h % siteCount + quint64(i) * 3) % siteCount); // no repeats in the first eight
        const QString site = QString::fromUtf8(kOrganicSites[pick]) + QLatin1Char('/')
                             + QString::number(1000 + (h >> (i * 5)) % 9000);
        out += QStringLiteral("<table class=\"result\" id=\"") + QString::number(i)
               + QStringLiteral("\" cellpadding=\"0\" cellspacing=\"0\"><tr><td class=\"f\"><h3 class=\"t\"><a href=\"/landing?to=")
               + SimHtml::encodeComponent(site) + QStringLiteral("\" target=\"_blank\">")
               + QString::fromUtf8(kOrganicForms[pick]).arg(kw)
               + QStringLiteral("</a></h3><font size=\"-1\">") + kw
               + QStringLiteral(" 的详细介绍、常见问题与用户讨论,内容持续更新。<br><span class=\"g\">") + site
               + QStringLiteral(" 2013-05-") + QString::number(10 + i) + QStringLiteral("</span></font></td></tr></table>\n");
    }
    out += QStringLiteral("<p id=\"page\"><strong>1</strong>");
    for (int p = 2; p <= 5; ++p) {
        out += QStringLiteral("<a href=\"/s?wd=") + SimHtml::encodeComponent(m_keyword) + QStringLiteral("&amp;pn=")
               + QString::number((p - 1) * 10) + QStringLiteral("\">") + QString::number(p) + QStringLiteral("</a>");
    }
    out += QStringLiteral("<a href=\"/s?wd=") + SimHtml::encodeComponent(m_keyword)
           + QStringLiteral("&amp;pn=10\">下一页&gt;</a></p>\n");
    return out;
}
