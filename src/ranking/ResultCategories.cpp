#include "ResultCategories.h"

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

QString Percent(qsizetype x, qsizetype n)
{
    if (n == 0)
        return QStringLiteral("0");
    return QString::number(double(x) / double(n) * 100.0, 'g', 15);
}

QString BuildStatisticsText(qsizetype n, qsizetype a, qsizetype b, qsizetype r, qsizetype z)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("查看排名完成!共有关键词") + QString::number(n) + QStringLiteral("个,其中:") + crlf
           + QStringLiteral("推广位:") + QString::number(a) + QStringLiteral("个 占") + Percent(a, n) + QStringLiteral("%")
           + crlf + QStringLiteral("链接位:") + QString::number(b) + QStringLiteral("个 占") + Percent(b, n)
           + QStringLiteral("%") + crlf + QStringLiteral("右侧:") + QString::number(r) + QStringLiteral("个 占")
           + Percent(r, n) + QStringLiteral("%") + crlf + QStringLiteral("未检测到:") + QString::number(z)
           + QStringLiteral("个 占") + Percent(z, n) + QStringLiteral("%") + crlf + QStringLiteral("总计:左侧")
           + Percent(a + b, n) + QStringLiteral("% 右侧") + Percent(r, n) + QStringLiteral("% 未检测到") + Percent(z, n)
           + QStringLiteral("%");
}

QString StatisticsForResults(const QStringList &results)
{
    qsizetype a = 0, b = 0, r = 0, z = 0;
    for (const QString &result : results) {
        const QList<ResultView> views = ClassifyResultLine(result);
        a += views.contains(ViewPromoted);
        b += views.contains(ViewLink);
        r += IsRightSideResult(result);
        z += views.contains(ViewNone);
    }
    return BuildStatisticsText(results.size(), a, b, r, z);
}
