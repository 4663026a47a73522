#include "RankList.h"

#include "NavigationPace.h"
#include "RunResults.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/KeywordAddress.h"
#include "common/Session.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kConsoleBoundMs = 30000;

ResultPageMarkers markers()
{
    return {AppEndpoints().PromoSiteHost, AppEndpoints().ClickCounterImage};
}

} // namespace

bool IsAcceptableDisplayAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    return !trimmed.isEmpty() && trimmed != QLatin1String("www.");
}

OnePageResult ParseOnePage(BrowserPane &pane, const QString &address, const QString &displayAddress,
                           int boundMs)
{
    OnePageResult result;
    const QDeadlineTimer deadline(ScaledMs(boundMs));
    if (!pane.navigate(address)) {
        result.webAddress = false;
        return result;
    }
    const quint64 load = pane.loadSerial();
    WaitUntil([&] { return pane.completedSerial() >= load; }, deadline);
    // An answer that brought no page (no content, a file to save) leaves only
    // the page before it to read: nothing to wait for.
    if (pane.completedSerial() >= load && !pane.lastLoadArrived() && !pane.lastLoadFailed()) {
        result.loadError = QStringLiteral("the answer brought no page");
        return result;
    }
    WaitUntil(
        [&] {
            result.line = ParseResultHtml(pane.bodyHtml(), displayAddress.trimmed(), markers());
            return !result.line.isEmpty() || pane.lastLoadFailed();
        },
        deadline);
    if (result.line.isEmpty() && pane.lastLoadFailed())
        result.loadError = pane.lastLoadError();
    return result;
}

RankListReport RankKeywordList(const QList<BrowserPane *> &panes, const QStringList &keywords,
                               const QString &displayAddress, const QString &region,
                               const RankListCallbacks &callbacks, const KeywordCheckBounds &bounds)
{
    RankListReport report;
    if (panes.isEmpty())
        return report;
    // The console preview needs the signed-in profile; its user id is read off
    // the console's answer address, as the keep-alive does. Every pane shares
    // the profile, so one look serves them all.
    const int area = RegionCode(region).value_or(0);
    QString userId;
    if (area != 0) {
        BrowserPane &first = *panes.front();
        first.navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
        first.waitUntilLoaded(kConsoleBoundMs);
        userId = UserIdFromAddress(first.currentAddress()).value_or(QString());
        if (userId.isEmpty()) {
            report.status = RankListReport::Status::NotSignedIn;
            return report;
        }
    }

    const QString address = displayAddress.trimmed();
    const ResultPageMarkers pageMarkers = markers();
    auto pageOf = [&](const QString &keyword) {
        return area != 0 ? PreviewAddress(AppEndpoints().ConsoleSite, userId, keyword, area)
                         : PublicSearchAddress(AppEndpoints().SearchSite, keyword);
    };

    // One check per pane; a free one takes the next keyword of the list.
    const CrashReloadHold noCrashReload(panes);
    std::vector<std::unique_ptr<KeywordCheck>> checks;
    std::vector<qsizetype> working(panes.size(), -1);
    for (BrowserPane *pane : panes)
        checks.push_back(std::make_unique<KeywordCheck>(pane));
    std::vector<std::optional<QString>> lines(keywords.size());
    qsizetype next = 0;
    qsizetype done = 0;

    QElapsedTimer total;
    total.start();
    // The public search site gets the pace of as many users as there are panes;
    // one pane keeps the batch run's own pace.
    std::optional<NavigationPace> pace;
    if (panes.size() > 1 && area == 0)
        pace.emplace(int(panes.size()), ScaledMs(kPoliteWindowMs));
    QTimer paceTimer;
    paceTimer.setSingleShot(true);
    paceTimer.setTimerType(Qt::PreciseTimer);

    auto startFree = [&] {
        for (size_t p = 0; p < checks.size() && next < keywords.size(); ++p) {
            if (checks[p]->isChecking())
                continue;
            if (pace) {
                const qint64 wait = pace->delayAt(total.elapsed());
                if (wait > 0) {
                    if (!paceTimer.isActive())
                        paceTimer.start(int(wait));
                    return;
                }
                pace->started(total.elapsed());
            }
            const qsizetype i = next++;
            working[p] = i;
            if (callbacks.starting)
                callbacks.starting(i);
            checks[p]->start(pageOf(keywords[i]), address, pageMarkers, bounds);
        }
    };
    QObject::connect(&paceTimer, &QTimer::timeout, &paceTimer, startFree);
    for (size_t p = 0; p < checks.size(); ++p) {
        KeywordCheck *check = checks[p].get();
        QObject::connect(check, &KeywordCheck::finished, check, [&, p, check](const QString &line) {
            const qsizetype i = working[p];
            working[p] = -1;
            lines[i] = line;
            ++done;
            const KeywordCheckResult result = check->result();
            // The next page first: whatever is done with this answer (the
            // history's write, the output) then happens while the run waits anyway.
            startFree();
            if (callbacks.checked)
                callbacks.checked(i, result);
        });
    }

    startFree();
    WaitUntil([&] { return done == keywords.size(); }, QDeadlineTimer(QDeadlineTimer::Forever));
    // The program is ending: what was not checked stays out of the report.
    for (const auto &check : checks)
        check->cancel();

    for (const std::optional<QString> &line : lines) {
        if (!line)
            break;
        report.results << *line;
    }
    report.statistics = RunResults::statisticsOf(report.results).text();
    report.totalMs = total.elapsed();
    for (const auto &check : checks) {
        report.settleMs += check->settleMs();
        report.loadMs += check->loadMs();
    }
    return report;
}
