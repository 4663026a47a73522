#pragma once

#include "Alert.h"
#include "HistoryExport.h"
#include "RankingHistory.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The rules that compare a keyword's row with its previous row of the same
// display address and region, and the alerts they raise.

// Which rules are on, and the one number a rule has.
struct AlertRules {
    bool drop = true;
    int dropBy = 2; // places fallen within one block that count as a drop
    bool leftPromoted = true;
    bool lost = true;
    bool failed = true;
    bool overtaken = true;
};

struct ScheduleOptions;
// The rules as the settings file keeps them.
AlertRules AlertRulesOf(const ScheduleOptions &options);

// The alerts of one keyword: `current` against `previous`, its row of the
// run before for the same display address and region (with their ads for
// `overtaken`). Rules in the order of Alert::Rule; for `overtaken` one alert per
// competitor site, in page order. A competitor is what the competitor table
// counts: an entry not marked yours, of a site other than that of
// `displayAddress`.
QList<Alert> EvaluateAlerts(const HistoryEntry &previous, const HistoryEntry &current, const QString &displayAddress,
                            const AlertRules &rules);

// The alerts of run `runId` of `history`, of the display address it checked:
// each keyword's first check in the run against its previous row
// (RankingHistory::previousEntries), keywords in the run's order; a keyword
// without a previous row raises none. Empty, with history.readFailed(), when
// the history could not be read.
QList<Alert> RunAlerts(const RankingHistory &history, qint64 runId, const QString &displayAddress,
                       const AlertRules &rules);

// One line for the log, the tray and the chat robot, in the user's words.
QString AlertText(const Alert &alert);

// One alert as `vantrel alerts` and `vantrel rank --alerts` print it:
// "keyword TAB rule TAB previous line TAB this line", the site as a fifth
// field for `overtaken`.
QString AlertFields(const Alert &alert);

// A run's alerts as one message for the chat robot: a first line naming the
// run (its start, display address and region), then one AlertText line each.
QString AlertsMessage(const QDateTime &runStarted, const QString &displayAddress, const QString &region,
                      const QList<Alert> &alerts);

// `vantrel alerts`: the alerts of run `run` (0: the newest run), one
// AlertFields line each, in the run's order. Found and empty for a run
// without alerts (or an empty history), NotFound for an unknown run.
HistoryAnswer AnswerAlertQuery(const QString &historyFile, qint64 run);
