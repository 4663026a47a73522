#pragma once

#include "RankingHistory.h"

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

struct Alert {
    // In the order the rules are listed and reported.
    enum Rule { Drop = 0, LeftPromoted = 1, Lost = 2, Failed = 3, Overtaken = 4 };

    Rule rule = Drop;
    QString keyword;
    int position = 0; // the keyword's place in its run's list
    QString previousLine;
    QString line;
    QString site; // overtaken: the competitor's site
    qint64 runId = 0;
    qint64 previousRunId = 0;

    bool operator==(const Alert &other) const
    {
        return rule == other.rule && keyword == other.keyword && position == other.position
               && previousLine == other.previousLine && line == other.line && site == other.site
               && runId == other.runId && previousRunId == other.previousRunId;
    }
};

// "drop", "left-promoted", "lost", "failed", "overtaken"
QString AlertRuleName(Alert::Rule rule);
// The rule of a name above; false when there is none.
bool AlertRuleFromName(const QString &name, Alert::Rule *rule);

// The alerts of one keyword: `current` against `previous`, its row of the
// run before for the same display address and region (with their ads for
// `overtaken`). Rules in the order above; for `overtaken` one alert per
// competitor site, in page order. A competitor is what the competitor table
// counts: an entry not marked yours, of a site other than that of
// `displayAddress`.
QList<Alert> EvaluateAlerts(const HistoryEntry &previous, const HistoryEntry &current, const QString &displayAddress,
                            const AlertRules &rules);

// One line for the log, the tray and the chat robot, in the user's words.
QString AlertText(const Alert &alert);
