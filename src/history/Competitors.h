#pragma once

#include "RankingHistory.h"

#include <QList>
#include <QString>

// One competitor site over the keywords of a run.
struct CompetitorSite {
    QString site;
    int keywords = 0; // keywords whose page shows the site in any block
    int above = 0;    // keywords where it has an entry above yours in the block your line names
    int first = 0;    // keywords where it holds position 1 of 推广
    // Its mean position in each block (推广, 链接, 右侧) over its entries
    // there; 0 where it never shows.
    double meanPosition[3] = {0, 0, 0};
};

// The competitor table of a run's entries (each with its ads) for the run's
// display address, your own site left out; sorted by keywords, then above
// (most first), then site.
QList<CompetitorSite> CompetitorTable(const QList<HistoryEntry> &entries, const QString &displayAddress);
