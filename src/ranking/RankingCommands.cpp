/*
 * Two command-line entry points that drive the one pane of a headless session. The first loads a
 * single page and prints its result line, the second reads a keyword file and checks its keywords
 * one after another. Both refuse an unusable display address before a session is made. Results go
 * to standard output, progress and errors to standard error, so the output can be redirected by
 * itself. They return 0 when done, 2 for unusable input, 3 when no results page came and 4 when
 * the console gave no user id.
 */
#include "RankingCommands.h"

#include "KeywordCheck.h"
#include "KeywordFile.h"
#include "RankingAddress.h"
#include "ResultCategories.h"
#include "ResultParser.h"
#include "common/TextHelpers.h"
#include "common/browser/BrowserPane.h"
#include "session/Session.h"
#include "shell/Endpoints.h"
#include "shell/HeadlessSession.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kLoadBoundMs = 30000;

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    // Flushed at each call, so a program reading the output through a pipe gets a keyword's line
    // when its check ends, not when the buffer fills.
    std::fflush(stdout);
}

void printErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

ResultPageMarkers markers()
{
    return {AppEndpoints().PromoSiteHost, AppEndpoints().ClickCounterImage};
}

// The run refuses the same display addresses the window does: an empty one
// would match every ad.
bool acceptableAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("www.")) {
        printErr(QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)\n"));
        return false;
    }
    return true;
}


} // namespace

int RunParseCommand(const CommandLine &line, int argc, char **argv)
{
    if (!acceptableAddress(line.address))
        return 2;
    HeadlessSession session(argc, argv);
    BrowserPane &pane = session.pane();
    if (!pane.navigate(line.positional.value(0))) {
        printErr(QStringLiteral("vantrel: not a web address: %1\n").arg(line.positional.value(0)));
        return 2;
    }
    pane.waitUntilLoaded(kLoadBoundMs);
    QString result;
    WaitUntil(
        [&] {
            // Parsed anew at every look: the last parse is the answer, and an empty line means the
            // page is not a results page yet.
            result = ParseResultHtml(pane.bodyHtml(), line.address.trimmed(), markers());
            return !result.isEmpty();
        },
        kLoadBoundMs);
    if (result.isEmpty()) {
        printErr(QStringLiteral("vantrel: no results page at %1 within %2 s%3\n")
                     .arg(line.positional.value(0))
                     .arg(kLoadBoundMs / 1000)
                     .arg(pane.lastLoadFailed() ? QStringLiteral(" (") + pane.lastLoadError() + QLatin1Char(')')
                                                : QString()));
        return 3;
    }
    printOut(result + QLatin1Char('\n'));
    return 0;
}

int RunRankCommand(const CommandLine &line, int argc, char **argv)
{
    if (!acceptableAddress(line.address))
        return 2;
    const QString region = line.region.isEmpty() ? QStringLiteral("当前") : line.region;
    HeadlessSession session(argc, argv);
    BrowserPane &pane = session.pane();

    const KeywordFileRead read = ReadKeywordFile(line.positional.value(0));
    if (!read.ok) {
        printErr(QStringLiteral("vantrel: cannot read %1: %2\n").arg(line.positional.value(0), read.error));
        return 2;
    }

    // The console preview needs the signed-in profile; its user id is read off
    // the console's answer address, as the keep-alive does.
    const int area = RegionCode(region).value_or(0);
    QString userId;
    if (area != 0) {
        pane.navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
        pane.waitUntilLoaded(kLoadBoundMs);
        userId = UserIdFromAddress(pane.currentAddress()).value_or(QString());
        if (userId.isEmpty()) {
            printErr(QStringLiteral("请先登录百度帐号\n"));
            return 4;
        }
    }

    // One check object serves the whole list, so the times printed at the end are read from it
    // alone.
    KeywordCheck check(&pane);
    QElapsedTimer total;
    total.start();
    const QString displayAddress = line.address.trimmed();
    QStringList results;
    const qsizetype n = read.keywords.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &keyword = read.keywords[i];
        printErr(QStringLiteral("[%1/%2] %3\n").arg(i + 1).arg(n).arg(keyword));
        const QString address = area != 0 ? PreviewAddress(AppEndpoints().ConsoleSite, userId, keyword, area)
                                          : PublicSearchAddress(AppEndpoints().SearchSite, keyword);
        const QString result = check.check(address, KeywordAsSent(keyword), displayAddress, markers());
        results << result;
        // Keyword and result are parted by a tab and written at once, so the lines of finished
        // keywords are out even when the run is broken off.
        printOut(keyword + QLatin1Char('\t') + result + QLatin1Char('\n'));
    }

    const QString statistics = StatisticsForResults(results);
    // The statistics text has the window's CR LF line ends; the terminal gets LF. The copy is
    // needed because replace() changes the string it is called on.
    printOut(QStringLiteral("\n") + QString(statistics).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
             + QLatin1Char('\n'));
    printErr(QStringLiteral("time: total %1 ms, fixed waits %2 ms, page loading %3 ms\n")
                 .arg(total.elapsed())
                 .arg(check.settleMs())
                 .arg(check.loadMs()));
    return 0;
}
