#pragma once

#include <QString>

// One alert: what a rule found when it compared a keyword's row with its
// previous row of the same display address and region. AlertRules.h raises
// them; the history keeps them.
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
