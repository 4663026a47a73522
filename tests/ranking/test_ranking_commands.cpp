#include "SimServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct CommandRun {
    int status = -1;
    QString out;
    QString err;
};

// The headless commands as a user runs them: no display, nothing prepared
// for the engine.
class RankingCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimServer;
        ASSERT_TRUE(s_sim->start());
        s_dir = new QTemporaryDir;
        TestSupport::writeFile(s_dir->filePath("Config.ini"), s_sim->endpointsIni().toLatin1());
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        delete s_dir;
    }

    // `timeScale`: the program's waits shortened, as in the in-process tests.
    static CommandRun run(const QStringList &arguments, const QString &timeScale = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!timeScale.isEmpty())
            env.insert(QStringLiteral("VANTREL_TIME_SCALE"), timeScale);
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QTWEBENGINE_CHROMIUM_FLAGS"})
            env.remove(QString::fromLatin1(name));
        if (::geteuid() == 0)
            env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QDir(TestSupport::binDir()).filePath("vantrel"),
                      QStringList{arguments.front(), "--config", s_dir->filePath("Config.ini")} + arguments.mid(1));
        CommandRun result;
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished(5000);
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static QString keywordFile(const QByteArray &bytes)
    {
        const QString path = s_dir->filePath("keywords.txt");
        TestSupport::writeFile(path, bytes);
        return path;
    }

    static SimServer *s_sim;
    static QTemporaryDir *s_dir;
};

SimServer *RankingCommandsTest::s_sim = nullptr;
QTemporaryDir *RankingCommandsTest::s_dir = nullptr;

TEST_F(RankingCommandsTest, ParsePrintsTheResultLine)
{
    const CommandRun parsed = run({"parse", "--address", "WWW.VANTREL-DEMO.COM",
                            s_sim->baseUrl() + "/s?wd=%E8%8B%B1%E8%AF%AD%E5%9F%B9%E8%AE%AD"});
    EXPECT_EQ(parsed.status, 0) << parsed.err.toStdString();
    EXPECT_EQ(parsed.out, QStringLiteral("右侧:第3名,共8条 推广0条 链接5条\n"));

    // A page that is no results page within the bound.
    const CommandRun notResults = run({"parse", "--address", "www.vantrel-demo.com", s_sim->baseUrl() + "/test/echo"});
    EXPECT_EQ(notResults.status, 3);
    EXPECT_TRUE(notResults.out.isEmpty());
    EXPECT_FALSE(notResults.err.isEmpty());
}

TEST_F(RankingCommandsTest, RankPrintsEveryKeywordAndTheStatistics)
{
    // Mixed line ends and a blank line, read as an import reads them.
    const QString file = keywordFile(QStringLiteral("鲜花\r\nseo优化\r\r\nT恤&袜子 100%\n").toUtf8());
    const CommandRun ranked = run({"rank", "--address", "www.vantrel-demo.com", file});
    ASSERT_EQ(ranked.status, 0) << ranked.err.toStdString();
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

    const CommandRun missing = run({"rank", "--address", "a.com", s_dir->filePath("none.txt")});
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
    // At this scale a keyword's bound is 3 s and the settle wait 80 ms.
    const CommandRun one = run({"rank", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.1"));
    const CommandRun four = run({"rank", "--jobs", "4", "--address", "www.vantrel-demo.com", file}, QStringLiteral("0.1"));
    s_sim->control(QStringLiteral("search=normal"));

    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    ASSERT_EQ(four.status, 0) << four.err.toStdString();
    EXPECT_EQ(four.out, one.out);
    const QStringList lines = one.out.split(QLatin1Char('\n'));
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

} // namespace
