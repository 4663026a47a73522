/*
 * Turns stored entries and runs into series a chart can draw, with no database or widget involved.
 * Both builders walk their list once, take the index as x and pass the start times to
 * RunTimeLabels, so labels[x] belongs to the same run as the values at x. Nothing is sorted here:
 * callers pass the lists oldest first.
 */
#include "HistoryTrend.h"

#include <QSet>

#include <algorithm>

namespace {

// Adds the point to the block's line, starting a new segment after a gap.
void extend(QList<QList<QPointF>> &segments, bool &open, double x, const BlockHit &hit, bool shown)
{
    if (!shown) {
        open = false;
        return;
    }
    // Positions 3, 4, not shown, 2 give two segments: (0,3),(1,4) and (3,2).
    if (!open || segments.isEmpty())
        segments.append(QList<QPointF>());
    segments.last().append(QPointF(x, hit.position));
    open = true;
}

} // namespace

QStringList RunTimeLabels(const QList<QDateTime> &times)
{
    bool oneDay = true;
    bool oneYear = true;
    // An empty list never reaches front(), as the body does not run.
    for (const QDateTime &t : times) {
        oneDay = oneDay && t.date() == times.front().date();
        oneYear = oneYear && t.date().year() == times.front().date().year();
    }
    const QString format = oneDay ? QStringLiteral("HH:mm:ss")
                                  : oneYear ? QStringLiteral("MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
    QStringList labels;
    QSet<QString> used;
    for (const QDateTime &t : times) {
        QString label = t.toString(format);
        // Two runs in the same minute (or second): numbered, as chart axes need distinct labels.
        for (int n = 2; used.contains(label); ++n)
            label = t.toString(format) + QStringLiteral(" (%1)").arg(n);
        // The numbered form is recorded too, so a third equal time gets (3).
        used.insert(label);
        labels << label;
    }
    return labels;
}

KeywordTrend BuildKeywordTrend(const QList<HistoryEntry> &history)
{
    KeywordTrend trend;
    QList<QDateTime> times;
    bool promotedOpen = false, linkOpen = false, rightOpen = false;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const HistoryEntry &e = history[i];
        const double x = double(i);
        times << e.runStarted;
        if (e.failed)
            trend.failures << x;
        // Position 0 means not shown; a failed check breaks all three lines.
        extend(trend.promoted, promotedOpen, x, e.promoted, !e.failed && e.promoted.position > 0);
        extend(trend.link, linkOpen, x, e.link, !e.failed && e.link.position > 0);
        extend(trend.right, rightOpen, x, e.right, !e.failed && e.right.position > 0);
        // The casts give std::max one type, as positions are short.
        if (!e.failed)
            trend.maxPosition = std::max({trend.maxPosition, int(e.promoted.position), int(e.link.position),
                                          int(e.right.position)});
    }
    trend.labels = RunTimeLabels(times);
    return trend;
}

ShareTrend BuildShareTrend(const QList<HistoryRun> &runs)
{
    ShareTrend trend;
    QList<QDateTime> times;
    // Each run appends to every list, zeros included, keeping their indexes aligned.
    for (const HistoryRun &run : runs) {
        times << run.started;
        trend.promoted << run.promoted;
        trend.link << run.link;
        trend.right << run.right;
        trend.none << run.none;
        trend.failed << run.failed;
    }
    trend.labels = RunTimeLabels(times);
    return trend;
}
