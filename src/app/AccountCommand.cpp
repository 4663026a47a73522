/*
 * Runs an account read headless and turns its outcome into text and an exit status. Rows leave
 * through the callbacks to standard output; progress, errors and timings go to standard error, so
 * redirected output holds nothing but rows. The returned report then decides the closing message
 * and the status.
 */
#include "AccountCommand.h"

#include "HeadlessSession.h"
#include "account/AccountRead.h"

#include <cstdio>

namespace {

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// A field never breaks the line it stands in.
QString field(QString text)
{
    // Each character becomes one space, so "a\tb" prints as "a b" and the tabs added between
    // fields remain the sole separators.
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

} // namespace

int RunAccountCommand(const CommandLine &line, int argc, char **argv)
{
    HeadlessSession session(argc, argv);

    AccountReadOptions options;
    options.keywords = line.keywords;
    options.planId = line.plan;
    AccountReadCallbacks callbacks;
    callbacks.plan = [](const QString &planId, const QString &planName) {
        printOut(field(planId) + QLatin1Char('\t') + field(planName) + QLatin1Char('\n'));
    };
    callbacks.keyword = [](const QString &planId, const QString &unitId, const QString &unitName,
                           const QString &keyword) {
        printOut(field(planId) + QLatin1Char('\t') + field(unitId) + QLatin1Char('\t') + field(unitName)
                 + QLatin1Char('\t') + field(keyword) + QLatin1Char('\n'));
    };
    callbacks.reading = [](const QString &what) { printErr(QStringLiteral("读取") + what + QLatin1Char('\n')); };
    callbacks.failed = [](const QString &message) { printErr(message + QLatin1Char('\n')); };

    const AccountReadReport report = ReadAccount(session.pane(), options, callbacks);
    // Flushed before the closing messages, so that the rows come first when both streams end in
    // the same terminal or file.
    std::fflush(stdout);
    switch (report.status) {
    case AccountReadReport::Status::NotSignedIn:
        printErr(QStringLiteral("请先登录百度帐号\n"));
        return 4;
    case AccountReadReport::Status::NoSuchPlan:
        printErr(QStringLiteral("vantrel: 帐户中没有推广计划 %1\n").arg(line.plan));
        return 2;
    // A failed read still gets the timing line, and rows already printed stay; the return below
    // turns it into 3.
    case AccountReadReport::Status::ReadFailed:
    case AccountReadReport::Status::Done:
        break;
    }
    printErr(QStringLiteral("time: total %1 ms, fixed waits %2 ms, page loading %3 ms\n")
                 .arg(report.totalMs)
                 .arg(report.times.settleMs + report.times.pauseMs)
                 .arg(report.times.loadMs));
    return report.status == AccountReadReport::Status::ReadFailed ? 3 : 0;
}
