#pragma once

#include "KeywordCheck.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class BrowserPane;

// The ranking check without windows: panes, a keyword list, one display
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
    QStringList results;    // one per keyword checked, in the list's order
    QString statistics;     // as the statistics window shows it (CR LF line ends)
    qint64 totalMs = 0;
    qint64 settleMs = 0;    // summed over the panes
    qint64 loadMs = 0;      // summed over the panes
};

struct RankListCallbacks {
    // Before a keyword is checked: its 0-based index.
    std::function<void(qsizetype index)> starting;
    // After it: its index and what the check found. With several panes the
    // keywords end in any order.
    std::function<void(qsizetype index, const KeywordCheckResult &result)> checked;
};

// How long the public search site is given per navigation and pane: with
// several panes, at most as many keyword pages begin within this time as
// there are panes, so the site sees no more than that many users.
constexpr int kPoliteWindowMs = 800;

// Checks every keyword, each as the batch run does, spread over `panes` (at
// least one): a pane checks one keyword at a time and the next keyword of the
// list goes to the first pane that is free. Region "当前" (or a name without
// an area code) uses the public search page; another region the console
// preview, which needs the profile signed in (all panes share it).
RankListReport RankKeywordList(const QList<BrowserPane *> &panes, const QStringList &keywords,
                               const QString &displayAddress, const QString &region,
                               const RankListCallbacks &callbacks, const KeywordCheckBounds &bounds = {});
