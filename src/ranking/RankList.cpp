#include "RankList.h"

#include "ResultCategories.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/KeywordAddress.h"
#include "common/Session.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>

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

RankListReport RankKeywordList(BrowserPane &pane, const QStringList &keywords, const QString &displayAddress,
                               const QString &region, const RankListCallbacks &callbacks,
                               const KeywordCheckBounds &bounds)
{
    RankListReport report;
    // The console preview needs the signed-in profile; its user id is read off
    // the console's answer address, as the keep-alive does.
    const int area = RegionCode(region).value_or(0);
    QString userId;
    if (area != 0) {
        pane.navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
        pane.waitUntilLoaded(kConsoleBoundMs);
        userId = UserIdFromAddress(pane.currentAddress()).value_or(QString());
        if (userId.isEmpty()) {
            report.status = RankListReport::Status::NotSignedIn;
            return report;
        }
    }

    KeywordCheck check(&pane);
    QElapsedTimer total;
    total.start();
    const QString address = displayAddress.trimmed();
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        const QString &keyword = keywords[i];
        if (callbacks.starting)
            callbacks.starting(i);
        const QString page = area != 0 ? PreviewAddress(AppEndpoints().ConsoleSite, userId, keyword, area)
                                       : PublicSearchAddress(AppEndpoints().SearchSite, keyword);
        const QString result = check.check(page, address, markers(), bounds);
        report.results << result;
        if (callbacks.checked)
            callbacks.checked(i, result);
        if (EventLoopsStopped())
            break;
    }
    report.statistics = StatisticsForResults(report.results);
    report.totalMs = total.elapsed();
    report.settleMs = check.settleMs();
    report.loadMs = check.loadMs();
    return report;
}
