#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One promotion unit: its keywords as the console's keyword column shows
// them, the match type included ("[机票]" exact, "\"机票\"" phrase, 机票 broad).
struct SimUnit {
    QString id;
    QString name;
    QStringList keywords;
};

struct SimPlan {
    QString id;
    QString name;
    QList<SimUnit> units;
};

// The promotion structure an account answers with.
class AccountData
{
public:
    enum class Set { Demo, Large, Empty };

    // The demo account: four plans, eight units, keywords of the search
    // page's catalogue (鲜花, 英语培训, seo优化, 机票, ...), a plan name with
    // "&" and quotes, a unit without keywords and a unit of 25 keywords.
    static const QList<SimPlan> &demo();
    // 200 plans of 10 units of 100 keywords each, made on first use.
    static const QList<SimPlan> &large();
    static const QList<SimPlan> &of(Set set);

    // The keyword as the program should read it: the match type's brackets
    // and quotes taken off.
    static QString bare(const QString &shown);

    static const SimPlan *findPlan(const QList<SimPlan> &plans, const QString &planId);
    static const SimUnit *findUnit(const SimPlan &plan, const QString &unitId);
    // The keyword's id: the unit's id followed by its three-digit position.
    static QString keywordId(const SimUnit &unit, int index);
};
