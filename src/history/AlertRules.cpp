/*
 * Judges a keyword's current row against its previous one and puts the resulting alerts into
 * words. RunAlerts takes the rows of one run from the history, pairs them by keyword with the
 * earlier ones and hands each pair to EvaluateAlerts, which works on its arguments alone.
 * AnswerAlertQuery evaluates nothing: it reads the alerts the history already holds for a run and
 * prints them through AlertFields. The history reports a failed read through readFailed() and not
 * through the returned value, so that flag is asked after each read, before an empty result is
 * believed.
 */
#include "AlertRules.h"

#include "common/Settings.h"

#include <QSet>

#include <iterator>

namespace {

// Indexed by Alert::Rule in both directions, so the order here must follow the enum's values; a
// new rule needs its name at the same place.
const char *const kRuleNames[] = {"drop", "left-promoted", "lost", "failed", "overtaken"};

// Where the line's block has you: the first entry the parser found there.
short positionIn(const HistoryEntry &entry, short block)
{
    // A block of 0, or one not listed, gives 0, which the callers treat as no position.
    switch (block) {
    case BlockHit::Promoted:
        return entry.promoted.position;
    case BlockHit::Link:
        return entry.link.position;
    case BlockHit::Right:
        return entry.right.position;
    }
    return 0;
}

bool isNoneLine(const HistoryEntry &entry)
{
    return !entry.failed && entry.line.startsWith(QStringLiteral("无"));
}

// The competitor sites with an entry above `yours` in `block`, in page order.
QStringList sitesAbove(const HistoryEntry &entry, short block, short yours, const QString &ownSite)
{
    QStringList sites;
    for (const AdEntry &ad : entry.ads) {
        // Smaller positions stand higher: with `yours` at 3, only entries at 1 and 2 count.
        if (ad.block != block || ad.position >= yours || ad.yours || ad.address.isEmpty())
            continue;
        const QString site = AdSiteOf(ad.address);
        // A site with several entries above is listed once, so it can raise only one alert per
        // check.
        if (!site.isEmpty() && site != ownSite && !sites.contains(site))
            sites << site;
    }
    return sites;
}

} // namespace

AlertRules AlertRulesOf(const ScheduleOptions &options)
{
    AlertRules rules;
    rules.drop = Settings::flag(options.AlertDrop);
    // A setting of 0 or less would make an unchanged position count as a drop.
    rules.dropBy = qMax(1, options.AlertDropBy);
    rules.leftPromoted = Settings::flag(options.AlertLeftPromoted);
    rules.lost = Settings::flag(options.AlertLost);
    rules.failed = Settings::flag(options.AlertFailed);
    rules.overtaken = Settings::flag(options.AlertOvertaken);
    return rules;
}

QString AlertRuleName(Alert::Rule rule)
{
    return QString::fromLatin1(kRuleNames[rule]);
}

// The match is exact, case included; `*rule` is left untouched when the name is unknown.
bool AlertRuleFromName(const QString &name, Alert::Rule *rule)
{
    for (int i = 0; i < int(std::size(kRuleNames)); ++i) {
        if (name == QLatin1String(kRuleNames[i])) {
            *rule = Alert::Rule(i);
            return true;
        }
    }
    return false;
}

// The rules are judged independently, so one pair of rows can raise several alerts, in the order
// of the enum.
QList<Alert> EvaluateAlerts(const HistoryEntry &previous, const HistoryEntry &current, const QString &displayAddress,
                            const AlertRules &rules)
{
    QList<Alert> alerts;
    auto raise = [&](Alert::Rule rule, const QString &site = QString()) {
        Alert alert;
        alert.rule = rule;
        alert.keyword = current.keyword;
        alert.position = current.position;
        alert.previousLine = previous.line;
        alert.line = current.line;
        alert.site = site;
        alert.runId = current.runId;
        alert.previousRunId = previous.runId;
        alerts << alert;
    };

    // A failed check names no block, whatever its line says.
    const short before = previous.failed ? 0 : ResultLineBlock(previous.line);
    const short now = current.failed ? 0 : ResultLineBlock(current.line);
    const short wasAt = positionIn(previous, before);
    const short isAt = positionIn(current, now);
    // Positions are comparable only within one block: second among the promoted entries and second
    // on the right say nothing about each other.
    const bool sameBlock = before != 0 && before == now && wasAt > 0 && isAt > 0;

    // With dropBy 2, going from 1 to 3 raises the alert (3 >= 1 + 2) and going from 1 to 2 does
    // not. The minimum is applied again because the rules may not come from AlertRulesOf().
    if (rules.drop && sameBlock && isAt >= wasAt + qMax(1, rules.dropBy))
        raise(Alert::Drop);
    // Vanishing altogether is left to the lost rule, and a failed check has block 0, so neither
    // counts as leaving.
    if (rules.leftPromoted && before == BlockHit::Promoted && (now == BlockHit::Link || now == BlockHit::Right))
        raise(Alert::LeftPromoted);
    if (rules.lost && before != 0 && isNoneLine(current))
        raise(Alert::Lost);
    // A single failure raises nothing; it takes two in a row.
    if (rules.failed && previous.failed && current.failed)
        raise(Alert::Failed);
    // A previous row without ads was written before they were kept: its page
    // showed you in that block, so who stood above you then is unknown, not nobody.
    if (rules.overtaken && sameBlock && !previous.ads.isEmpty()) {
        const QString ownSite = AdSiteOf(displayAddress);
        // Each list is measured against your position in its own row. If you were 2 below A and
        // are now 3 below A and B, only B is reported; if B merely took A's place above you, it is
        // reported although your position is unchanged.
        const QStringList earlier = sitesAbove(previous, before, wasAt, ownSite);
        for (const QString &site : sitesAbove(current, now, isAt, ownSite)) {
            if (!earlier.contains(site))
                raise(Alert::Overtaken, site);
        }
    }
    return alerts;
}

// An empty list can also mean that the history could not be read; history.readFailed() tells the
// two apart.
QList<Alert> RunAlerts(const RankingHistory &history, qint64 runId, const QString &displayAddress,
                       const AlertRules &rules)
{
    QList<Alert> alerts;
    const QList<HistoryEntry> entries = history.entriesWithAds(runId);
    if (history.readFailed())
        return alerts;
    const QHash<QString, HistoryEntry> previous = history.previousEntries(runId);
    if (history.readFailed())
        return alerts;
    // A keyword the list holds twice is judged by its first check, as its
    // previous row is.
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const HistoryEntry &entry : entries) {
        if (seen.contains(entry.keyword))
            continue;
        seen.insert(entry.keyword);
        const auto before = previous.constFind(entry.keyword);
        // A keyword without a previous row has nothing to be compared with and raises nothing.
        if (before != previous.cend())
            alerts << EvaluateAlerts(*before, entry, displayAddress, rules);
    }
    return alerts;
}

QString AlertText(const Alert &alert)
{
    // The texts below are filled by a single arg() call each, so a "%1" inside a keyword or a line
    // is not replaced in turn.
    const QString change = alert.previousLine + QStringLiteral(" → ") + alert.line;
    switch (alert.rule) {
    case Alert::Drop:
        return QStringLiteral("排名下降 %1: %2").arg(alert.keyword, change);
    case Alert::LeftPromoted:
        return QStringLiteral("离开推广位 %1: %2").arg(alert.keyword, change);
    case Alert::Lost:
        return QStringLiteral("广告消失 %1: %2").arg(alert.keyword, change);
    case Alert::Failed:
        return QStringLiteral("连续查询失败 %1: %2").arg(alert.keyword, alert.line);
    case Alert::Overtaken:
        return QStringLiteral("被超越 %1: %2 排到了前面 (%3)").arg(alert.keyword, alert.site, alert.line);
    }
    return QString();
}

// Four tab-separated fields, with the competitor's site as a fifth for overtaken alone.
QString AlertFields(const Alert &alert)
{
    QStringList fields{alert.keyword, AlertRuleName(alert.rule), alert.previousLine, alert.line};
    if (alert.rule == Alert::Overtaken)
        fields << alert.site;
    return fields.join(QLatin1Char('\t'));
}

QString AlertsMessage(const QDateTime &runStarted, const QString &displayAddress, const QString &region,
                      const QList<Alert> &alerts)
{
    QStringList lines{QStringLiteral("排名提醒 %1 %2 %3:%4 条")
                          .arg(runStarted.toString(QStringLiteral("yyyy-MM-dd HH:mm")), displayAddress, region,
                               QString::number(alerts.size()))};
    for (const Alert &alert : alerts)
        lines << AlertText(alert);
    return lines.join(QLatin1Char('\n'));
}

// Run 0 asks for the newest run, taken from the front of runs(). An unknown id answers NotFound,
// while a known run without alerts answers with empty output.
HistoryAnswer AnswerAlertQuery(const QString &historyFile, qint64 run)
{
    HistoryAnswer answer;
    RankingHistory history;
    auto unreadable = [&history] { return HistoryAnswer::unreadable(history.error()); };
    if (!history.open(historyFile, RankingHistory::Mode::Read)) {
        // A failed open without an error text is taken to mean that there is no history file,
        // which is not an error.
        if (!history.error().isEmpty())
            return unreadable();
        // No history yet: no run is known, and the newest has nothing to say.
        if (run != 0)
            answer.status = HistoryAnswer::Status::NotFound;
        return answer;
    }
    if (run == 0) {
        const QList<HistoryRun> runs = history.runs();
        if (history.readFailed())
            return unreadable();
        if (runs.isEmpty())
            return answer;
        run = runs.front().id;
    } else {
        const bool exists = history.run(run).has_value();
        if (history.readFailed())
            return unreadable();
        if (!exists) {
            answer.status = HistoryAnswer::Status::NotFound;
            return answer;
        }
    }
    const QList<Alert> alerts = history.alerts(run);
    if (history.readFailed())
        return unreadable();
    for (const Alert &alert : alerts)
        answer.output += (AlertFields(alert) + QLatin1Char('\n')).toUtf8();
    return answer;
}
