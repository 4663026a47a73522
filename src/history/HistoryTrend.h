#pragma once

#include "RankingHistory.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QStringList>

// What the history window's charts draw, made without any chart: x is the
// run's place in time order (0, 1, 2, ...), labelled by labels[x].

// A keyword over the runs that checked it: one line per block, y the
// position (1 is the best). A line breaks where the keyword was not shown
// in that block or the check failed; failed checks are marked on their own.
struct KeywordTrend {
    QStringList labels;
    QList<QList<QPointF>> promoted; // segments of consecutive runs where it was shown
    QList<QList<QPointF>> link;
    QList<QList<QPointF>> right;
    QList<double> failures;         // x of the runs whose check failed
    int maxPosition = 0;            // the lowest place shown, 0 when never shown
};
KeywordTrend BuildKeywordTrend(const QList<HistoryEntry> &history);

// The runs of one keyword list over time: how many keywords fell into each
// category, per run.
struct ShareTrend {
    QStringList labels;
    QList<int> promoted, link, right, none, failed;
};
ShareTrend BuildShareTrend(const QList<HistoryRun> &runs);

// Labels for run times, as short as their spread allows (times of one day
// without the date) and never two alike.
QStringList RunTimeLabels(const QList<QDateTime> &times);
