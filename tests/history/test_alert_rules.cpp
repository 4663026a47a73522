/*
 * Checks which alerts follow from two successive history rows of one keyword. Result lines are
 * built by promoted(), link() and right(), row() turns a line into a history entry, EvaluateAlerts
 * compares the earlier entry with the later one, and rulesOf() reduces the alerts to short names
 * for comparison. The line supplies block, position and failure; the list of ads matters only to
 * the overtaken rule, so most rows go without it.
 */
#include "history/AlertRules.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kMine = QStringLiteral("vantrel-demo.com");

// A row as the history keeps it: the line, and the hit of the block it names.
HistoryEntry row(const QString &line, QList<AdEntry> ads = {})
{
    // The failed flag comes from the line itself: a row counts as failed exactly when its line
    // equals TimedOutResultLine().
    HistoryEntry entry;
    entry.keyword = QStringLiteral("鲜花");
    entry.line = line;
    entry.failed = line == TimedOutResultLine();
    entry.ads = ads;
    // Has to fit the wording of promoted(), link() and right(), since a line that doesn't match
    // leaves all three positions unset. "推广:第3名,共6条 链接0条 右侧2条" gives position 3, and
    // ResultLineBlock() then picks the block that receives it. The line for no hit carries no rank
    // and matches nothing.
    const QRegularExpressionMatch hit = QRegularExpression(QStringLiteral("^(推广|链接|右侧):第(\\d+)名")).match(line);
    if (hit.hasMatch()) {
        const short position = short(hit.captured(2).toInt());
        switch (ResultLineBlock(line)) {
        case BlockHit::Promoted:
            entry.promoted.position = position;
            break;
        case BlockHit::Link:
            entry.link.position = position;
            break;
        case BlockHit::Right:
            entry.right.position = position;
            break;
        }
    }
    return entry;
}

// Gives "drop" for an alert without a site and "overtaken:second.com" for one with a site. The
// order of the alerts is kept, so the comparisons check that too.
QStringList rulesOf(const QList<Alert> &alerts)
{
    QStringList names;
    for (const Alert &alert : alerts)
        names << AlertRuleName(alert.rule) + (alert.site.isEmpty() ? QString() : QLatin1Char(':') + alert.site);
    return names;
}

const QString kFailed = TimedOutResultLine();
// Counts for the blocks but no rank: the check worked and the site was not found, which is
// different from a failed check.
const QString kNone = QStringLiteral("无 推广3条 链接0条 右侧2条");

QString promoted(int n)
{
    return QStringLiteral("推广:第%1名,共6条 链接0条 右侧2条").arg(n);
}
QString link(int n)
{
    return QStringLiteral("链接:第%1名,共6条 推广3条 右侧2条").arg(n);
}
QString right(int n)
{
    return QStringLiteral("右侧:第%1名,共6条 推广3条 链接0条").arg(n);
}

TEST(AlertRules, EachRuleAtItsEdge)
{
    // The default rules report a fall of two places (1 to 3) but not of one (1 to 2), and
    // positions are compared only within one block. Moving from promoted to another block has its
    // own rule; moving from link to right-hand raises nothing. A loss needs a hit before and a
    // successful check now. A failure is reported only when the check before failed as well, so a
    // single timeout stays quiet.
    struct Case {
        const char *name;
        QString before, now;
        QStringList expected;
    } cases[] = {
        {"unchanged", promoted(1), promoted(1), {}},
        {"one place is no drop", promoted(1), promoted(2), {}},
        {"two places are", promoted(1), promoted(3), {"drop"}},
        {"a drop in the link block", link(2), link(5), {"drop"}},
        {"a rise", right(4), right(1), {}},
        {"another block is no drop", link(1), right(6), {}},
        {"promoted to link", promoted(1), link(1), {"left-promoted"}},
        {"promoted to right-hand", promoted(3), right(2), {"left-promoted"}},
        {"link to right-hand is not leaving the promoted block", link(1), right(1), {}},
        {"promoted to none is lost, not left", promoted(1), kNone, {"lost"}},
        {"right-hand to none", right(2), kNone, {"lost"}},
        {"none stays none", kNone, kNone, {}},
        {"failed then none: nothing was there to lose", kFailed, kNone, {}},
        {"a failed check is no loss", promoted(1), kFailed, {}},
        {"a failed check is no drop", promoted(1), kFailed, {}},
        {"failed after a find is not failed twice", link(1), kFailed, {}},
        {"failed twice", kFailed, kFailed, {"failed"}},
        {"failed then found", kFailed, promoted(9), {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rulesOf(EvaluateAlerts(row(c.before), row(c.now), kMine, AlertRules())), c.expected) << c.name;
    }
}

TEST(AlertRules, TheDropTakesItsNumberAndRulesCanBeOff)
{
    AlertRules rules;
    // The number itself counts as a drop: 1 to 4 is three places and passes, 1 to 5 is four and is
    // reported.
    rules.dropBy = 4;
    EXPECT_TRUE(EvaluateAlerts(row(promoted(1)), row(promoted(4)), kMine, rules).isEmpty());
    EXPECT_EQ(rulesOf(EvaluateAlerts(row(promoted(1)), row(promoted(5)), kMine, rules)), QStringList{"drop"});

    AlertRules none;
    // The changes below would each raise an alert under the default rules: a drop, leaving the
    // promoted block, a loss and a repeated failure.
    none.drop = none.leftPromoted = none.lost = none.failed = none.overtaken = false;
    EXPECT_TRUE(EvaluateAlerts(row(promoted(1)), row(promoted(5)), kMine, none).isEmpty());
    EXPECT_TRUE(EvaluateAlerts(row(promoted(1)), row(link(1)), kMine, none).isEmpty());
    EXPECT_TRUE(EvaluateAlerts(row(promoted(1)), row(kNone), kMine, none).isEmpty());
    EXPECT_TRUE(EvaluateAlerts(row(kFailed), row(kFailed), kMine, none).isEmpty());
}

TEST(AlertRules, OvertakenOncePerNewSiteAboveYouInPageOrder)
{
    const short P = BlockHit::Promoted, R = BlockHit::Right;
    const QString mine = QStringLiteral("vantrel-demo.com/x");
    // The last field marks an ad as yours when its address contains the wanted one, ignoring case.
    // The page "/y" of the same site is therefore not marked, and the rule has to recognise it as
    // your own by its host.
    auto entry = [&mine](short block, short position, const QString &address) {
        return AdEntry{block, position, address, address.contains(mine, Qt::CaseInsensitive)};
    };
    // Your ad stands second, with old-rival.com above it and second.com below. first.com is on the
    // page too, but in the right-hand block.
    const HistoryEntry before =
        row(promoted(2), {entry(P, 1, "www.old-rival.com/a"), entry(P, 2, "www.vantrel-demo.com/x"),
                          entry(P, 3, "www.second.com"), entry(R, 1, "www.first.com")});
    // second.com moves above you (twice on the page: one alert); old-rival
    // was above you already; another page of your own site is no competitor;
    // first.com stays below you in this block.
    const HistoryEntry now =
        row(promoted(4), {entry(P, 1, "WWW.Second.com/zt"), entry(P, 2, "www.old-rival.com"),
                          entry(P, 3, "www.vantrel-demo.com/y"), entry(P, 4, "www.vantrel-demo.com/x"),
                          entry(P, 5, "second.com/b"), entry(P, 6, "www.first.com")});
    const QList<Alert> alerts = EvaluateAlerts(before, now, mine, AlertRules());
    EXPECT_EQ(rulesOf(alerts), (QStringList{"drop", "overtaken:second.com"}));
    // An overtaken alert carries both result lines, the earlier one and the current one.
    EXPECT_EQ(alerts.last().previousLine, promoted(2));
    EXPECT_EQ(alerts.last().line, promoted(4));

    // Another block than before: nothing to compare.
    EXPECT_TRUE(EvaluateAlerts(row(right(2), {entry(R, 2, "www.vantrel-demo.com/x")}), now, mine, AlertRules())
                    .isEmpty());
    // A site on the page below you before and above you now; two new sites in page order.
    const HistoryEntry was = row(promoted(1), {entry(P, 1, "www.vantrel-demo.com/x"), entry(P, 2, "www.first.com")});
    // You go from 1 to 3, which is a drop as well. first.com was below you before and third.com
    // was not on the page at all; both count as having moved above you.
    const HistoryEntry is = row(promoted(3), {entry(P, 1, "www.first.com"), entry(P, 2, "www.third.com"),
                                              entry(P, 3, "www.vantrel-demo.com/x")});
    EXPECT_EQ(rulesOf(EvaluateAlerts(was, is, mine, AlertRules())),
              (QStringList{"drop", "overtaken:first.com", "overtaken:third.com"}));
}

TEST(AlertRules, APreviousRowWithoutItsAdsRaisesNoOvertaken)
{
    // The first run after an older history is upgraded: the previous row has
    // its line but no ads, so nobody can be said to have moved above you.
    const short P = BlockHit::Promoted;
    const QString mine = QStringLiteral("vantrel-demo.com");
    const HistoryEntry now = row(promoted(4), {{P, 1, "www.rival.com", false}, {P, 2, "www.other.com", false},
                                               {P, 3, "rival.com/b", false}, {P, 4, "www.vantrel-demo.com", true}});
    // The drop needs only the positions from the two lines, 1 and 4, so it is still reported
    // without the earlier ads.
    EXPECT_EQ(rulesOf(EvaluateAlerts(row(promoted(1)), now, mine, AlertRules())), (QStringList{"drop"}));
}

TEST(AlertRules, NamesRoundTrip)
{
    for (Alert::Rule rule : {Alert::Drop, Alert::LeftPromoted, Alert::Lost, Alert::Failed, Alert::Overtaken}) {
        // Starts out as Drop, so for that rule it is the returned true, not the equal value, that
        // shows the name was recognised.
        Alert::Rule back = Alert::Drop;
        ASSERT_TRUE(AlertRuleFromName(AlertRuleName(rule), &back));
        EXPECT_EQ(back, rule);
    }
    Alert::Rule unused;
    // Names are matched with their case: "drop" is known, "Drop" is not. Only the return value is
    // looked at here.
    EXPECT_FALSE(AlertRuleFromName(QStringLiteral("Drop"), &unused));
}

} // namespace
