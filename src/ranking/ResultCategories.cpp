#include "ResultCategories.h"

#include "RunResults.h"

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

QString TimedOutResultLine()
{
    return QStringLiteral("查询超时");
}

QString BuildStatisticsText(qsizetype n, qsizetype a, qsizetype b, qsizetype r, qsizetype z, qsizetype t)
{
    const auto line = [n](const QString &label, qsizetype x) {
        return label + QString::number(x) + QStringLiteral("个 占") + Percent(x, n) + QStringLiteral("%\r\n");
    };
    QString text = QStringLiteral("查看排名完成!共有关键词") + QString::number(n) + QStringLiteral("个,其中:\r\n")
                   + line(QStringLiteral("推广位:"), a) + line(QStringLiteral("链接位:"), b)
                   + line(QStringLiteral("右侧:"), r) + line(QStringLiteral("未检测到:"), z);
    if (t > 0)
        text += line(QStringLiteral("查询超时:"), t);
    return text + QStringLiteral("总计:左侧") + Percent(a + b, n) + QStringLiteral("% 右侧") + Percent(r, n)
           + QStringLiteral("% 未检测到") + Percent(z, n) + QStringLiteral("%");
}

QString StatisticsForResults(const QStringList &results)
{
    return RunResults::statisticsOf(results).text();
}
