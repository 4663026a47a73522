/*
 * Turns one keyword's runs and one site's placings into line segments for a chart. Placings are
 * joined to runs by run id, and a run's index in `yours` is the x for both sides, so the two sets
 * of lines can share an axis.
 */
#include "SiteTrend.h"

#include "history/HistoryTrend.h"

#include <QHash>

#include <algorithm>

namespace {

// Adds the point to a block's line, a new segment after a gap.
void extend(QList<QList<QPointF>> &segments, double &lastX, double x, int position)
{
    if (position <= 0)
        return;
    // Positions 3, 0, 2 at x = 0, 1, 2 make two segments: at x = 2 lastX is still 0, so the 2
    // starts a new one.
    if (segments.isEmpty() || lastX != x - 1)
        segments.append(QList<QPointF>());
    segments.last().append(QPointF(x, position));
    lastX = x;
}

} // namespace

SiteTrend BuildSiteTrend(const QList<HistoryEntry> &yours, const QList<SitePlacing> &site)
{
    SiteTrend trend;
    QHash<qint64, const SitePlacing *> placingOf;
    for (const SitePlacing &p : site)
        placingOf.insert(p.runId, &p);

    QList<QDateTime> times;
    // -2 is never x - 1, as x starts at 0.
    double yoursLast[3] = {-2, -2, -2};
    double siteLast[3] = {-2, -2, -2};
    for (qsizetype i = 0; i < yours.size(); ++i) {
        const HistoryEntry &e = yours[i];
        const double x = double(i);
        times << e.runStarted;
        if (e.failed) {
            trend.failures << x;
            continue;
        }
        const int mine[3] = {e.promoted.position, e.link.position, e.right.position};
        const SitePlacing *theirs = placingOf.value(e.runId);
        for (int b = 0; b < 3; ++b) {
            extend(trend.yours[b], yoursLast[b], x, mine[b]);
            trend.maxPosition = std::max(trend.maxPosition, mine[b]);
            if (theirs) {
                extend(trend.site[b], siteLast[b], x, theirs->position[b]);
                trend.maxPosition = std::max(trend.maxPosition, int(theirs->position[b]));
            }
        }
    }
    trend.labels = RunTimeLabels(times);
    return trend;
}
