/*
 * Builds the fixed plan, unit and keyword trees that accounts answer with, and looks up entries in
 * them. Each tree is made once, on the first call that needs it, and then handed out by const
 * reference, so repeated requests share one copy. A caller picks a tree by its set, finds a plan
 * by id and then a unit within that plan; the lookups return pointers into the tree, not copies.
 */
#include "AccountData.h"

namespace {

QString phrase(const QString &keyword)
{
    return QLatin1Char('"') + keyword + QLatin1Char('"');
}

QString exact(const QString &keyword)
{
    return QLatin1Char('[') + keyword + QLatin1Char(']');
}

QList<SimPlan> makeDemo()
{
    // Travel keywords for the 25-keyword unit: two pages of 20 rows.
    static const char *const kCities[] = {"北京", "上海", "广州", "深圳", "成都", "杭州", "西安",
                                          "重庆", "武汉", "南京", "厦门", "昆明", "三亚", "青岛",
                                          "大连", "天津", "长沙", "郑州", "沈阳", "哈尔滨", "乌鲁木齐", "拉萨"};
    // Three keywords, one for each match type, plus the 22 cities make the 25 rows of unit 2008;
    // at 20 rows a page the second page shows 5.
    QStringList travel{QStringLiteral("机票"), exact(QStringLiteral("特价机票")), phrase(QStringLiteral("机票预订"))};
    for (const char *city : kCities)
        travel << QString::fromUtf8(city) + QStringLiteral("机票");

    // The names and keywords deliberately hold "&", quotes, "+", "#" and "%", which need escaping
    // in HTML or in an address, and unit 2005 has an empty keyword list.
    return {
        {QStringLiteral("1001"), QStringLiteral("品牌推广"),
         {{QStringLiteral("2001"), QStringLiteral("鲜花速递"),
           {QStringLiteral("鲜花"), phrase(QStringLiteral("鲜花速递")), exact(QStringLiteral("生日鲜花"))}},
          {QStringLiteral("2002"), QStringLiteral("英语培训"),
           {QStringLiteral("英语培训"), phrase(QStringLiteral("英语培训班")), exact(QStringLiteral("少儿英语"))}}}},
        {QStringLiteral("1002"), QStringLiteral("网络营销"),
         {{QStringLiteral("2003"), QStringLiteral("网站推广"),
           {QStringLiteral("seo优化"), exact(QStringLiteral("搜索引擎营销")), phrase(QStringLiteral("网站建设"))}},
          {QStringLiteral("2004"), QStringLiteral("编程教程"), {QStringLiteral("c++/c# 教程")}},
          {QStringLiteral("2005"), QStringLiteral("暂无关键词"), {}}}},
        {QStringLiteral("1003"), QStringLiteral("办公&服饰 \"特惠\""),
         {{QStringLiteral("2006"), QStringLiteral("办公家具"),
           {QStringLiteral("办公家具"), exact(QStringLiteral("办公桌椅"))}},
          {QStringLiteral("2007"), QStringLiteral("服饰&鞋帽"), {phrase(QStringLiteral("T恤&袜子 100%"))}}}},
        {QStringLiteral("1004"), QStringLiteral("旅游出行"),
         {{QStringLiteral("2008"), QStringLiteral("特价机票"), travel}}},
    };
}

QList<SimPlan> makeLarge()
{
    QList<SimPlan> plans;
    plans.reserve(200);
    for (int p = 1; p <= 200; ++p) {
        // The id is 100000 plus the number, while the name pads it to three digits: plan 7 has id
        // 100007 and the name 计划007.
        SimPlan plan{QString::number(100000 + p), QStringLiteral("计划%1").arg(p, 3, 10, QLatin1Char('0')), {}};
        for (int u = 1; u <= 10; ++u) {
            // Plan 12, unit 3 gets id 501203. Unit numbers stay below 100, so ids of neighbouring
            // plans cannot collide; more than 99 units per plan would break that.
            SimUnit unit{QString::number(500000 + p * 100 + u), QStringLiteral("计划%1单元%2").arg(p).arg(u), {}};
            unit.keywords.reserve(100);
            for (int k = 1; k <= 100; ++k)
                unit.keywords << QStringLiteral("词%1-%2-%3").arg(p).arg(u).arg(k);
            plan.units << unit;
        }
        plans << plan;
    }
    return plans;
}

} // namespace

const QList<SimPlan> &AccountData::demo()
{
    // A function-local static is initialized once even when several threads make the first call
    // together; the others wait for it.
    static const QList<SimPlan> plans = makeDemo();
    return plans;
}

const QList<SimPlan> &AccountData::large()
{
    static const QList<SimPlan> plans = makeLarge();
    return plans;
}

const QList<SimPlan> &AccountData::of(Set set)
{
    static const QList<SimPlan> none;
    switch (set) {
    case Set::Demo:
        return demo();
    case Set::Large:
        return large();
    case Set::Empty:
        break;
    }
    // Also reached by a value outside the enum, so the returned reference is bound to a real,
    // empty list in that case too.
    return none;
}

QString AccountData::bare(const QString &shown)
{
    // Works on a copy because remove() edits in place. The characters go wherever they stand, not
    // just at the ends.
    QString text = shown;
    text.remove(QLatin1Char('"')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return text;
}

const SimPlan *AccountData::findPlan(const QList<SimPlan> &plans, const QString &planId)
{
    for (const SimPlan &plan : plans) {
        if (plan.id == planId)
            return &plan;
    }
    return nullptr;
}

const SimUnit *AccountData::findUnit(const SimPlan &plan, const QString &unitId)
{
    for (const SimUnit &unit : plan.units) {
        if (unit.id == unitId)
            return &unit;
    }
    return nullptr;
}

QString AccountData::keywordId(const SimUnit &unit, int index)
{
    // The index counts from 0 but the id from 1: index 0 of unit 2008 gives 2008001. Three digits
    // are a minimum width, so index 999 would give four.
    return unit.id + QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}
