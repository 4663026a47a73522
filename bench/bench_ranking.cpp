// ParseResultHtml over a 1 MB results page in the legacy markup, next to one
// plain indexOf pass over the same text measured in the same run, and the
// reading that keeps every ad next to the parse that keeps none.
// Goal: keeping the ads costs at most 1.2x the parse without them.
#include "ranking/ResultParser.h"

#include <benchmark/benchmark.h>

namespace {

const ResultPageMarkers kMarkers{QStringLiteral("e.bench.test"), QStringLiteral("http://127.0.0.1:1/c.gif")};

const QString &resultsPage()
{
    static const QString page = [] {
        QString p = QStringLiteral("<IMG src=\"http://127.0.0.1:1/c.gif?t=0&amp;q=x\">");
        p += QStringLiteral("<TABLE><TBODY><TR><TD><DIV><DIV><A href=\"#\"><FONT>e.bench.test</FONT></A> </DIV></DIV>"
                            "<BR></DIV><BR></TD></TR></TBODY></TABLE>");
        for (int i = 0; i < 8; ++i)
            p += QStringLiteral("<DIV><A>推广标题 %1</A><BR><FONT color=#008000 size=-1><B>www.ad%1.com</B>&nbsp;2026-12-15</FONT>"
                                "<FONT size=-1> - <A class=m href=\"#\">推广</A></FONT></DIV>").arg(i);
        p += QStringLiteral("<TABLE><TBODY><TR><TD><A><FONT color=#666666>推广链接</FONT></A> </TD></TR>");
        for (int i = 0; i < 3; ++i)
            p += QStringLiteral("<TR><TD><A><FONT color=#008000 size=-1>link%1.com</FONT></A> </TD></TR>").arg(i);
        p += QStringLiteral("</TBODY></TABLE>");
        // The organic results fill the page up to 1 MB.
        for (int i = 1; p.size() < 1024 * 1024; ++i)
            p += QStringLiteral("<TABLE class=result id=%1 cellpadding=0 cellspacing=0><TBODY><TR><TD class=f>"
                                "<H3 class=t><A href=\"http://r%1.example/?q=%E5%85%B3&amp;p=%1\">自然结果 %1 标题</A></H3>"
                                "<FONT size=-1>这是第%1条自然结果的摘要文字，用来把页面撑到真实的大小。<BR>"
                                "<SPAN class=g>r%1.example/page 12K 2026-12-15</SPAN></FONT></TD></TR></TBODY></TABLE>")
                     .arg(i);
        p += QStringLiteral("<DIV id=ec_im_container>");
        for (int i = 0; i < 6; ++i)
            p += QStringLiteral("<DIV><A><FONT color=#008000 size=-1>right%1.com</FONT></A></DIV>").arg(i);
        p += QStringLiteral("<BR></DIV>");
        return p;
    }();
    return page;
}

void BM_ParseResultPage(benchmark::State &state)
{
    const QString &page = resultsPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseResultHtml(page, QStringLiteral("www.nowhere.com"), kMarkers));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ParseResultPage)->Unit(benchmark::kMillisecond);

// The reading a check makes: every ad of the three blocks kept, with their
// addresses (one of them marked up, as pages do now and then).
void BM_ParseResultPageKeepingAds(benchmark::State &state)
{
    const QString &page = resultsPage();
    qsizetype ads = 0;
    for (auto _ : state) {
        const ResultPageReading reading = ReadResultPage(page, QStringLiteral("www.nowhere.com"), kMarkers);
        ads = reading.ads.size();
        benchmark::DoNotOptimize(reading.line);
    }
    state.counters["ads"] = double(ads);
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ParseResultPageKeepingAds)->Unit(benchmark::kMillisecond);

void BM_PlainIndexOfPass(benchmark::State &state)
{
    const QString &page = resultsPage();
    const QString marker = QStringLiteral("<no such marker anywhere>");
    for (auto _ : state)
        benchmark::DoNotOptimize(page.indexOf(marker));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_PlainIndexOfPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
