#pragma once

#include "KeywordCheck.h"

#include <QString>
#include <QStringList>
#include <functional>

class BrowserPane;

// The ranking check without windows: one pane, a keyword list, one display
// address, for the command line.

// Whether the run may look for `address`: an empty one would match every ad,
// "www." is the box's unfilled text.
bool IsAcceptableDisplayAddress(const QString &address);

struct OnePageResult {
    bool webAddress = true; // false: `address` is no web address, nothing was loaded
    QString line;           // the result line; empty when no results page came within the bound
    QString loadError;      // why the page did not load, when it did not
};

// The result line of the page at `address`.
OnePageResult ParseOnePage(BrowserPane &pane, const QString &address, const QString &displayAddress,
                           int boundMs);

struct RankListReport {
    enum class Status { Done, NotSignedIn };
    Status status = Status::Done;
    QStringList results;    // one per keyword, in the list's order
    QString statistics;     // as the statistics window shows it (CR LF line ends)
    qint64 totalMs = 0;
    qint64 settleMs = 0;
    qint64 loadMs = 0;
};

struct RankListCallbacks {
    // Before a keyword is checked: its 0-based index.
    std::function<void(qsizetype index)> starting;
    // After it: its index and result line.
    std::function<void(qsizetype index, const QString &result)> checked;
};

// Checks every keyword in `pane`, each as the batch run does. Region "当前"
// (or a name without an area code) uses the public search page; another
// region the console preview, which needs the profile signed in.
RankListReport RankKeywordList(BrowserPane &pane, const QStringList &keywords, const QString &displayAddress,
                               const QString &region, const RankListCallbacks &callbacks,
                               const KeywordCheckBounds &bounds = {});
