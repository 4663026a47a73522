/*
 * Assembles the login page from top to bottom in one string: head and style, title bar, an
 * optional error line, the form, then the footer. Only the error and the picture's address vary,
 * and both are escaped on the way in; everything else is fixed text. The function keeps no state,
 * so equal arguments give equal pages.
 */
#include "LoginPage.h"

#include "SimHtml.h"

namespace {

// The picture code field needs !important: "#box input" outranks a lone id selector, so the field
// would otherwise stay 200px wide.
const char *const kStyle = R"(<style>
body { margin: 0; font: 14px arial, "Microsoft YaHei", sans-serif; color: #333; background: #eef3fa; }
#top { background: #1f5fa8; color: #fff; padding: 12px 24px; font-size: 20px; }
#box { width: 360px; margin: 60px auto; padding: 24px 32px; background: #fff; border: 1px solid #c9d7ea; }
#box h1 { margin: 0 0 16px; font-size: 18px; }
#box p { margin: 12px 0; }
#box label { display: inline-block; width: 64px; }
#box input { width: 200px; height: 24px; padding: 1px 4px; border: 1px solid #a9b8cc; }
#entered_imagecode { width: 80px !important; }
#imagecode { vertical-align: middle; cursor: pointer; border: 1px solid #ddd; }
#E { margin: 0 0 12px; padding: 6px 10px; color: #c00; background: #fff2f2; border: 1px solid #f5c2c2; }
#loginform a { display: inline-block; margin-left: 68px; padding: 6px 36px; color: #fff; background: #3385ff; text-decoration: none; }
#foot { text-align: center; color: #999; font-size: 12px; }
</style>)";

} // namespace

QString LoginPage::html(const QString &error, const QString &pictureAddress)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>推广客户登录_模拟推广平台</title>\n");
    out += QString::fromUtf8(kStyle);
    out += QStringLiteral("\n</head>\n<body>\n<div id=\"top\">模拟推广平台</div>\n<div id=\"box\">\n<h1>推广客户登录</h1>\n");
    if (!error.isEmpty()) {
        // Escaped once for two places, the quoted title attribute and the element's text, so both
        // carry the same words.
        const QString e = SimHtml::escape(error);
        out += QStringLiteral("<div id=\"E\" title=\"") + e + QStringLiteral("\">") + e + QStringLiteral("</div>\n");
    }
    // The last paragraph is left open after a blank; the picture appended next sits beside its
    // input and closes it.
    out += QStringLiteral(
        "<form id=\"loginform\" name=\"loginform\" action=\"/login/submit\" method=\"post\">\n"
        "<p><label for=\"entered_login\">用户名</label><input type=\"text\" name=\"entered_login\" id=\"entered_login\" "
        "maxlength=\"40\" autocomplete=\"off\"></p>\n"
        "<p><label for=\"entered_password\">密码</label><input type=\"password\" name=\"entered_password\" "
        "id=\"entered_password\" maxlength=\"40\"></p>\n"
        "<p><label for=\"entered_imagecode\">验证码</label><input type=\"text\" name=\"entered_imagecode\" "
        "id=\"entered_imagecode\" maxlength=\"4\" autocomplete=\"off\"> ");
    // Hidden until it has loaded, so a half-loaded page shows no broken picture.
    out += QStringLiteral("<img id=\"imagecode\" src=\"") + SimHtml::escape(pictureAddress)
           + QStringLiteral("\" onload=\"this.style.visibility='visible'\" style=\"visibility: hidden\" width=\"80\" "
                            "height=\"30\" alt=\"验证码\" title=\"看不清,换一张\" onclick=\"location.href='/'\"></p>\n");
    // The link submits by script, and "return false" keeps the browser from following "#". A link
    // is no form control, so the post carries just the three inputs.
    out += QStringLiteral(
        "<p><a name=\"Submit\" href=\"#\" "
        "onclick=\"document.getElementById('loginform').submit(); return false;\">登录</a></p>\n"
        "</form>\n</div>\n<div id=\"foot\">©2013 模拟推广平台 Vantrel 测试平台</div>\n</body>\n</html>\n");
    return out;
}
