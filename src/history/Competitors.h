#pragma once

#include "HistoryExport.h"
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
//
// Your own site is the site (AdSiteOf) of the display address the run
// checked; an entry marked yours is never a competitor's, whatever its site
// (a page entry "www.me.com.cn/x" holds the checked "www.me.com": the line
// counts it as yours, so does this table). Entries without a site (left
// empty) count for nobody. A site counts once per keyword in `keywords`,
// `above` and `first`; its mean positions count each of its entries.
// The entries are of one run, so of one display address and region: a
// table never mixes rows of different ones.
QList<CompetitorSite> CompetitorTable(const QList<HistoryEntry> &entries, const QString &displayAddress);

// `vantrel competitors`: one run's competitors, or one keyword's ads in it.
struct CompetitorQuery {
    qint64 run = 0;
    QString keyword; // empty: the run's competitor table
    bool csv = false;
};

// With a keyword: its ads in the run, blocks in the order 推广, 链接, 右侧,
// each in page order, "block TAB position TAB address", a fourth field "*" on
// your own entries (the run's first check of a keyword it holds twice).
// Without: the run's competitor table, "site TAB keywords TAB above TAB
// first". With csv, the same as CSV by the history's rules (the table with
// the mean positions too). NotFound, printing nothing, for an unknown run or
// a keyword the run did not check.
HistoryAnswer AnswerCompetitorQuery(const QString &historyFile, const CompetitorQuery &query);
