/*
 * Runs the program's parse, rank, history and competitors commands through run() against a
 * simulated server and compares exit status, standard output and error text. Keywords reach rank
 * as a file, and a test that looks at the history gives its commands a settings file of its own,
 * so that one command records and the next reads back. The simulated server is shared by the
 * tests: a fault set with control() is taken back with search=normal once the faulted commands
 * have run. Two tests leave this path, one by killing the program mid-run and one by damaging the
 * database.
 */
#include "SimServer.h"
#include "history/HistoryExport.h"
#include "history/HistoryRecorder.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TestSupport::CommandRun;

// The headless commands as a user runs them: no display, nothing prepared
// for the engine.
class RankingCommandsTest : public TestSupport::SimSuite {
protected:
    // `timeScale`: the program's waits shortened, as in the in-process tests;
    // `config`: another settings file than the suite's.
    static CommandRun run(const QStringList &arguments, const QString &timeScale = QString(),
                          const QString &config = QString())
    {
        QMap<QString, QString> env;
        if (!timeScale.isEmpty())
            env.insert(QStringLiteral("VANTREL_TIME_SCALE"), timeScale);
        // The command word has to stay in front, so --config goes in right behind it and the rest
        // follows: history --run 1 becomes history --config, the file, --run 1. The list must not
        // be empty, since front() needs an element.
        return TestSupport::runCommand(
            QStringList{arguments.front(), "--config", config.isEmpty() ? suiteSettings().settingsFile() : config}
                + arguments.mid(1),
            env);
    }

    // A settings file of its own, so that the test sees only its own history.
    static QString ownConfig(const QTemporaryDir &dir)
    {
        // The history database is kept beside this file under a name taken from it, here
        // Config.history.db. The directory must outlive the commands that use the path, because
        // QTemporaryDir deletes it when destroyed.
        const QString config = dir.filePath("Config.ini");
        TestSupport::writeFile(config, s_sim->endpointsIni().toLatin1());
        return config;
    }

    static QString keywordFile(const QByteArray &bytes)
    {
        // Each call overwrites the same file, so a test has one keyword file at a time, the
        // latest.
        const QString path = suiteSettings().filePath("keywords.txt");
        TestSupport::writeFile(path, bytes);
        return path;
    }
};

TEST_F(RankingCommandsTest, ParsePrintsTheResultLine)
{
    // Capitals must not matter: the keyword here is 英语培训, and the place found, third of eight on
    // the right, is the one the lower-case address gets in the failed-check test below.
    const CommandRun parsed = run({"parse", "--address", "WWW.VANTREL-DEMO.COM",
                            s_sim->baseUrl() + "/s?wd=%E8%8B%B1%E8%AF%AD%E5%9F%B9%E8%AE%AD"});
    EXPECT_EQ(parsed.status, 0) << parsed.err.toStdString();
    EXPECT_EQ(parsed.out, QStringLiteral("右侧:第3名,共8条 推广0条 链接5条\n"));

    // A page that is no results page within the bound (shortened).
    const CommandRun notResults =
        run({"parse", "--address", "www.vantrel-demo.com", s_sim->baseUrl() + "/test/echo"}, QStringLiteral("0.1"));
    // Status 3 with an empty standard output lets a script tell a failed check from a result; the
    // reason goes to standard error.
    EXPECT_EQ(notResults.status, 3);
    EXPECT_TRUE(notResults.out.isEmpty());
    EXPECT_FALSE(notResults.err.isEmpty());

    // An answer without a page: nothing to read, and no waiting for it.
    const CommandRun noPage =
        run({"parse", "--address", "www.vantrel-demo.com", s_sim->baseUrl() + "/test/status?code=204"});
    EXPECT_EQ(noPage.status, 3);
    EXPECT_TRUE(noPage.out.isEmpty());
    EXPECT_TRUE(noPage.err.contains(QStringLiteral("the answer brought no page"))) << noPage.err.toStdString();
}

TEST_F(RankingCommandsTest, RankPrintsEveryKeywordAndTheStatistics)
{
    // Mixed line ends and a blank line, read as an import reads them.
    const QString file = keywordFile(QStringLiteral("鲜花\r\nseo优化\r\r\nT恤&袜子 100%\n").toUtf8());
    // CR LF, CR CR LF and a lone LF must give three keywords and no empty one. The third keyword
    // carries an ampersand, a space and a percent sign, which would spoil the search address if
    // sent as they are.
    const CommandRun ranked = run({"rank", "--address", "www.vantrel-demo.com", file});
    ASSERT_EQ(ranked.status, 0) << ranked.err.toStdString();
    // A line is keyword, tab, result; an empty line separates the statistics. Two of three
    // promoted is 66.6666666666667% and one of three 33.3333333333333%, both with fifteen
    // significant digits, and the left total takes both together as 100%.
    EXPECT_EQ(ranked.out, QStringLiteral("鲜花\t推广:第2名,共4条 链接0条 右侧6条\n"
                                         "seo优化\t链接:第2名,共3条 推广2条 右侧4条\n"
                                         "T恤&袜子 100%\t推广:第2名,共2条 链接1条 右侧0条\n"
                                         "\n"
                                         "查看排名完成!共有关键词3个,其中:\n"
                                         "推广位:2个 占66.6666666666667%\n"
                                         "链接位:1个 占33.3333333333333%\n"
                                         "右侧:0个 占0%\n"
                                         "未检测到:0个 占0%\n"
                                         "总计:左侧100% 右侧0% 未检测到0%\n"));
    EXPECT_TRUE(ranked.err.contains(QStringLiteral("[3/3] T恤&袜子 100%")));
}

TEST_F(RankingCommandsTest, RankRefusals)
{
    const QString file = keywordFile("flowers\n");
    const CommandRun region = run({"rank", "--address", "www.vantrel-demo.com", "--region", QStringLiteral("北京"), file});
    EXPECT_EQ(region.status, 4);
    EXPECT_TRUE(region.err.contains(QStringLiteral("请先登录百度帐号")));

    const CommandRun www = run({"rank", "--address", "www.", file});
    EXPECT_EQ(www.status, 2);
    EXPECT_TRUE(www.err.contains(QStringLiteral("请填写好显示网址")));

    const CommandRun missing = run({"rank", "--address", "a.com", suiteSettings().filePath("none.txt")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("cannot read")));
}

TEST_F(RankingCommandsTest, ParallelChecksPrintWhatOneByOneDoes)
{
    // A page that never completes and one that arrives late, among ordinary ones;
    // the late one first, so that later keywords end before it.
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=hang&keyword=机票")));
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=slow&ms=700&keyword=慢页")));
    const QString file = keywordFile(QStringLiteral("慢页\n鲜花\n英语培训\n机票\nseo优化\n网站建设\n办公家具\n"
                                                    "关键词1\n关键词2\n关键词3\n")
                                         .toUtf8());
    // At this scale a keyword's bound is 6 s and the settle wait 160 ms: the
    // first keyword's bound has room for the engine's start on a busy machine.
    const CommandRun one = run({"rank", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"));
    // Four checks at once can end in another order than they start, yet the lines must come in the
    // order of the file; that is why the two outputs can be compared whole.
    const CommandRun four = run({"rank", "--jobs", "4", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"));
    // Set back before the assertions, since a failing ASSERT leaves the test at once and the
    // shared server would carry the faults into the next one.
    s_sim->control(QStringLiteral("search=normal"));

    // A failed check shows in the status.
    ASSERT_EQ(one.status, 3) << one.err.toStdString();
    ASSERT_EQ(four.status, 3) << four.err.toStdString();
    EXPECT_EQ(four.out, one.out);
    const QStringList lines = one.out.split(QLatin1Char('\n'));
    // The size is asserted first because indexing past the end of a QStringList is not allowed.
    // Index 3 is then the fourth keyword, 机票.
    ASSERT_GE(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("慢页\t")));
    EXPECT_NE(lines[0], QStringLiteral("慢页\t查询超时"));
    EXPECT_EQ(lines[3], QStringLiteral("机票\t查询超时"));
    EXPECT_TRUE(one.out.contains(QStringLiteral("查询超时:1个 占10%")));
    // Progress: how many are done of how many, and the rate.
    EXPECT_TRUE(four.err.contains(QStringLiteral("[10/10] "))) << four.err.toStdString();
    EXPECT_TRUE(four.err.contains(QStringLiteral("keywords/min"))) << four.err.toStdString();
    // One by one the progress is what it always was.
    EXPECT_TRUE(one.err.contains(QStringLiteral("[1/10] 慢页\n"))) << one.err.toStdString();
}

// Answers that leave the pane on the page before, another keyword's: each
// such keyword is a failed check, one pane or several. A run with failed
// checks exits 3, with every line printed and kept.
TEST_F(RankingCommandsTest, AKeywordWhosePageNeverCameIsAFailedCheck)
{
    QTemporaryDir dir;
    const QString config = ownConfig(dir);
    for (const char *fault : {"search=status&code=204&keyword=无内容", "search=status&code=205&keyword=重置内容",
                              "search=download&keyword=下载页面", "search=abort&keyword=跳走了"})
        ASSERT_TRUE(s_sim->control(QString::fromUtf8(fault)));
    // Ordinary and faulty keywords alternate, so a check that read the page left in the pane would
    // print the result of the keyword before, such as the one of 鲜花 for 无内容, instead of a timeout.
    const QString file = keywordFile(QStringLiteral("鲜花\n无内容\n英语培训\n重置内容\nseo优化\n下载页面\n机票\n跳走了\n")
                                         .toUtf8());
    const QString expected = QStringLiteral("鲜花\t推广:第2名,共4条 链接0条 右侧6条\n"
                                            "无内容\t查询超时\n"
                                            "英语培训\t右侧:第3名,共8条 推广0条 链接5条\n"
                                            "重置内容\t查询超时\n"
                                            "seo优化\t链接:第2名,共3条 推广2条 右侧4条\n"
                                            "下载页面\t查询超时\n"
                                            "机票\t链接:第1名,共3条 推广0条 右侧0条\n"
                                            "跳走了\t查询超时\n");
    for (const char *jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const CommandRun ranked =
            run({"rank", "--jobs", jobs, "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"), config);
        EXPECT_EQ(ranked.status, 3) << ranked.err.toStdString();
        // Cutting at the empty line drops the statistics and also the last keyword's line end,
        // which is put back.
        EXPECT_EQ(ranked.out.section(QStringLiteral("\n\n"), 0, 0) + QLatin1Char('\n'), expected);
        EXPECT_TRUE(ranked.out.contains(QStringLiteral("查询超时:4个 占50%"))) << ranked.out.toStdString();
    }
    s_sim->control(QStringLiteral("search=normal"));
    // A new history numbers its runs from 1, so the loop above left runs 1 and 2. Timeouts are
    // stored too, and both runs must print the same lines.
    for (const char *id : {"1", "2"}) {
        const CommandRun stored = run({"history", "--run", id}, QString(), config);
        EXPECT_EQ(stored.status, 0);
        EXPECT_EQ(stored.out, expected) << id;
    }
    const CommandRun runs = run({"history"}, QString(), config);
    // A failed check still counts as checked, so both runs are listed as finished with 8/8
    // although four keywords timed out.
    EXPECT_EQ(runs.out.count(QStringLiteral("\t完成\t8/8\t")), 2) << runs.out.toStdString();

    // Every keyword failed: the same status, the lines all there.
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=status&code=204")));
    const CommandRun none = run({"rank", "--no-history", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"));
    s_sim->control(QStringLiteral("search=normal"));
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.out.section(QStringLiteral("\n\n"), 0, 0).count(QStringLiteral("\t查询超时")), 8) << none.out.toStdString();
}

TEST_F(RankingCommandsTest, BadJobsValuesAreRefused)
{
    const QString file = keywordFile("flowers\n");
    // The values themselves are tried in the command line's own test.
    for (const char *jobs : {"9", "two"}) {
        const CommandRun refused = run({"rank", "--jobs", jobs, "--address", "a.com", file});
        EXPECT_EQ(refused.status, 2) << jobs;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--jobs takes a number from 1 to 8"))) << jobs;
        EXPECT_TRUE(refused.out.isEmpty()) << jobs;
    }
    // Only rank has it.
    const CommandRun parse = run({"parse", "--jobs", "2", "--address", "a.com", "http://127.0.0.1/"});
    EXPECT_EQ(parse.status, 2);
}

TEST_F(RankingCommandsTest, RankRunsGoIntoTheHistoryAndHistoryPrintsThem)
{
    QTemporaryDir dir;
    const QString config = ownConfig(dir);
    const QString file = keywordFile(QStringLiteral("鲜花\nseo优化\nT恤&袜子 100%\n").toUtf8());
    const CommandRun one = run({"rank", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"), config);
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    // Three panes at once are one run too.
    const CommandRun three =
        run({"rank", "--jobs", "3", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"), config);
    ASSERT_EQ(three.status, 0) << three.err.toStdString();
    const CommandRun unrecorded =
        run({"rank", "--no-history", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.2"), config);
    ASSERT_EQ(unrecorded.status, 0);

    const CommandRun runs = run({"history"}, QString(), config);
    ASSERT_EQ(runs.status, 0) << runs.err.toStdString();
    const QStringList listed = runs.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 2) << runs.out.toStdString();
    // The newest run comes first, so run 2, the one with three panes, is at the top.
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("2\t")));
    EXPECT_TRUE(listed[0].contains(QStringLiteral("\t当前\twww.vantrel-demo.com\t命令行\t完成\t3/3\t推广2 链接1 右侧0 无0 查询超时0")))
        << listed[0].toStdString();

    // A run's lines are those the rank command printed.
    const QString printed = one.out.section(QStringLiteral("\n\n"), 0, 0) + QLatin1Char('\n');
    for (const char *id : {"1", "2"}) {
        const CommandRun stored = run({"history", "--run", id}, QString(), config);
        EXPECT_EQ(stored.status, 0);
        EXPECT_EQ(stored.out, printed) << id;
    }
    const CommandRun keyword = run({"history", "--keyword", QStringLiteral("seo优化")}, QString(), config);
    EXPECT_EQ(keyword.status, 0);
    // One line from each recorded run, hence two; the unrecorded run adds none.
    EXPECT_EQ(keyword.out.count(QStringLiteral("\t链接:第2名,共3条 推广2条 右侧4条\n")), 2) << keyword.out.toStdString();

    const CommandRun csv = run({"history", "--csv", "--run", "2"}, QString(), config);
    EXPECT_EQ(csv.status, 0);
    // The raw bytes are compared because the byte order mark has to be the very first thing in the
    // output; spreadsheet programs use it to recognise UTF-8.
    EXPECT_TRUE(csv.rawOut.startsWith("\xEF\xBB\xBF" + (HistoryCsv::header() + QStringLiteral("\r\n")).toUtf8()));
    EXPECT_EQ(csv.out.count(QStringLiteral("\r\n")), 4);

    // A well-formed question about a run or keyword that is not there gives 1, apart from the 2 of
    // wrong arguments and the 5 of a failed read.
    for (const QStringList &unknown : {QStringList{"history", "--run", "7"}, QStringList{"history", "--keyword", "无此词"},
                                       QStringList{"competitors", "--run", "7"},
                                       QStringList{"competitors", "--run", "1", "--keyword", "无此词"}}) {
        const CommandRun none = run(unknown, QString(), config);
        EXPECT_EQ(none.status, 1) << unknown.join(' ').toStdString();
        EXPECT_TRUE(none.out.isEmpty());
    }

    // Every ad of the run's pages is kept: the entry marked yours stands where the line says.
    const CommandRun ads = run({"competitors", "--run", "1", "--keyword", QStringLiteral("seo优化")}, QString(), config);
    ASSERT_EQ(ads.status, 0) << ads.err.toStdString();
    const QStringList adLines = ads.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The stored result line counts 2 promoted, 3 link and 4 right-hand entries, so nine ads are
    // expected.
    EXPECT_EQ(adLines.size(), 2 + 3 + 4) << ads.out.toStdString();
    QStringList yours;
    for (const QString &l : adLines) {
        if (l.endsWith(QStringLiteral("\t*")))
            yours << l.section(QLatin1Char('\t'), 0, 1);
    }
    // value(0) gives an empty string when nothing is marked, so the check fails instead of reading
    // past the end. The place matches the 链接:第2名 of the result line.
    EXPECT_EQ(yours.value(0), QStringLiteral("链接\t2")) << ads.out.toStdString();
    const CommandRun sites = run({"competitors", "--run", "1"}, QString(), config);
    ASSERT_EQ(sites.status, 0) << sites.err.toStdString();
    EXPECT_FALSE(sites.out.isEmpty());
    for (const QString &l : sites.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_EQ(l.count(QLatin1Char('\t')), 3) << l.toStdString();
        EXPECT_NE(l.section(QLatin1Char('\t'), 0, 0), QStringLiteral("vantrel-demo.com")); // your own site
    }
    const CommandRun csvSites = run({"competitors", "--csv", "--run", "1"}, QString(), config);
    EXPECT_TRUE(csvSites.rawOut.startsWith("\xEF\xBB\xBF"));
}

TEST_F(RankingCommandsTest, AKilledRunKeepsWhatItChecked)
{
    QTemporaryDir dir;
    const QString config = ownConfig(dir);
    // The fourth keyword's page never comes: the run is killed while it waits.
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=hang&keyword=停在这里")));
    const QString file = keywordFile(QStringLiteral("鲜花\n机票\nseo优化\n停在这里\n网站建设\n").toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_TIME_SCALE"), QStringLiteral("0.2"));
    // A QProcess is used here because the output has to be read while the program runs, and run()
    // returns only after it has ended.
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QDir(TestSupport::binDir()).filePath("vantrel"),
                  {"rank", "--config", config, "--address", "www.vantrel-demo.com", file});
    QString out;
    QElapsedTimer clock;
    clock.start();
    // Three line ends mean three finished keywords. The 120 s bound makes a program that prints
    // too little fail below instead of blocking the tests.
    while (out.count(QLatin1Char('\n')) < 3 && clock.elapsed() < 120000) {
        process.waitForReadyRead(200);
        out += QString::fromUtf8(process.readAllStandardOutput());
    }
    // kill() leaves the program no chance to write anything more, so what the history shows
    // afterwards was stored while the run went on.
    process.kill();
    process.waitForFinished(10000);
    s_sim->control(QStringLiteral("search=normal"));
    ASSERT_EQ(out.count(QLatin1Char('\n')), 3) << out.toStdString();

    const CommandRun stored = run({"history", "--run", "1"}, QString(), config);
    EXPECT_EQ(stored.status, 0);
    EXPECT_EQ(stored.out, out);
    const CommandRun runs = run({"history"}, QString(), config);
    // Three of five keywords were checked, and the run is not marked finished.
    EXPECT_TRUE(runs.out.contains(QStringLiteral("\t未完成\t3/5\t"))) << runs.out.toStdString();
}

TEST_F(RankingCommandsTest, AHistoryThatCannotBeReadToTheEndExitsFive)
{
    QTemporaryDir dir;
    const QString config = ownConfig(dir);
    // This must be the name the program makes from Config.ini, or the commands below would open a
    // different database.
    const QString file = dir.filePath("Config.history.db");
    {
        HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        recorder.begin({file, false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"),
                       QStringLiteral("www.vantrel-demo.com"), {QStringLiteral("鲜花")});
        recorder.record(0, QStringLiteral("鲜花"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false,
                        ResultPageReading(), QString());
        recorder.end(true);
    }
    // The runs are there, their keywords are not.
    {
        // QSqlDatabase::removeDatabase() must be called when no database or query object uses the
        // connection any more; the block destroys both first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE entries RENAME TO lost")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));

    for (const QStringList &arguments : {QStringList{"history", "--run", "1"}, QStringList{"history", "--csv"}}) {
        const CommandRun read = run(arguments, QString(), config);
        // 5 tells a failed read from the 1 of nothing found. Standard output stays empty, so a
        // part of the history cannot pass for the whole.
        EXPECT_EQ(read.status, 5) << arguments.join(' ').toStdString();
        EXPECT_TRUE(read.out.isEmpty()) << read.out.toStdString();
        EXPECT_TRUE(read.err.contains(QStringLiteral("读取失败"))) << read.err.toStdString();
    }
}

} // namespace
