// The ranking history at the size of a busy account: 100 runs of 1,000
// keywords, written through the recorder as runs write it. Measured: one
// keyword's write (without and with its results page, and with 20 ads), the
// window "排名历史" opening on that history, a keyword's chart appearing, and
// the competitor table of a run of 1,000 keywords with 20 ads each, and the
// alerts of such a run against the one before it, evaluated and stored.
// Goals: the window opens in under 1 s; a keyword's chart in under 100 ms; a
// keyword's write with its ads under 1 ms; the competitor table, read
// included, under 200 ms; a run's alerts, reads and write included, under
// 100 ms.
#include "SearchPage.h"
#include "SimCatalog.h"
#include "common/AppPaths.h"
#include "common/LegacyMarkup.h"
#include "history/AlertRules.h"
#include "history/Competitors.h"
#include "history/HistoryRecorder.h"
#include "ranking/frmHistory.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRuns = 100;
constexpr int kKeywords = 1000;

QString keywordAt(int i)
{
    return QStringLiteral("关键词%1").arg(i);
}

ResultPageReading readingFor(int run, int keyword)
{
    ResultPageReading r;
    const short shift = short((run * 7 + keyword) % 9);
    r.promoted = {BlockHit::Promoted, 4, short(shift < 4 ? shift + 1 : 0)};
    r.link = {BlockHit::Link, 3, short(shift == 5 ? 2 : 0)};
    r.right = {BlockHit::Right, 8, short(shift > 5 ? shift - 4 : 0)};
    r.line = r.promoted.position > 0 ? QStringLiteral("推广:第%1名,共4条 链接3条 右侧8条").arg(r.promoted.position)
                                     : QStringLiteral("无 推广4条 链接3条 右侧8条");
    return r;
}

// A results page as the simulator serves it, in the markup the parser reads.
const QString &typicalPage()
{
    static const QString page = LegacyMarkup(
        SearchPage(QStringLiteral("鲜花"), SimCatalog::adsFor(QStringLiteral("鲜花")), QStringLiteral("http://127.0.0.1:1"))
            .html());
    return page;
}

void buildHistory()
{
    QElapsedTimer clock;
    clock.start();
    HistoryRecorder recorder([](const QString &message) { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); });
    QStringList keywords;
    for (int k = 0; k < kKeywords; ++k)
        keywords << keywordAt(k);
    for (int run = 0; run < kRuns; ++run) {
        recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"),
                       QStringLiteral("www.vantrel-demo.com"), keywords);
        for (int k = 0; k < kKeywords; ++k) {
            const bool failed = (run + k) % 20 == 0;
            const ResultPageReading r = readingFor(run, k);
            recorder.record(k, keywords[k], failed ? QStringLiteral("查询超时") : r.line, failed, r, QString());
        }
        recorder.end(true);
    }
    std::fprintf(stderr, "history of %d runs x %d keywords written in %.1f s (%.0f us a keyword)\n", kRuns, kKeywords,
                 clock.elapsed() / 1000.0, clock.nsecsElapsed() / 1000.0 / (kRuns * kKeywords));
}

void writeKeyword(benchmark::State &state, bool keepPages)
{
    QTemporaryDir dir;
    HistoryRecorder recorder(nullptr);
    recorder.begin({dir.filePath(QStringLiteral("Write.history.db")), keepPages, 20}, RunOrigin::CommandLine,
                   QStringLiteral("当前"), QStringLiteral("www.vantrel-demo.com"), {keywordAt(0)});
    const ResultPageReading r = readingFor(0, 0);
    int i = 0;
    for (auto _ : state) {
        recorder.record(i, keywordAt(i), r.line, false, r, typicalPage());
        ++i;
    }
    state.counters["page_KiB"] = keepPages ? typicalPage().toUtf8().size() / 1024.0 : 0;
}

// A page's 20 ads: 8 promoted, 4 links, 8 on the right, from a pool of 60
// sites whose places move with the keyword; yours in 推广 where the line says so.
ResultPageReading readingWithAds(int run, int keyword)
{
    ResultPageReading r = readingFor(run, keyword);
    const short counts[3] = {8, 4, 8};
    r.promoted.count = counts[0];
    r.link.count = counts[1];
    r.right.count = counts[2];
    r.link.position = r.right.position = 0;
    int n = 0;
    for (short block = BlockHit::Promoted; block <= BlockHit::Right; ++block) {
        for (short p = 1; p <= counts[block - 1]; ++p, ++n) {
            const bool yours = block == BlockHit::Promoted && p == r.promoted.position;
            const QString address = yours ? QStringLiteral("www.vantrel-demo.com")
                                          : QStringLiteral("www.site%1.com/shop").arg((keyword * 7 + n * 13 + run) % 60);
            r.ads.append(AdEntry{block, p, address, yours});
        }
    }
    r.line = r.promoted.position > 0 ? QStringLiteral("推广:第%1名,共8条 链接4条 右侧8条").arg(r.promoted.position)
                                     : QStringLiteral("无 推广8条 链接4条 右侧8条");
    return r;
}

void BM_WriteKeywordWithAds(benchmark::State &state)
{
    QTemporaryDir dir;
    HistoryRecorder recorder(nullptr);
    recorder.begin({dir.filePath(QStringLiteral("Ads.history.db")), false, 20}, RunOrigin::CommandLine,
                   QStringLiteral("当前"), QStringLiteral("www.vantrel-demo.com"), {keywordAt(0)});
    const ResultPageReading r = readingWithAds(0, 0);
    int i = 0;
    for (auto _ : state) {
        recorder.record(i, keywordAt(i), r.line, false, r, QString());
        ++i;
    }
    state.counters["ads"] = double(r.ads.size());
}
BENCHMARK(BM_WriteKeywordWithAds)->Unit(benchmark::kMicrosecond);

// A run of 1,000 keywords with 20 ads each: its entries and ads read (one
// read) and its competitor table made, as the window and `vantrel
// competitors` do.
void BM_CompetitorTable(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Table.history.db"));
    QStringList keywords;
    for (int k = 0; k < kKeywords; ++k)
        keywords << keywordAt(k);
    qint64 runId = 0;
    {
        HistoryRecorder recorder(nullptr);
        recorder.begin({path, false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"),
                       QStringLiteral("www.vantrel-demo.com"), keywords);
        for (int k = 0; k < kKeywords; ++k) {
            const ResultPageReading r = readingWithAds(1, k);
            recorder.record(k, keywords[k], r.line, false, r, QString());
        }
        runId = recorder.runId();
        recorder.end(true);
    }
    RankingHistory history;
    history.open(path, RankingHistory::Mode::Read);
    qsizetype sites = 0;
    for (auto _ : state) {
        const QList<HistoryEntry> entries = history.entriesWithAds(runId);
        const QList<CompetitorSite> table = CompetitorTable(entries, QStringLiteral("www.vantrel-demo.com"));
        sites = table.size();
        benchmark::DoNotOptimize(table.constData());
    }
    state.counters["sites"] = double(sites);
}
BENCHMARK(BM_CompetitorTable)->Unit(benchmark::kMillisecond);

// The table alone, from entries already read.
void BM_CompetitorTableFromEntries(benchmark::State &state)
{
    QList<HistoryEntry> entries;
    for (int k = 0; k < kKeywords; ++k) {
        const ResultPageReading r = readingWithAds(1, k);
        HistoryEntry e;
        e.keyword = keywordAt(k);
        e.line = r.line;
        e.promoted = r.promoted;
        e.ads = r.ads;
        entries << e;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CompetitorTable(entries, QStringLiteral("www.vantrel-demo.com")).size());
}
BENCHMARK(BM_CompetitorTableFromEntries)->Unit(benchmark::kMillisecond);

// A run's end: a run of 1,000 keywords with 20 ads each against the run
// before it (another day: places and sites moved), at the end of the history
// of 100 runs, read, evaluated with every rule on and its alerts stored in
// place of the set it had, as the recorder does when a run ends.
void BM_RunAlerts(benchmark::State &state)
{
    const bool store = state.range(0) != 0;
    QStringList keywords;
    for (int k = 0; k < kKeywords; ++k)
        keywords << keywordAt(k);
    qint64 runId = 0;
    {
        HistoryRecorder recorder(nullptr);
        // The rules off while the runs are written: the measured loop raises them.
        HistoryRecorder::Options options{AppPaths::historyFile(), false, 20};
        options.alertRules = AlertRules{false, 2, false, false, false, false};
        for (int run : {1, 2}) {
            recorder.begin(options, RunOrigin::CommandLine, QStringLiteral("当前"),
                           QStringLiteral("www.vantrel-demo.com"), keywords);
            for (int k = 0; k < kKeywords; ++k) {
                const bool failed = (run * 3 + k) % 40 == 0;
                const ResultPageReading r = readingWithAds(run * 5, k);
                recorder.record(k, keywords[k], failed ? QStringLiteral("查询超时") : r.line, failed, r, QString());
            }
            recorder.end(true);
        }
        runId = recorder.runId();
    }
    RankingHistory history;
    history.open(AppPaths::historyFile(), RankingHistory::Mode::Write);
    qsizetype alerts = 0;
    for (auto _ : state) {
        const QList<Alert> found = RunAlerts(history, runId, QStringLiteral("www.vantrel-demo.com"), AlertRules());
        if (store && !history.storeAlerts(runId, found))
            state.SkipWithError(history.error().toUtf8().constData());
        alerts = found.size();
    }
    state.counters["alerts"] = double(alerts);
    history.deleteRun(runId);
    history.deleteRun(runId - 1);
}
BENCHMARK(BM_RunAlerts)->Arg(0)->Arg(1)->ArgName("stored")->Unit(benchmark::kMillisecond);

// The rules alone, over rows already read.
void BM_RunAlertsFromEntries(benchmark::State &state)
{
    auto entryOf = [](int run, int k) {
        const ResultPageReading r = readingWithAds(run, k);
        HistoryEntry e;
        e.runId = run;
        e.position = k;
        e.keyword = keywordAt(k);
        e.line = r.line;
        e.promoted = r.promoted;
        e.ads = r.ads;
        return e;
    };
    QList<HistoryEntry> previous, current;
    for (int k = 0; k < kKeywords; ++k) {
        previous << entryOf(5, k);
        current << entryOf(10, k);
    }
    qsizetype alerts = 0;
    for (auto _ : state) {
        alerts = 0;
        for (int k = 0; k < kKeywords; ++k)
            alerts += EvaluateAlerts(previous[k], current[k], QStringLiteral("www.vantrel-demo.com"), AlertRules()).size();
    }
    state.counters["alerts"] = double(alerts);
}
BENCHMARK(BM_RunAlertsFromEntries)->Unit(benchmark::kMillisecond);

void BM_WriteKeyword(benchmark::State &state)
{
    writeKeyword(state, false);
}
BENCHMARK(BM_WriteKeyword)->Unit(benchmark::kMicrosecond);

void BM_WriteKeywordWithPage(benchmark::State &state)
{
    writeKeyword(state, true);
}
BENCHMARK(BM_WriteKeywordWithPage)->Unit(benchmark::kMicrosecond);

// From nothing to the window drawn with the newest run's 1,000 keywords and its list's statistics chart.
void BM_OpenWindow(benchmark::State &state)
{
    for (auto _ : state) {
        frmHistory window;
        window.resize(1280, 760);
        window.refresh();
        window.show();
        benchmark::DoNotOptimize(window.grab());
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// A keyword's 100 runs read, its chart built and drawn.
void BM_KeywordChart(benchmark::State &state)
{
    frmHistory window;
    window.resize(1280, 760);
    window.refresh();
    window.show();
    int k = 0;
    for (auto _ : state) {
        window.showKeyword(keywordAt(k++ % kKeywords));
        benchmark::DoNotOptimize(window.Chart1->grab());
    }
}
BENCHMARK(BM_KeywordChart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setSettingsFile(dir.filePath(QStringLiteral("Config.ini")));
    buildHistory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
