#include "RankingCommands.h"

#include "HeadlessSession.h"
#include "common/AppPaths.h"
#include "common/RobotWebhook.h"
#include "common/TimeScale.h"
#include "common/Settings.h"
#include "common/TextFile.h"
#include "history/AlertRules.h"
#include "history/Competitors.h"
#include "history/HistoryExport.h"
#include "history/HistoryRecorder.h"
#include "ranking/RankList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kLoadBoundMs = 30000;

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void printErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// The run refuses the same display addresses the window does.
bool acceptableAddress(const QString &address)
{
    if (IsAcceptableDisplayAddress(address))
        return true;
    printErr(QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)\n"));
    return false;
}

// Status of a rank run that raised at least one alert (--alerts).
constexpr int kAlertsStatus = 10;

// The run's alerts to the chat robot of the settings, as one post, waited for:
// the command's end would cut it off. A failure is one line with its reason,
// which never holds the address or the secret.
void postAlerts(const Settings &settings, const HistoryRun &run, const QList<Alert> &alerts)
{
    const QString address = settings.Schedule.Webhook.trimmed();
    if (address.isEmpty() || alerts.isEmpty())
        return;
    if (!RobotWebhook::isUsableAddress(address)) {
        printErr(QStringLiteral("vantrel: 提醒未发送到机器人:机器人地址不是 http 或 https 网址\n"));
        return;
    }
    RobotWebhook robot;
    QEventLoop loop;
    bool ok = false;
    QString error;
    QObject::connect(&robot, &RobotWebhook::finished, &loop, [&](bool taken, const QString &why) {
        ok = taken;
        error = why;
        loop.quit();
    });
    if (!robot.post(address, settings.Schedule.WebhookSecret,
                    AlertsMessage(run.started, run.displayAddress, run.region, alerts)))
        return;
    // The robot bounds each of its two attempts; this only guards that bound.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        error = QStringLiteral("超时");
        loop.quit();
    });
    guard.start(ScaledMs(2 * RobotWebhook::kAttemptMs + 5000));
    loop.exec();
    if (!ok)
        printErr(QStringLiteral("vantrel: 提醒未发送到机器人:%1\n").arg(error));
}

} // namespace

int RunParseCommand(const CommandLine &line, int argc, char **argv)
{
    if (!acceptableAddress(line.address))
        return 2;
    HeadlessSession session(argc, argv);
    const QString url = line.positional.value(0);
    const OnePageResult result = ParseOnePage(session.pane(), url, line.address, kLoadBoundMs);
    if (!result.webAddress) {
        printErr(QStringLiteral("vantrel: not a web address: %1\n").arg(url));
        return 2;
    }
    if (result.line.isEmpty()) {
        printErr(QStringLiteral("vantrel: no results page at %1 within %2 s%3\n")
                     .arg(url)
                     .arg(kLoadBoundMs / 1000)
                     .arg(result.loadError.isEmpty() ? QString()
                                                     : QStringLiteral(" (") + result.loadError + QLatin1Char(')')));
        return 3;
    }
    printOut(result.line + QLatin1Char('\n'));
    return 0;
}

int RunRankCommand(const CommandLine &given, int argc, char **argv)
{
    CommandLine line = given;
    if (!acceptableAddress(line.address))
        return 2;
    QHash<QString, QString> environment;
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    for (const QString &name : process.keys())
        environment.insert(name, process.value(name));
    if (!line.resolveShard(environment)) {
        printErr(QStringLiteral("vantrel: ") + line.error + QLatin1Char('\n'));
        return 2;
    }
    AppPaths::setHistoryOverride(line.history);
    // A password in the address is a mistake to mend before the run, not a history lost in it.
    const QString refused = line.noHistory ? QString() : RankingHistory::addressProblem(AppPaths::historyLocation());
    if (!refused.isEmpty()) {
        printErr(QStringLiteral("vantrel: ") + refused + QLatin1Char('\n'));
        return 2;
    }
    const QString region = line.region.isEmpty() ? QStringLiteral("当前") : line.region;
    HeadlessSession session(argc, argv);

    const TextLinesRead read = ReadNonBlankLines(line.positional.value(0));
    if (!read.ok) {
        printErr(QStringLiteral("vantrel: cannot read %1: %2\n").arg(line.positional.value(0), read.error));
        return 2;
    }

    // The run goes into the history from its first keyword on (a run refused
    // for want of a sign-in is none); however many panes, it is one run. A
    // run shared by name is joined before anything is checked.
    std::optional<HistoryRecorder> recorder;
    if (!line.noHistory)
        recorder.emplace([](const QString &message) { printErr(QStringLiteral("vantrel: ") + message + QLatin1Char('\n')); });
    Settings settings;
    auto recorderOptions = [&settings] {
        LoadSettings(settings, AppPaths::settingsFile());
        return HistoryRecorder::Options{AppPaths::historyLocation(), Settings::flag(settings.KeepPages),
                                        settings.KeepPagesRuns, AlertRulesOf(settings.Schedule)};
    };
    const QString displayAddress = line.address.trimmed();
    QSet<int> held;
    if (recorder && !line.runTag.isEmpty()) {
        switch (recorder->join(recorderOptions(), line.runTag.trimmed(), RunOrigin::CommandLine, region,
                               displayAddress, read.lines)) {
        case HistoryRecorder::Joining::Refused:
            printErr(QStringLiteral("vantrel: ") + recorder->refusal() + QLatin1Char('\n'));
            return 2;
        case HistoryRecorder::Joining::Joined:
            if (line.resume)
                held = recorder->checkedPositions();
            break;
        case HistoryRecorder::Joining::NotKept:
            break;
        }
    }

    // This process's part of the list, in the file's order: `places` are the
    // keywords' places in the file, which the history keeps.
    QStringList keywords;
    QList<int> places;
    for (int i = 0; i < read.lines.size(); ++i) {
        if (line.shards > 0 && i % line.shards != line.shard - 1)
            continue;
        if (held.contains(i))
            continue;
        keywords << read.lines[i];
        places << i;
    }
    if (line.shards > 0 || line.resume)
        printErr(QStringLiteral("part %1/%2: %3 of %4 keywords to check%5\n")
                     .arg(line.shards > 0 ? line.shard : 1)
                     .arg(line.shards > 0 ? line.shards : 1)
                     .arg(keywords.size())
                     .arg(read.lines.size())
                     .arg(line.resume ? QStringLiteral(" (%1 already in the run)").arg(held.size()) : QString()));
    const qsizetype count = keywords.size();
    // Lines go out in the file's order, each as soon as every keyword before it is done.
    std::vector<std::optional<QString>> lines(static_cast<size_t>(count));
    qsizetype printed = 0;
    qsizetype done = 0;
    qsizetype failed = 0;
    QElapsedTimer clock;
    clock.start();
    const QDateTime started = QDateTime::currentDateTime();

    RankListCallbacks callbacks;
    callbacks.starting = [&](qsizetype i) {
        if (recorder && line.runTag.isEmpty() && i == 0)
            recorder->begin(recorderOptions(), RunOrigin::CommandLine, region, displayAddress, keywords);
        if (line.jobs == 1)
            printErr(QStringLiteral("[%1/%2] %3\n").arg(i + 1).arg(count).arg(keywords[i]));
    };
    callbacks.checked = [&](qsizetype i, const KeywordCheckResult &result) {
        ++done;
        if (result.failed)
            ++failed;
        if (recorder)
            recorder->record(places[int(i)], keywords[i], result.line, result.failed, result.reading, result.bodyHtml);
        if (line.jobs > 1) {
            const double minutes = qMax<qint64>(1, clock.elapsed()) / 60000.0;
            printErr(QStringLiteral("[%1/%2] %3 (%4 keywords/min)\n")
                         .arg(done)
                         .arg(count)
                         .arg(keywords[i])
                         .arg(qRound(double(done) / minutes)));
        }
        lines[size_t(i)] = keywords[i] + QLatin1Char('\t') + result.line + QLatin1Char('\n');
        for (; printed < count && lines[size_t(printed)]; ++printed)
            printOut(*lines[size_t(printed)]);
    };
    const RankListReport report =
        RankKeywordList(session.panes(line.jobs), keywords, line.address, region, callbacks);
    if (report.status == RankListReport::Status::NotSignedIn) {
        printErr(QStringLiteral("请先登录百度帐号\n"));
        return 4;
    }
    if (recorder)
        recorder->end(report.results.size() == count);

    printOut(QStringLiteral("\n") + QString(report.statistics).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
             + QLatin1Char('\n'));
    if (recorder && recorder->writes() > 0)
        printErr(QStringLiteral("history: %1 keywords written in %2 ms\n")
                     .arg(recorder->writes())
                     .arg(recorder->costMs(), 0, 'f', 1));
    if (line.jobs == 1) {
        printErr(QStringLiteral("time: total %1 ms, fixed waits %2 ms, page loading %3 ms\n")
                     .arg(report.totalMs)
                     .arg(report.settleMs)
                     .arg(report.loadMs));
    } else {
        printErr(QStringLiteral("time: total %1 ms, %2 panes, %3 keywords/min\n")
                     .arg(report.totalMs)
                     .arg(line.jobs)
                     .arg(qRound(report.results.size() * 60000.0 / qMax<qint64>(1, report.totalMs))));
    }
    // After everything else, so that a job reading standard error finds them last.
    QList<Alert> alerts;
    if (line.alerts && recorder) {
        alerts = recorder->newAlerts();
        for (const Alert &alert : alerts)
            printErr(AlertFields(alert) + QLatin1Char('\n'));
        HistoryRun run;
        run.started = started;
        run.displayAddress = line.address.trimmed();
        run.region = region;
        postAlerts(settings, run, alerts);
    }
    // A job runner retries a part whose history was not kept (with --resume).
    if (recorder && recorder->lost())
        return 6;
    if (!alerts.isEmpty())
        return kAlertsStatus;
    // Nothing raised because nothing could be compared is no all-clear.
    if (line.alerts && recorder && recorder->alertsFailed())
        return 5;
    // A scheduled run tells a failed check by the status alone; the lines
    // and the history have every keyword all the same.
    return failed > 0 ? 3 : 0;
}

namespace {

// The answer of a history read: printed whole, or nothing with its status.
int printAnswer(const HistoryAnswer &answer)
{
    switch (answer.status) {
    case HistoryAnswer::Status::Unreadable:
        printErr(QStringLiteral("vantrel: ") + answer.error + QLatin1Char('\n'));
        return 5;
    case HistoryAnswer::Status::NotFound:
        return 1;
    case HistoryAnswer::Status::Found:
        break;
    }
    std::fwrite(answer.output.constData(), 1, size_t(answer.output.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RunHistoryCommand(const CommandLine &line, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppPaths::setHistoryOverride(line.history);
    return printAnswer(AnswerHistoryQuery(AppPaths::historyLocation(), {line.keyword, line.run, line.csv}));
}

int RunCompetitorsCommand(const CommandLine &line, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppPaths::setHistoryOverride(line.history);
    return printAnswer(AnswerCompetitorQuery(AppPaths::historyLocation(), {line.run, line.keyword, line.csv}));
}

int RunAlertsCommand(const CommandLine &line, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppPaths::setHistoryOverride(line.history);
    return printAnswer(AnswerAlertQuery(AppPaths::historyLocation(), line.run));
}
