// The body HTML read of a large console-like page (/test/big?rows=8000, about
// 1.8 MB), next to the engine's own innerHTML round trip on the same page in
// the same run, and the legacy markup rewrite alone in MB/s. The summary line
// at the end gives the read's time over the raw round trip's.
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/browser/WebEngineSetup.h"
#include "common/LegacyMarkup.h"

#include <QApplication>
#include <QEventLoop>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

BrowserPane *g_pane = nullptr;

// The engine's round trip with nothing of ours in it: main world, plain string.
QVariant rawRoundTrip(const QString &script)
{
    QWebEnginePage *page = g_pane->findChild<QWebEnginePage *>();
    QVariant html;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        html = value;
        done = true;
        loop.quit();
    });
    bound.start(10000);
    if (!done)
        loop.exec();
    return html;
}

void BM_EngineInnerHtmlRoundTrip(benchmark::State &state)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QString html = rawRoundTrip(QStringLiteral("document.body.innerHTML")).toString();
        size = html.size();
        benchmark::DoNotOptimize(html);
    }
    state.counters["chars"] = double(size);
}

// The same serialisation with only its length crossing over: how much of the
// round trip is the page's own work.
void BM_EngineInnerHtmlLengthOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRoundTrip(QStringLiteral("document.body.innerHTML.length")));
}

void BM_PaneEngineBodyHtml(benchmark::State &state)
{
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(g_pane->engineBodyHtml(&ok));
        if (!ok)
            state.SkipWithError("no answer");
    }
}

void BM_PaneBodyHtml(benchmark::State &state)
{
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(g_pane->bodyHtml(&ok));
        if (!ok)
            state.SkipWithError("no answer");
    }
}

void BM_LegacyMarkupRewrite(benchmark::State &state)
{
    const QString engine = g_pane->engineBodyHtml();
    const qsizetype bytes = engine.toUtf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyMarkup(engine));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["input_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_EngineInnerHtmlRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_EngineInnerHtmlLengthOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PaneEngineBodyHtml)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PaneBodyHtml)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LegacyMarkupRewrite)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Keeps the real time per iteration of each run so the summary can set the
// body read against the raw round trip.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_ms[QString::fromStdString(run.benchmark_name()).section(QLatin1Char('/'), 0, 0)] =
                    run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary() const
    {
        const double raw = m_ms.value(QStringLiteral("BM_EngineInnerHtmlRoundTrip"));
        const double legacy = m_ms.value(QStringLiteral("BM_PaneBodyHtml"));
        if (raw > 0 && legacy > 0)
            std::printf("\nbody HTML read / raw innerHTML round trip: %.2f (goal: at most 1.30)\n", legacy / raw);
    }

private:
    QMap<QString, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    WebEngineSetup::prepareProcess();
    int qtArgc = 1;
    char programName[] = "bench_browser";
    char *qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);

    QTemporaryDir dir;
    AppPaths::setSettingsFile(dir.filePath(QStringLiteral("Config.ini")));
    SimServer sim;
    if (!sim.start()) {
        std::fprintf(stderr, "bench_browser: the simulator did not start\n");
        return 1;
    }

    int status = 0;
    {
        BrowserPane pane;
        g_pane = &pane;
        pane.navigate(sim.baseUrl() + QStringLiteral("/test/big?rows=8000"));
        if (!pane.waitUntilLoaded(60000) || pane.lastLoadFailed()) {
            std::fprintf(stderr, "bench_browser: the big page did not load\n");
            status = 1;
        } else {
            benchmark::Initialize(&argc, argv);
            SummaryReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.printSummary();
            benchmark::Shutdown();
        }
        g_pane = nullptr;
    }
    BrowserProfile::shutdown();
    sim.stop();
    return status;
}
