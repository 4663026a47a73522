// LegacyMarkup alone over a console-like page of 8,000 rows as the engine
// serialises it (about 1.8 MB), next to a plain copy of the same text.
#include "common/LegacyMarkup.h"

#include <benchmark/benchmark.h>

namespace {

// Built on the first call and kept in a static, so the returned reference stays valid and both
// benchmarks read the same text. Each calls this before its loop, which keeps the building out of
// the measured time.
const QString &consolePage()
{
    static const QString page = [] {
        QString body = QStringLiteral("<h1>关键词列表</h1>\n<table id=\"list\" class=\"list\" cellpadding=\"2\" cellspacing=\"0\"><tbody>\n");
        for (int i = 1; i <= 8000; ++i) {
            const QString n = QString::number(i);
            body += QStringLiteral("<tr><td><input type=\"checkbox\" id=\"wor_checkbox_") + n
                    + QStringLiteral("\"></td><td><a href=\"/fc-mc/keyword/list.do?id=") + n
                    + QStringLiteral("&amp;op=edit&amp;planid=42\" title=\"编辑关键词\">关键词") + n
                    + QStringLiteral("</a></td><td><span style=\"color:#008000;font-weight:bold\">有效</span></td>"
                                     "<td class=\"price\">1.25</td><td><a href=\"/fc-mc/keyword/list.do?id=")
                    + n + QStringLiteral("&amp;op=del\" onclick=\"return confirm('删除?')\">删除</a></td></tr>\n");
        }
        // The less-than sign in the script's length test opens no tag, so the input holds script
        // text as well as markup.
        body += QStringLiteral("</tbody></table><script>var rows = document.querySelectorAll('tr'); if (rows.length < 2) {}</script>");
        return body;
    }();
    return page;
}

void BM_LegacyMarkup(benchmark::State &state)
{
    const QString &page = consolePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyMarkup(page));
    // size() counts UTF-16 units of two bytes, so 1,000 units count as 2,000 bytes. The rate is
    // for text read, not for the result's size.
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
    state.counters["chars"] = double(page.size());
}
BENCHMARK(BM_LegacyMarkup)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State &state)
{
    const QString &page = consolePage();
    for (auto _ : state) {
        QString copy;
        copy.reserve(page.size());
        // Copying the QString itself would only share its buffer; appending a view writes the
        // characters, into the room reserved above, on each pass.
        copy += QStringView(page);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
