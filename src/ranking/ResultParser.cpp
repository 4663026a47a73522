#include "ResultParser.h"

#include "common/TextHelpers.h"

#include <climits>

namespace {

const QString kPromotedTail = QStringLiteral("</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>");
const QString kRegionEnd = QStringLiteral(" id=1 ");
const QString kPromotedEntryStart = QStringLiteral("<BR><FONT color=#008000 size=-1>");
const QString kPromotedEntryEnd = QStringLiteral("</FONT><FONT size=-1> - <A class=m");
const QString kLinkRegionStart = QStringLiteral("<FONT COLOR=#666666>推广链接</FONT></A> </TD></TR>");
const QString kLinkEntryStart = QStringLiteral("COLOR=#008000 SIZE=-1>");
const QString kLinkEntryEnd = QStringLiteral("</FONT></A> </TD></TR>");
const QString kRightRegionStart = QStringLiteral("<DIV id=ec_im_container>");
const QString kRightRegionEnd = QStringLiteral("<BR></DIV>");
const QString kRightEntryStart = QStringLiteral("<FONT color=#008000 size=-1>");
const QString kRightEntryEnd = QStringLiteral("</FONT></A></DIV>");

BlockHit scan(BlockHit::Kind kind, const QString &text, const QString &regionStart, const QString &regionEnd,
              const QString &entryStart, const QString &entryEnd, const QString &displayAddress)
{
    BlockHit hit;
    hit.kind = kind;
    const QString region = ExtractBetween(text, regionStart, regionEnd, QString());
    const QStringList entries = ExtractPieces(region, entryStart, entryEnd);
    hit.count = short(qMin<qsizetype>(entries.size(), SHRT_MAX));
    for (qsizetype i = 0; i < entries.size() && i < SHRT_MAX; ++i) {
        if (entries[i].contains(displayAddress, Qt::CaseInsensitive)) {
            hit.position = short(i + 1);
            break;
        }
    }
    return hit;
}

QString number(short n)
{
    return QString::number(n);
}

} // namespace

QStringList ExtractPieces(const QString &text, const QString &startMarker, const QString &endMarker)
{
    QStringList pieces;
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return pieces;
    qsizetype p = 0;
    for (;;) {
        const qsizetype found = text.indexOf(startMarker, p);
        if (found < 0)
            break;
        const qsizetype s = found + startMarker.size();
        const qsizetype end = text.indexOf(endMarker, s);
        if (end < 0)
            break;
        // Empty pieces before the first non-empty one vanish in the joined text.
        if (end > s || !pieces.isEmpty())
            pieces << text.mid(s, end - s);
        p = end;
    }
    return pieces;
}

BlockHit ScanPromotedBlock(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers)
{
    return scan(BlockHit::Promoted, bodyHtml, markers.promoSiteHost + kPromotedTail, kRegionEnd, kPromotedEntryStart,
                kPromotedEntryEnd, displayAddress);
}

BlockHit ScanLinkBlock(const QString &bodyHtml, const QString &displayAddress)
{
    // This block is matched on the upper-cased page, markers included.
    const QString upper = bodyHtml.toUpper();
    static const QString regionStart = kLinkRegionStart.toUpper();
    static const QString regionEnd = kRegionEnd.toUpper();
    if (!upper.contains(regionStart))
        return BlockHit{BlockHit::Link, 0, 0};
    return scan(BlockHit::Link, upper, regionStart, regionEnd, kLinkEntryStart, kLinkEntryEnd, displayAddress);
}

BlockHit ScanRightBlock(const QString &bodyHtml, const QString &displayAddress)
{
    return scan(BlockHit::Right, bodyHtml, kRightRegionStart, kRightRegionEnd, kRightEntryStart, kRightEntryEnd,
                displayAddress);
}

QString ParseResultHtml(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers)
{
    if (!bodyHtml.contains(markers.clickCounterImage))
        return QString();

    const BlockHit a = ScanPromotedBlock(bodyHtml, displayAddress, markers);
    const BlockHit b = ScanLinkBlock(bodyHtml, displayAddress);
    const BlockHit c = ScanRightBlock(bodyHtml, displayAddress);

    const QString promoted = QStringLiteral("推广");
    const QString link = QStringLiteral("链接");
    const QString right = QStringLiteral("右侧");
    auto hitLine = [](const QString &label, const BlockHit &hit) {
        return label + QStringLiteral(":第") + number(hit.position) + QStringLiteral("名,共") + number(hit.count)
               + QStringLiteral("条 ");
    };
    auto countOf = [](const QString &label, const BlockHit &hit) {
        return label + number(hit.count) + QStringLiteral("条");
    };

    if (a.position > 0)
        return hitLine(promoted, a) + countOf(link, b) + QLatin1Char(' ') + countOf(right, c);
    if (b.position > 0)
        return hitLine(link, b) + countOf(promoted, a) + QLatin1Char(' ') + countOf(right, c);
    if (c.position > 0)
        return hitLine(right, c) + countOf(promoted, a) + QLatin1Char(' ') + countOf(link, b);
    return QStringLiteral("无 ") + countOf(promoted, a) + QLatin1Char(' ') + countOf(link, b) + QLatin1Char(' ')
           + countOf(right, c);
}
