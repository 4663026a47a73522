/*
 * Cuts the advertisement entries out of a result page by plain text markers and words the ranking
 * line from them. legacyMarkers and sourceMarkers describe the same three blocks in two HTML
 * spellings; entries applies one block's markers to a page, and displays gives the matching list
 * from catalogue data to compare with. resultLine then searches the three entry lists for an
 * address.
 */
#include "BlockScan.h"

#include "common/TextHelpers.h"

namespace BlockScan {

PageMarkers legacyMarkers(const QString &baseUrl)
{
    const QString host = SimCatalog::promoSiteHost();
    PageMarkers m;
    m.promoted = {host + QStringLiteral("</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>"),
                  QStringLiteral(" id=1 "), QStringLiteral("<BR><FONT color=#008000 size=-1>"),
                  QStringLiteral("</FONT><FONT size=-1> - <A class=m"), false};
    // The entry start is in capitals while the rest may differ in case, so the last field is true
    // and entries() folds page and markers alike. The entries of this block therefore come back in
    // upper case.
    m.link = {QStringLiteral("<FONT color=#666666>推广链接</FONT></A> </TD></TR>"), QStringLiteral(" id=1 "),
              QStringLiteral("COLOR=#008000 SIZE=-1>"), QStringLiteral("</FONT></A> </TD></TR>"), true};
    m.right = {QStringLiteral("<DIV id=ec_im_container>"), QStringLiteral("<BR></DIV>"),
               QStringLiteral("<FONT color=#008000 size=-1>"), QStringLiteral("</FONT></A></DIV>"), false};
    m.counter = baseUrl + QStringLiteral("/c.gif");
    return m;
}

PageMarkers sourceMarkers(const QString &baseUrl)
{
    const QString host = SimCatalog::promoSiteHost();
    PageMarkers m;
    // No <tbody> in the source: the engine adds it.
    m.promoted = {host + QStringLiteral("</font></a> </div></div><br></div><br></td></tr></table>"),
                  QStringLiteral(" id=\"1\" "), QStringLiteral("<br><font color=\"#008000\" size=\"-1\">"),
                  QStringLiteral("</font><font size=\"-1\"> - <a class=\"m\""), false};
    m.link = {QStringLiteral("<font color=\"#666666\">推广链接</font></a> </td></tr>"), QStringLiteral(" id=\"1\" "),
              QStringLiteral("COLOR=\"#008000\" SIZE=\"-1\">"), QStringLiteral("</font></a> </td></tr>"), true};
    m.right = {QStringLiteral("<div id=\"ec_im_container\">"), QStringLiteral("<br></div>"),
               QStringLiteral("<font color=\"#008000\" size=\"-1\">"), QStringLiteral("</font></a></div>"), false};
    m.counter = baseUrl + QStringLiteral("/c.gif");
    return m;
}

QStringList entries(const QString &page, const Markers &markers)
{
    auto fold = [&markers](const QString &s) { return markers.upperCase ? s.toUpper() : s; };
    const QString text = fold(page);
    if (!text.contains(fold(markers.regionStart)))
        return {};
    const QString region = ExtractBetween(text, fold(markers.regionStart), fold(markers.regionEnd), QString());
    const QString joined = ExtractBetween(region, fold(markers.entryStart), fold(markers.entryEnd), QStringLiteral("\r\n"));
    // Splitting an empty string gives a list with one empty item, which would count as an entry,
    // so no match must return early.
    if (joined.isEmpty())
        return {};
    return joined.split(QStringLiteral("\r\n"));
}

QStringList displays(const QList<SimAd> &ads)
{
    QStringList out;
    for (const SimAd &ad : ads)
        out << ad.display;
    return out;
}

QString resultLine(const QStringList &promoted, const QStringList &link, const QStringList &right,
                   const QString &address)
{
    // Returns the 1-based place of the first entry containing the address in any letter case, or 0
    // for none, which the if statements below read as false.
    auto position = [&address](const QStringList &list) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].toUpper().contains(address.toUpper()))
                return i + 1;
        }
        return 0;
    };
    const QString a = QString::number(promoted.size()), b = QString::number(link.size()),
                  c = QString::number(right.size());
    // The blocks are tried in the order promoted, link, right, and the first hit decides the line,
    // even if the address is also in a later block. The block that was hit has its own count
    // first, then the other two.
    if (const int p = position(promoted))
        return QStringLiteral("推广:第%1名,共%2条 链接%3条 右侧%4条").arg(p).arg(a, b, c);
    if (const int p = position(link))
        return QStringLiteral("链接:第%1名,共%2条 推广%3条 右侧%4条").arg(p).arg(b, a, c);
    if (const int p = position(right))
        return QStringLiteral("右侧:第%1名,共%2条 推广%3条 链接%4条").arg(p).arg(c, a, b);
    return QStringLiteral("无 推广%1条 链接%2条 右侧%3条").arg(a, b, c);
}

} // namespace BlockScan
