// The window "排名历史" over a history written by the recorder.
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/WaitPumping.h"
#include "history/HistoryExport.h"
#include "history/HistoryRecorder.h"
#include "ranking/frmHistory.h"
#include "shell/Dialogs.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

ResultPageReading promotedAt(short place)
{
    ResultPageReading r;
    r.promoted = {BlockHit::Promoted, 4, place};
    r.link = {BlockHit::Link, 0, 0};
    r.right = {BlockHit::Right, 6, 0};
    return r;
}

class FrmHistoryTest : public TestSupport::FreshProcessTest {
protected:
    static void TearDownTestSuite() { BrowserProfile::shutdown(); }

    void SetUp() override
    {
        FreshProcessTest::SetUp();
        ASSERT_TRUE(m_outside.listen(QHostAddress::LocalHost));
    }

    // Three runs of one list: 鲜花 at places 2, (not among the promoted ads), failed;
    // 机票 at place 1 each time. The newest run keeps its pages.
    void recordThreeRuns()
    {
        HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        const QStringList keywords{QStringLiteral("鲜花"), QStringLiteral("机票")};
        for (int run = 0; run < 3; ++run) {
            recorder.begin({AppPaths::historyFile(), run == 2, 20}, RunOrigin::CommandLine, QStringLiteral("当前"),
                           QStringLiteral("www.a.com"), keywords);
            if (run == 0)
                recorder.record(0, keywords[0], QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"), false,
                                promotedAt(2), QString());
            else if (run == 1)
                recorder.record(0, keywords[0], QStringLiteral("无 推广4条 链接0条 右侧6条"), false, promotedAt(0),
                                QString());
            else
                recorder.record(0, keywords[0], QStringLiteral("查询超时"), true, ResultPageReading(), QString());
            recorder.record(1, keywords[1], QStringLiteral("推广:第1名,共4条 链接0条 右侧6条"), false, promotedAt(1),
                            pageWithOutsideParts());
            recorder.end(true);
        }
    }

    // A stored page that refers to a server of ours: an offline view never calls it.
    QString pageWithOutsideParts() const
    {
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_outside.serverPort());
        return QStringLiteral("<LINK rel=stylesheet href=\"%1/style.css\"><P id=kept>保存的页面</P>"
                              "<IMG src=\"%1/c.gif\"><IFRAME src=\"%1/frame\"></IFRAME><SCRIPT src=\"%1/s.js\"></SCRIPT>")
            .arg(base);
    }

    static int rows(QTableView *grid) { return grid->model()->rowCount(); }
    static QString text(QTableView *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

    QTcpServer m_outside;
};

TEST_F(FrmHistoryTest, RunsKeywordsAndTheKeywordsChart)
{
    recordThreeRuns();
    frmHistory window;
    window.refresh();
    window.show();

    ASSERT_EQ(rows(window.Grid1), 3);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("共 3 次查询"));
    // Newest first, and chosen.
    EXPECT_EQ(window.selectedRun(), 3);
    EXPECT_EQ(text(window.Grid1, 0, 10), QStringLiteral("1"));
    ASSERT_EQ(rows(window.Grid2), 2);
    EXPECT_EQ(text(window.Grid2, 0, 2), QStringLiteral("查询超时"));
    EXPECT_EQ(text(window.Grid2, 1, 3), QStringLiteral("第1名/共4条"));
    // The three runs of the list make the share chart.
    EXPECT_EQ(window.shareTrend().labels.size(), 3);
    EXPECT_EQ(window.shareTrend().failed, (QList<int>{0, 0, 1}));

    // A double click on a keyword shows its history.
    window.Grid2->doubleClicked(window.Grid2->model()->index(0, 1));
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabKeyword);
    EXPECT_EQ(window.shownKeyword(), QStringLiteral("鲜花"));
    EXPECT_EQ(rows(window.Grid3), 3);
    const KeywordTrend &trend = window.keywordTrend();
    EXPECT_EQ(trend.promoted, (QList<QList<QPointF>>{{QPointF(0, 2)}}));
    EXPECT_EQ(trend.failures, QList<double>{2});
    // The chart got that: one promoted point, the failure marked, a line per block in the legend.
    int promotedPoints = 0, failureMarks = 0;
    for (QAbstractSeries *series : window.Chart1->chart()->series()) {
        if (series->name() == QStringLiteral("推广"))
            promotedPoints += int(static_cast<QLineSeries *>(series)->count());
        if (series->name() == QStringLiteral("查询超时"))
            failureMarks += int(static_cast<QScatterSeries *>(series)->count());
    }
    EXPECT_EQ(promotedPoints, 1);
    EXPECT_EQ(failureMarks, 1);
}

TEST_F(FrmHistoryTest, ExportsAndDeletesWithAQuestion)
{
    recordThreeRuns();
    frmHistory window;
    window.refresh();

    const QString file = m_settings.filePath(QStringLiteral("run.csv"));
    Dialogs::setNextFileName(file);
    window.Command1->click();
    const QByteArray csv = TestSupport::readFile(file);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(csv.count("\r\n"), 3);
    EXPECT_TRUE(QString::fromUtf8(csv).contains(QStringLiteral(",机票,")));

    const QString all = m_settings.filePath(QStringLiteral("all.csv"));
    Dialogs::setNextFileName(all);
    window.Command3->click();
    EXPECT_EQ(TestSupport::readFile(all).count("\r\n"), 7);

    // "No" keeps it; "Yes" deletes the chosen run only.
    Dialogs::takeShown();
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    window.Command4->click();
    EXPECT_EQ(rows(window.Grid1), 3);
    const QList<Dialogs::Shown> asked = Dialogs::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().title, QStringLiteral("排名历史"));
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    window.Command4->click();
    EXPECT_EQ(rows(window.Grid1), 2);
    EXPECT_EQ(window.history().runs().size(), 2);
    EXPECT_EQ(window.selectedRun(), 2);
}

TEST_F(FrmHistoryTest, AStoredPageIsShownOfflineAndAMissingOneSaidSo)
{
    recordThreeRuns();
    frmHistory window;
    window.refresh();
    window.show();
    const QList<HistoryEntry> newest = window.history().entries(3);
    ASSERT_EQ(newest.size(), 2);
    ASSERT_TRUE(newest[1].hasPage);

    EXPECT_FALSE(window.showPage(newest[0].id));
    EXPECT_TRUE(window.Label4->text().contains(QStringLiteral("没有保存结果页面")));

    ASSERT_TRUE(window.showPage(newest[1].id));
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabPage);
    ASSERT_TRUE(window.WebBrowser1->waitUntilLoaded(20000));
    EXPECT_TRUE(window.WebBrowser1->bodyHtml().contains(QStringLiteral("保存的页面")));
    // Nothing of it was fetched from outside.
    WaitPumping(500);
    EXPECT_FALSE(m_outside.hasPendingConnections());
    EXPECT_FALSE(window.WebBrowser1->navigate(QStringLiteral("http://127.0.0.1:%1/").arg(m_outside.serverPort())));
}

TEST_F(FrmHistoryTest, NoHistoryYet)
{
    frmHistory window;
    window.refresh();
    EXPECT_EQ(rows(window.Grid1), 0);
    EXPECT_TRUE(window.Label1->text().startsWith(QStringLiteral("还没有排名历史")));
    EXPECT_FALSE(QFile::exists(AppPaths::historyFile()));
    EXPECT_FALSE(window.Command1->isEnabled());
    EXPECT_FALSE(window.Command4->isEnabled());
}

TEST_F(FrmHistoryTest, AKeywordsChartIsOfTheChosenRunsAddressAndRegion)
{
    // 鲜花 checked for two advertisers and in two regions.
    HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    const struct {
        const char *region;
        const char *address;
        short place;
    } runs[] = {{"当前", "www.a.com", 2}, {"北京", "www.a.com", 5}, {"当前", "www.b.com", 7}, {"当前", "www.a.com", 3}};
    for (const auto &run : runs) {
        recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::Window, QString::fromUtf8(run.region),
                       QString::fromUtf8(run.address), {QStringLiteral("鲜花")});
        recorder.record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第%1名,共8条 链接0条 右侧6条").arg(run.place),
                        false, promotedAt(run.place), QString());
        recorder.end(true);
    }
    frmHistory window;
    window.refresh();
    ASSERT_EQ(window.selectedRun(), 4);
    window.showKeyword(QStringLiteral("鲜花"));
    EXPECT_EQ(rows(window.Grid3), 2);
    EXPECT_EQ(window.keywordTrend().promoted, (QList<QList<QPointF>>{{QPointF(0, 2), QPointF(1, 3)}}));
    // Another run chosen: the chart follows its address and region.
    for (const auto &[run, place] : {std::pair{3, 7}, std::pair{2, 5}}) {
        ASSERT_TRUE(window.selectRun(run));
        EXPECT_EQ(window.shownKeyword(), QStringLiteral("鲜花"));
        ASSERT_EQ(rows(window.Grid3), 1) << run;
        EXPECT_EQ(window.keywordTrend().promoted, (QList<QList<QPointF>>{{QPointF(0, place)}})) << run;
    }
}

TEST_F(FrmHistoryTest, OpensOnTheNewestRun)
{
    recordThreeRuns();
    frmHistory window;
    window.refresh();
    window.show();
    ASSERT_EQ(window.selectedRun(), 3);

    // A run recorded while the newest is shown: the newest it is.
    recordThreeRuns();
    window.refresh();
    EXPECT_EQ(window.selectedRun(), 6);
    // An older run chosen stays chosen while the window is open.
    ASSERT_TRUE(window.selectRun(2));
    recordThreeRuns();
    window.refresh();
    EXPECT_EQ(window.selectedRun(), 2);

    // Closed and opened again (as the main window opens it): the newest.
    window.close();
    recordThreeRuns();
    window.refresh();
    window.show();
    EXPECT_EQ(window.selectedRun(), 12);
    EXPECT_EQ(window.Grid1->currentIndex().row(), 0);
}

} // namespace
