/*
 * Answers the publisher site's paths with fixed pages and builds its version document. page()
 * picks a title and body by path and hands them to frame(), which adds the shared head, style and
 * navigation. versionDocument() stands apart: it returns encoded bytes, while the pages stay
 * Unicode strings that declare UTF-8.
 */
#include "PublisherPages.h"

#include "ToolSitePages.h"
#include "common/Gb18030.h"

namespace {

// Puts all three arguments in unescaped, so callers pass finished HTML. The id marks the content
// element: "help" gives <div id="help" class="main">. The navigation links spell out "/publisher"
// themselves, so a change to Mount must be made here too.
QString frame(const QString &id, const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
           + QStringLiteral("</title>\n<style>\nbody { margin: 0; font: 13px arial, \"Microsoft YaHei\", sans-serif; color: #333; }\n"
                            "#top { background: #1f5fa8; color: #fff; padding: 10px 16px; font-size: 18px; }\n"
                            "#nav a { margin-right: 12px; }\n#nav, #main { padding: 8px 16px; }\n"
                            "</style>\n</head>\n<body>\n<div id=\"top\">Vantrel 竞价排名助手</div>\n"
                            "<div id=\"nav\"><a href=\"/publisher/\">首页</a><a href=\"/publisher/tool/\">在线工具</a>"
                            "<a href=\"/publisher/help.asp\">使用帮助</a><a href=\"/publisher/download.asp\">软件下载</a>"
                            "<a href=\"/publisher/wish\">意见建议</a></div>\n<div id=\"")
           + id + QStringLiteral("\" class=\"main\">\n") + body + QStringLiteral("\n</div>\n</body>\n</html>\n");
}

} // namespace

// Paths come without the mount and must match exactly, case included: "/tool/" has a page, "/tool"
// gets the empty string.
QString PublisherPages::page(const QString &path)
{
    // The version in this text is fixed and does not follow the one given to versionDocument().
    if (path == QLatin1String("/")) {
        return frame(QStringLiteral("home"), QStringLiteral("Vantrel 官方网站"),
                     QStringLiteral("<h1>Vantrel 官方网站</h1>\n<p>批量查询关键词的推广排名,读取推广计划与关键词,"
                                    "一键查看出价与实时推广预览。</p>\n<p>当前版本 V1.3,<a href=\"/publisher/download.asp\">立即下载</a>。</p>"));
    }
    if (path == QLatin1String("/ad.asp")) {
        return frame(QStringLiteral("ad"), QStringLiteral("Vantrel 广告"),
                     QStringLiteral("<p class=\"ad\">Vantrel 专业版:排名监控、自动调价,<a href=\"/publisher/download.asp\">了解详情</a></p>"));
    }
    if (path == QLatin1String("/default.asp")) {
        return frame(QStringLiteral("news"), QStringLiteral("Vantrel 动态"),
                     QStringLiteral("<ul>\n<li>V1.3 发布:支持按地区查询排名</li>\n<li>推广助手使用技巧</li>\n</ul>"));
    }
    // The one body with a part built elsewhere: the quick form, asked for with an empty string.
    // The sample link leaves the mount for the search page at "/s", its keyword percent-encoded.
    if (path == QLatin1String("/tool/")) {
        return frame(QStringLiteral("tool"), QStringLiteral("Vantrel 在线工具"),
                     ToolSitePages::publisherQuickForm(QString())
                         + QStringLiteral("\n<ul>\n<li><a href=\"/s?wd=%E9%B2%9C%E8%8A%B1\">排名查询示例</a></li>\n"
                                          "<li>关键词密度分析</li>\n</ul>"));
    }
    if (path == QLatin1String("/wish")) {
        return frame(QStringLiteral("wish"), QStringLiteral("Vantrel 意见建议"),
                     QStringLiteral("<p>欢迎提出您的意见和建议,我们会在新版本中改进。</p>"));
    }
    if (path == QLatin1String("/help.asp")) {
        return frame(QStringLiteral("help"), QStringLiteral("Vantrel 使用帮助"),
                     QStringLiteral("<h2>使用帮助</h2>\n<ol>\n<li>登录推广帐户</li>\n<li>加载推广计划</li>\n"
                                    "<li>输入关键词并查询排名</li>\n</ol>"));
    }
    // The setup link leads back to this same page.
    if (path == QLatin1String("/download.asp")) {
        return frame(QStringLiteral("download"), QStringLiteral("Vantrel 软件下载"),
                     QStringLiteral("<p>最新版本:<a id=\"setup\" href=\"/publisher/download.asp\">Vantrel 安装程序</a></p>"));
    }
    return {};
}

// The version goes in as given: "1.4" yields the bytes "softver 1.4", and an empty one leaves
// "softver " with its trailing blank.
QByteArray PublisherPages::versionDocument(const QString &latestVersion)
{
    return Gb18030::encode(QStringLiteral("softver ") + latestVersion);
}
