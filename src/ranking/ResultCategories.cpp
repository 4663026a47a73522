/*
 * Formats a run's counts as the Chinese statistics text, with the single lines and the closing
 * total going through one percentage routine.
 */
#include "ResultCategories.h"

QString Percent(qsizetype x, qsizetype n)
{
    if (n == 0)
        return QStringLiteral("0");
    return QString::number(double(x) / double(n) * 100.0, 'g', 15);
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
    // The left share is divided once from a + b, not added up from two rounded shares: 1 and 1 of
    // 3 give 66.6666666666667.
    return text + QStringLiteral("总计:左侧") + Percent(a + b, n) + QStringLiteral("% 右侧") + Percent(r, n)
           + QStringLiteral("% 未检测到") + Percent(z, n) + QStringLiteral("%");
}

