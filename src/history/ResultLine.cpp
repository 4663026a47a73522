#include "ResultLine.h"

#include "common/TextHelpers.h"

namespace {

const QString kPromotedHit = QStringLiteral("推广:");
const QString kLinkHit = QStringLiteral("链接:");
const QString kRightHit = QStringLiteral("右侧:");

} // namespace

bool IsRightSideResult(const QString &result)
{
    return result.contains(kRightHit);
}

QList<ResultView> ClassifyResultLine(const QString &result)
{
    QList<ResultView> views;
    if (result.contains(kPromotedHit))
        views << ViewPromoted;
    if (result.contains(kLinkHit))
        views << ViewLink;
    if (IsRightSideResult(result)) {
        // The counts of the other blocks, as the line reports them.
        const int promoted = ExtractBetween(result, QStringLiteral("推广"), QStringLiteral("条 链接"), QString()).toInt();
        const int links = ExtractBetween(result, QStringLiteral("链接"), QStringLiteral("条"), QString()).toInt();
        if (promoted > 0)
            views << ViewRightWithPromoted;
        if (links > 0)
            views << ViewRightWithLink;
        if (promoted == 0 && links == 0)
            views << ViewRight;
    }
    if (views.isEmpty())
        views << ViewNone;
    return views;
}

QString TimedOutResultLine()
{
    return QStringLiteral("查询超时");
}

QString AdBlockLabel(short block)
{
    switch (block) {
    case BlockHit::Promoted:
        return QStringLiteral("推广");
    case BlockHit::Link:
        return QStringLiteral("链接");
    case BlockHit::Right:
        return QStringLiteral("右侧");
    }
    return QString();
}

short ResultLineBlock(const QString &line)
{
    if (line.startsWith(kPromotedHit))
        return BlockHit::Promoted;
    if (line.startsWith(kLinkHit))
        return BlockHit::Link;
    if (line.startsWith(kRightHit))
        return BlockHit::Right;
    return 0;
}

QString AdAddressOf(const QString &entryHtml)
{
    return entryHtml; // TODO(competitors): the rule above
}

QString AdSiteOf(const QString &address)
{
    QString site = address.left(address.indexOf(QLatin1Char('/'))).toLower();
    if (site.startsWith(QLatin1String("www.")))
        site.remove(0, 4);
    return site;
}
