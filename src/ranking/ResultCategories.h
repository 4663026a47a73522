#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The views of the filter options: 0 is the full list, 1 to 6 the categories
// a result line is filed into.
enum ResultView {
    ViewAll = 0,
    ViewPromoted = 1,          // "推广"
    ViewLink = 2,              // "链接"
    ViewRight = 3,             // "右侧": right-hand only, no promoted or link ads on the page
    ViewNone = 4,              // "无": not found, or no result
    ViewRightWithPromoted = 5, // "右(有推广)"
    ViewRightWithLink = 6,     // "右(有链接)"
};

// The category views a result line goes into (5 and 6 may both apply).
QList<ResultView> ClassifyResultLine(const QString &result);

// Whether a result line reports a find in the right-hand block.
bool IsRightSideResult(const QString &result);

// x / n * 100 with up to 15 significant digits and no trailing zeros
// (1 of 3 gives 33.3333333333333, 1 of 2 gives 50); 0 when n is 0.
QString Percent(qsizetype x, qsizetype n);

// The statistics text for a list of result lines, one per keyword checked
// (RunResults counts them).
QString StatisticsForResults(const QStringList &results);

// The statistics text of a run: N keywords, A promoted finds, B link finds,
// R right-hand finds, Z not found, T checks that failed ("查询超时"). Six lines
// joined by CR LF; with T > 0 a line for the failed checks stands before the
// total, and they are not counted as not found: a dead network is not "my ads
// are gone".
QString BuildStatisticsText(qsizetype n, qsizetype a, qsizetype b, qsizetype r, qsizetype z, qsizetype t = 0);

// The result line of a keyword whose page did not load or was no results page in time.
QString TimedOutResultLine(); // "查询超时"
