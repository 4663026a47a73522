// The ranking history at the size of a busy account: 100 runs of 1,000
// keywords, written through the recorder as runs write it. Measured: one
// keyword's write (without and with its results page), the window "排名历史"
// opening on that history, and a keyword's chart appearing.
// Goals: the window opens in under 1 s; a keyword's chart in under 100 ms.
#include "SearchPage.h"
#include "SimCatalog.h"
#include "common/AppPaths.h"
#include "common/LegacyMarkup.h"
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
