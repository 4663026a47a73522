#pragma once

#include "Alert.h"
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

// The alerts of one keyword: `current` against `previous`, its row of the
// run before for the same display address and region (with their ads for
// `overtaken`). Rules in the order of Alert::Rule; for `overtaken` one alert per
// competitor site, in page order. A competitor is what the competitor table
// counts: an entry not marked yours, of a site other than that of
// `displayAddress`.
QList<Alert> EvaluateAlerts(const HistoryEntry &previous, const HistoryEntry &current, const QString &displayAddress,
                            const AlertRules &rules);

// One line for the log, the tray and the chat robot, in the user's words.
QString AlertText(const Alert &alert);
