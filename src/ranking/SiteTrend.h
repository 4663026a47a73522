#pragma once

#include "history/RankingHistory.h"

#include <QList>
#include <QPointF>
#include <QStringList>

// A competitor site beside you on one keyword, over the runs that checked it
// for one display address in one region: x is the run's place in time order
// (0, 1, 2, ...), labelled by labels[x]; y the position in a block (1 is the
// best). Each block is indexed 0 推广, 1 链接, 2 右侧; a line breaks where
// its owner was not shown in that block or the check failed.
struct SiteTrend {
    QStringList labels;
    QList<QList<QPointF>> yours[3];
    QList<QList<QPointF>> site[3];
    QList<double> failures; // x of the runs whose check failed
    int maxPosition = 0;    // the lowest place drawn, 0 when nothing is

    // Whether the site, or you, shows in `block` in any run.
    bool siteShowsIn(int block) const { return !site[block].isEmpty(); }
    bool yoursShowIn(int block) const { return !yours[block].isEmpty(); }
};

// From your history of the keyword (RankingHistory::keywordHistory for the
// address and region, oldest first) and the site's placings in the same runs
// (RankingHistory::sitePlacings). A placing of a run not in your history is
// left out: the chart's runs are the keyword's.
SiteTrend BuildSiteTrend(const QList<HistoryEntry> &yours, const QList<SitePlacing> &site);
