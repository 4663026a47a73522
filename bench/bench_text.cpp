// ExtractBetween over a 1 MB results-page-like text, next to one plain indexOf
// pass over the same text: the floor any marker search has to pay.
#include "common/TextHelpers.h"

#include <benchmark/benchmark.h>

namespace {

const QString &pageText()
{
    static const QString text = [] {
        const QString ad = QStringLiteral(
            "<DIV class=ad><A href=\"http://e.example.com/?q=%1\"><FONT size=3>推广 关键词 第%1条</FONT></A>"
            "<BR><FONT color=#008000 size=-1>www.advertiser%1.com 2026-12-15</FONT>"
            "<FONT size=-1> - <A class=m href=\"#\">推广</A></FONT></DIV>\r\n");
        QString page;
        // The limit is in UTF-16 units, not bytes, so the text takes about 2 MB of memory. Ads are
        // added whole, so the last may run past the limit.
        for (int i = 0; page.size() < 1024 * 1024; ++i)
            page += ad.arg(i);
        return page;
    }();
    return text;
}

void BM_ExtractBetween(benchmark::State &state)
{
    const QString &text = pageText();
    const QString start = QStringLiteral("<BR><FONT color=#008000 size=-1>");
    const QString end = QStringLiteral("</FONT><FONT size=-1> - <A class=m");
    const QString separator = QStringLiteral("\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractBetween(text, start, end, separator));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ExtractBetween)->Unit(benchmark::kMillisecond);

void BM_PlainIndexOfPass(benchmark::State &state)
{
    const QString &text = pageText();
    // A match would end the search early; this marker occurs nowhere, so indexOf has to cover the
    // whole text.
    const QString marker = QStringLiteral("<no such marker anywhere>");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(marker));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_PlainIndexOfPass)->Unit(benchmark::kMillisecond);

void BM_UTF8Encode(benchmark::State &state)
{
    // In UTF-8 the ASCII letters and spaces take one byte each and the Chinese characters three,
    // so one short keyword exercises both lengths.
    const QString keyword = QStringLiteral("北京 seo 关键词排名查询");
    for (auto _ : state)
        benchmark::DoNotOptimize(UTF8Encode(keyword));
}
BENCHMARK(BM_UTF8Encode);

} // namespace

BENCHMARK_MAIN();
