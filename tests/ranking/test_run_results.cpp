/*
 * Drives one run's keyword list, result lines, categories and statistics through whole runs and
 * through single edits. The table test and the counting test share a helper that empties the old
 * results, writes each line over a busy line and files it by index. The outcome is then compared
 * with numbers counted by hand, and in the counting test also with a static count made from the
 * bare lines. The last test makes the calls itself to pin down padding, refused indices, deletion
 * and clearing.
 */
#include "ranking/RunResults.h"

#include <gtest/gtest.h>

namespace {

const QString kPromoted = QStringLiteral("推广:第2名,共4条 链接0条 右侧6条");
const QString kLink = QStringLiteral("链接:第1名,共3条 推广2条 右侧0条");
// Both right-side lines count as right in the statistics, but they are filed apart: this one, with
// promoted and link results on its page, goes to ViewRightWithPromoted, while kRightOnly goes to
// ViewRight.
const QString kRightBoth = QStringLiteral("右侧:第3名,共8条 推广3条 链接5条");
const QString kRightOnly = QStringLiteral("右侧:第1名,共2条 推广0条 链接0条");
const QString kNotFound = QStringLiteral("无 推广3条 链接0条 右侧7条");
const QString kBusy = QStringLiteral("查询中,请稍等…");

QStringList numbered(qsizetype n)
{
    QStringList keywords;
    // Numbering starts at zero, so a name in an expected list is also the keyword's index: k2 is
    // the third keyword.
    for (qsizetype i = 0; i < n; ++i)
        keywords << QStringLiteral("k%1").arg(i);
    return keywords;
}

// A run over `keywords` that wrote and filed `results` in order.
void runThrough(RunResults &run, const QStringList &results)
{
    // Only results and categories go, so the caller must append the keywords first; without them
    // every write below would be refused.
    run.clearResults();
    for (int i = 0; i < results.size(); ++i) {
        // The busy line has to be replaced in place by the next write. If it were kept or
        // appended, the ViewAll results would not equal the input.
        run.setResult(i, kBusy);
        run.setResult(i, results[i]);
        // Filing is given only the index, so the final line must already be stored.
        run.classify(i);
    }
}

TEST(RunResults, CategoriesAndStatisticsOfARun)
{
    const struct {
        const char *name;
        qsizetype keywords;
        QStringList results;
        // In the case with every block once, k2 and k3 both count as right, which gives {5, 1, 1,
        // 2, 1, 0}, although they stand in two different categories.
        RunStatistics expected; // keywords, promoted, link, right, not found, failed
        QStringList promoted, right, rightWithPromoted, none;
    } cases[] = {
        {"no keywords", 0, {}, {0, 0, 0, 0, 0, 0}, {}, {}, {}, {}},
        {"every block once",
         5,
         {kPromoted, kLink, kRightBoth, kRightOnly, kNotFound},
         {5, 1, 1, 2, 1, 0},
         {"k0"},
         {"k3"},
         {"k2"},
         {"k4"}},
        {"an empty line is not found", 2, {QString(), kPromoted}, {2, 1, 0, 0, 1, 0}, {"k1"}, {}, {}, {"k0"}},
        {"failed checks stand in 无 but count on their own",
         4,
         {TimedOutResultLine(), kNotFound, TimedOutResultLine(), kPromoted},
         {4, 1, 0, 0, 1, 2},
         {"k3"},
         {},
         {},
         {"k0", "k1", "k2"}},
        // A paused run: every keyword counts, the finds only as far as it got.
        {"keywords not yet checked", 4, {kRightOnly, kLink}, {4, 0, 1, 1, 0, 0}, {}, {"k0"}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunResults run;
        run.appendKeywords(numbered(c.keywords));
        runThrough(run, c.results);
        const RunStatistics s = run.statistics();
        EXPECT_EQ(s, c.expected) << s.text().toStdString();
        EXPECT_EQ(run.statisticsText(), c.expected.text());
        EXPECT_EQ(run.categoryKeywords(ViewPromoted), c.promoted);
        EXPECT_EQ(run.categoryKeywords(ViewRight), c.right);
        EXPECT_EQ(run.categoryKeywords(ViewRightWithPromoted), c.rightWithPromoted);
        EXPECT_EQ(run.categoryKeywords(ViewNone), c.none);
        EXPECT_EQ(run.categoryResults(ViewAll), c.results);
        // Unlike the results, the keywords of ViewAll include the unchecked ones: the paused case
        // has two results but four keywords.
        EXPECT_EQ(run.categoryKeywords(ViewAll), numbered(c.keywords));
    }
}

TEST(RunResults, TheWindowAndTheCommandLineCountAlike)
{
    const QStringList results{kPromoted,  kLink,     kRightBoth,          kRightOnly, kNotFound,
                              QString(), kPromoted, TimedOutResultLine(), kRightBoth};
    RunResults run;
    run.appendKeywords(numbered(results.size()));
    runThrough(run, results);
    // The static count sees only lines and takes their number as the number of keywords, so the
    // two agree only because every keyword here has a result.
    EXPECT_EQ(RunResults::statisticsOf(results), run.statistics());
    EXPECT_EQ(RunResults::statisticsOf(results).text(), run.statisticsText());
    // Left is promoted plus link, (2 + 1) / 9 = 33.3%. The empty line makes the second one not
    // found, and the timeout stays out of the closing totals, which therefore do not add up to
    // 100%.
    EXPECT_EQ(run.statisticsText(),
              QStringLiteral("查看排名完成!共有关键词9个,其中:\r\n推广位:2个 占22.2222222222222%\r\n"
                             "链接位:1个 占11.1111111111111%\r\n右侧:3个 占33.3333333333333%\r\n"
                             "未检测到:2个 占22.2222222222222%\r\n查询超时:1个 占11.1111111111111%\r\n"
                             "总计:左侧33.3333333333333% 右侧33.3333333333333% 未检测到22.2222222222222%"));
}

TEST(RunResults, WritesGoByKeywordIndex)
{
    RunResults run;
    QList<int> written;
    int cleared = 0;
    QObject::connect(&run, &RunResults::resultWritten, &run, [&](int i) { written << i; });
    QObject::connect(&run, &RunResults::resultsCleared, &run, [&] { ++cleared; });
    run.appendKeywords({"a", "b", "c"});

    // Writing past the results pads them; past the keywords is refused.
    EXPECT_TRUE(run.setResult(2, kLink));
    EXPECT_EQ(run.results(), QStringList({QString(), QString(), kLink}));
    EXPECT_FALSE(run.setResult(3, kLink));
    EXPECT_FALSE(run.setResult(-1, kLink));
    EXPECT_FALSE(run.classify(3));
    // Neither the two padded lines nor the two refused writes raise the signal.
    EXPECT_EQ(written, QList<int>{2});
    EXPECT_TRUE(run.classify(2));
    EXPECT_EQ(run.categoryKeywords(ViewLink), QStringList({"c"}));

    // Deleting a keyword takes its result along; the run's categories stay.
    run.removeKeyword(2);
    EXPECT_EQ(run.keywords(), QStringList({"a", "b"}));
    EXPECT_EQ(run.results(), QStringList({QString(), QString()}));
    EXPECT_EQ(run.categoryResults(ViewLink), QStringList({kLink}));
    // An index past the end is ignored.
    run.removeKeyword(5);
    EXPECT_EQ(run.keywordCount(), 2);

    // A new run empties the results and categories, not the keywords.
    run.clearResults();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(run.keywords(), QStringList({"a", "b"}));
    EXPECT_EQ(run.resultCount(), 0);
    EXPECT_TRUE(run.categoryKeywords(ViewLink).isEmpty());
    // Keywords without a result are not counted as not found.
    EXPECT_EQ(run.statistics(), (RunStatistics{2, 0, 0, 0, 0, 0}));

    run.clear();
    EXPECT_EQ(run.keywordCount(), 0);
    EXPECT_EQ(run.keyword(0), QString());
}

} // namespace
