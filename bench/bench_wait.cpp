// Processor share of a 10-second WaitPumping (user + system time over wall
// time), next to the literal busy loop of "process events until the tick
// counter has advanced", measured for one second in the same run.
#include "common/WaitPumping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename Wait>
void measure(benchmark::State &state, Wait wait, int ms)
{
    double busy = 0;
    double wall = 0;
    for (auto _ : state) {
        const double before = processorSeconds();
        QElapsedTimer clock;
        clock.start();
        wait(ms);
        wall += clock.nsecsElapsed() / 1e9;
        busy += processorSeconds() - before;
    }
    state.counters["cpu_share_percent"] = 100.0 * busy / wall;
}

void BM_WaitPumping10s(benchmark::State &state)
{
    measure(state, [](int ms) { WaitPumping(unsigned(ms)); }, 10000);
}
BENCHMARK(BM_WaitPumping10s)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LiteralBusyLoop1s(benchmark::State &state)
{
    measure(state, [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents();
    }, 1000);
}
BENCHMARK(BM_LiteralBusyLoop1s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
