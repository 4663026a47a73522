/*
 * Walks an account from the top down: the tool page gives the user id, the plan list follows, and
 * on request the units of each plan and the keywords of each unit. Results go to the callbacks as
 * each list comes in, while the report keeps the status, the failure count and the timings. A
 * single reader serves the list loads, which run one after another on the same pane.
 */
#include "AccountRead.h"

#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Session.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>

namespace {

// Bounds the wait for the tool page only; the list reads take their limits from the bounds
// argument.
constexpr int kConsoleBoundMs = 30000;

} // namespace

AccountReadReport ReadAccount(BrowserPane &pane, const AccountReadOptions &options,
                              const AccountReadCallbacks &callbacks, const ConsoleListBounds &bounds)
{
    AccountReadReport report;
    QElapsedTimer total;
    total.start();
    // The callbacks are optional, and calling an empty std::function would throw, so each is
    // tested before use.
    auto reading = [&](const QString &what) {
        if (callbacks.reading)
            callbacks.reading(what);
    };
    auto failed = [&](const QString &message) {
        ++report.failedReads;
        if (callbacks.failed)
            callbacks.failed(message);
    };

    pane.navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
    pane.waitUntilLoaded(kConsoleBoundMs);
    report.userId = UserIdFromAddress(pane.currentAddress()).value_or(QString());
    // Leaves before the reader exists, so times and totalMs keep their defaults in this report.
    if (report.userId.isEmpty()) {
        report.status = AccountReadReport::Status::NotSignedIn;
        return report;
    }

    ConsoleListReader reader(&pane);
    reader.bounds = bounds;
    auto finish = [&](AccountReadReport::Status status) {
        report.status = status;
        report.times = reader.times();
        report.totalMs = total.elapsed();
        return report;
    };

    reading(QStringLiteral("推广计划"));
    const ConsoleListResult plans = LoadPlanList(reader, report.userId);
    // Units and keywords are reached through plan ids, so without the plan list the read ends
    // here.
    if (!plans.ok) {
        failed(QStringLiteral("加载推广计划失败：") + plans.error);
        return finish(AccountReadReport::Status::ReadFailed);
    }
    // -1 stands for no restriction, which is why a requested id that is not found has to return
    // before the loop.
    const qsizetype chosen = options.planId.isEmpty() ? -1 : plans.rows.first.indexOf(options.planId);
    if (!options.planId.isEmpty() && chosen < 0)
        return finish(AccountReadReport::Status::NoSuchPlan);

    for (qsizetype p = 0; p < plans.rows.first.size(); ++p) {
        if (chosen >= 0 && p != chosen)
            continue;
        const QString planId = plans.rows.first[p];
        // value() gives an empty name when there are fewer names than ids, where operator[] would
        // go out of range.
        const QString planName = plans.rows.second.value(p);
        // Plans are reported only in this mode; with keywords on, they show up only as the ids
        // passed with each keyword.
        if (!options.keywords) {
            if (callbacks.plan)
                callbacks.plan(planId, planName);
            continue;
        }
        reading(QStringLiteral("计划 ") + planName + QStringLiteral(" 的推广单元"));
        const ConsoleListResult units = LoadUnitList(reader, planId, report.userId);
        // Tested before units.ok, so that a load cut short by the application's end is not counted
        // as a failed read.
        if (EventLoopsStopped())
            break;
        if (!units.ok) {
            failed(QStringLiteral("计划 ") + planName + QStringLiteral(" 的推广单元加载失败：") + units.error);
            continue;
        }
        for (const QString &entry : units.rows.first) {
            const std::optional<UnitEntry> unit = SplitUnitEntry(entry);
            if (!unit)
                continue;
            reading(QStringLiteral("单元 ") + unit->name + QStringLiteral(" 的关键词"));
            const ConsoleListResult keywords = LoadUnitKeywords(reader, unit->id, planId, report.userId);
            if (EventLoopsStopped())
                break;
            if (!keywords.ok) {
                failed(QStringLiteral("单元 ") + unit->name + QStringLiteral(" 的关键词加载失败：") + keywords.error);
                continue;
            }
            for (const QString &keyword : keywords.rows.second) {
                if (!keyword.isEmpty() && callbacks.keyword)
                    callbacks.keyword(planId, unit->id, unit->name, keyword);
            }
        }
    }
    // One failed list is enough for ReadFailed: with 1 of 10 units unreadable, the keywords of the
    // other 9 have still been delivered.
    return finish(report.failedReads > 0 ? AccountReadReport::Status::ReadFailed : AccountReadReport::Status::Done);
}
