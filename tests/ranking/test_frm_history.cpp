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

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTcpServer>
#include <QXYSeries>
#include <gtest/gtest.h>

namespace {

// Builds a reading with block counts but no ad entries: 4 promoted ads with yours at the given
// place, no links and 6 on the right. Place 0 stands for "not among the promoted ads", so
// promotedAt(0) is a page that was read without finding yours, unlike the empty
// ResultPageReading() the failed records pass. The counts must agree with the result line recorded
// beside it.
ResultPageReading promotedAt(short place)
{
    ResultPageReading r;
    r.promoted = {BlockHit::Promoted, 4, place};
    r.link = {BlockHit::Link, 0, 0};
    r.right = {BlockHit::Right, 6, 0};
    return r;
}

// The address is read as UTF-8. An empty one stands for an entry that shows no address, and yours
// defaults to false, so only your own entries need the fourth argument.
AdEntry ad(short block, short position, const char *address, bool yours = false)
{
    return AdEntry{block, position, QString::fromUtf8(address), yours};
}

// A page as the parser reads it: the hits follow from the entries marked yours.
ResultPageReading pageOf(const QList<AdEntry> &ads)
{
    // Counts start from a default reading, and position 0 doubles as "not found yet". For 鲜花 in
    // the first competitor run this gives 推广 count 3 position 2, 链接 count 2 position 1, and 右侧
    // count 2 position 0.
    ResultPageReading r;
    for (const AdEntry &a : ads) {
        // A block value that is neither Promoted nor Link counts as the right-hand block, so a
        // mistyped block number in a test's data would land there without an error.
        BlockHit &hit = a.block == BlockHit::Promoted ? r.promoted : a.block == BlockHit::Link ? r.link : r.right;
        ++hit.count;
        // Only the first entry marked yours sets the block's position. Entries must therefore be
        // listed in ascending position within a block, or a lower place would be reported for a
        // page with two of yours.
        if (a.yours && hit.position == 0)
            hit.position = a.position;
    }
    r.ads = ads;
    return r;
}

// Fixture for the history window's tests. They fill the file at AppPaths::historyFile() first,
// then build an frmHistory and call refresh(), which is when it reads the runs. The expected run
// numbers count from 1, so each test relies on starting without a history file.
class FrmHistoryTest : public TestSupport::FreshProcessTest {
protected:
    static void TearDownTestSuite() { BrowserProfile::shutdown(); }

    // The base class is set up first. listen() gets no port and so takes a free one, which means
    // serverPort() is useful only after this has succeeded; pageWithOutsideParts() builds its
    // links from it.
    void SetUp() override
    {
        FreshProcessTest::SetUp();
        ASSERT_TRUE(m_outside.listen(QHostAddress::LocalHost));
    }

    // Three runs of one list: 鲜花 at places 2, (not among the promoted ads), failed;
    // 机票 at place 1 each time. The newest run keeps its pages.
    void recordThreeRuns()
    {
        // Anything the recorder reports becomes a test failure, so a history that could not be
        // written shows up here and not as a puzzling row count later. Calling this function again
        // appends three more runs: the first call makes runs 1 to 3, the second 4 to 6.
        HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        const QStringList keywords{QStringLiteral("鲜花"), QStringLiteral("机票")};
        for (int run = 0; run < 3; ++run) {
            // The second value is true for the last run only. Page text is handed over for 机票 in
            // all three runs, but the window tests count on finding it in the third. 鲜花 always
            // passes an empty page, so the third run has one entry with a page and one without.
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
            // 机票 has the same line in every run, so it never gives a reason for an alert. The
            // alert tests depend on this: 鲜花 alone accounts for the alerts they count.
            recorder.record(1, keywords[1], QStringLiteral("推广:第1名,共4条 链接0条 右侧6条"), false, promotedAt(1),
                            pageWithOutsideParts());
            recorder.end(true);
        }
    }

    // A stored page that refers to a server of ours: an offline view never calls it.
    QString pageWithOutsideParts() const
    {
        // One arg() call fills all four %1 marks, so the style sheet, image, frame and script
        // point at m_outside. Loading any of them would leave a connection waiting there.
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_outside.serverPort());
        return QStringLiteral("<LINK rel=stylesheet href=\"%1/style.css\"><P id=kept>保存的页面</P>"
                              "<IMG src=\"%1/c.gif\"><IFRAME src=\"%1/frame\"></IFRAME><SCRIPT src=\"%1/s.js\"></SCRIPT>")
            .arg(base);
    }

    // Runs for www.a.com in one region:
    //  run 1: 鲜花 with ads in all three blocks, yours in 推广 and 链接 (one
    //         entry of 链接 without address); 机票 yours in 右侧; 长尾 ten
    //         promoted ads of ten sites.
    //  run 2: 鲜花 with b.com moved from 推广 1 to 3 and gone from 右侧, yours first.
    //  run 3: 鲜花 failed.
    void recordCompetitorRuns()
    {
        // The result lines are written by hand and the block hits come from pageOf(), so both must
        // be changed together. Only the first run has three keywords; the later two check 鲜花
        // alone, which gives that keyword a history of three runs and the others a history of one.
        HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        const QString address = QStringLiteral("www.a.com");
        const QStringList run1{QStringLiteral("鲜花"), QStringLiteral("机票"), QStringLiteral("长尾")};
        recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::Window, QStringLiteral("当前"), address, run1);
        recorder.record(0, run1[0], QStringLiteral("推广:第2名,共3条 链接2条 右侧2条"), false,
                        pageOf({ad(1, 1, "www.b.com/x"), ad(1, 2, "WWW.A.COM/shop", true), ad(1, 3, "www.c.com"),
                                ad(2, 1, "www.a.com", true), ad(2, 2, ""), ad(3, 1, "b.com"), ad(3, 2, "www.d.com")}),
                        QString());
        // Yours is on the right only, while the b site is second in 推广. With its first place for
        // 鲜花 this makes that site's mean promoted place (1 + 2) / 2 = 1.5.
        recorder.record(1, run1[1], QStringLiteral("右侧:第1名,共1条 推广2条 链接0条"), false,
                        pageOf({ad(1, 1, "www.c.com"), ad(1, 2, "www.b.com"), ad(3, 1, "www.a.com/jp", true)}),
                        QString());
        QList<AdEntry> tail;
        // Ten sites with places 1 to 10, so that sorting has a two-digit value to get wrong: as
        // text, 10 would come before 9.
        for (short p = 1; p <= 10; ++p)
            tail << AdEntry{BlockHit::Promoted, p, QStringLiteral("www.p%1.com").arg(p), false};
        recorder.record(2, run1[2], QStringLiteral("无 推广10条 链接0条 右侧0条"), false, pageOf(tail), QString());
        recorder.end(true);

        recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::Window, QStringLiteral("当前"), address,
                       {QStringLiteral("鲜花")});
        recorder.record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第1名,共3条 链接0条 右侧0条"), false,
                        pageOf({ad(1, 1, "www.a.com", true), ad(1, 2, "www.c.com"), ad(1, 3, "www.b.com")}),
                        QString());
        recorder.end(true);

        recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::Window, QStringLiteral("当前"), address,
                       {QStringLiteral("鲜花")});
        recorder.record(0, QStringLiteral("鲜花"), QStringLiteral("查询超时"), true, ResultPageReading(), QString());
        recorder.end(true);
    }

    static int rows(QTableView *grid) { return grid->model()->rowCount(); }
    // Reads the display text through the view's own model, so row numbers follow the order on
    // screen, also after a sort.
    static QString text(QTableView *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

    // No test accepts a connection from this server. Whatever connects stays pending, so
    // hasPendingConnections() is enough to tell whether a shown page reached out.
    QTcpServer m_outside;
};

// Follows one history from the list of runs to a run's keywords and on to one keyword's chart,
// checking both the computed trend and the series drawn from it.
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
    // The trend runs oldest first, the opposite of Grid1: the one failure belongs to run 3 and so
    // stands last here, while that run is row 0 in the grid.
    EXPECT_EQ(window.shareTrend().failed, (QList<int>{0, 0, 1}));

    // A double click on a keyword shows its history.
    window.Grid2->doubleClicked(window.Grid2->model()->index(0, 1));
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabKeyword);
    EXPECT_EQ(window.shownKeyword(), QStringLiteral("鲜花"));
    EXPECT_EQ(rows(window.Grid3), 3);
    const KeywordTrend &trend = window.keywordTrend();
    // Each inner list is one unbroken stretch of line, with the run's index as x and the place as
    // y. Run 1 gives (0, 2), run 2 has no promoted place and gives no point, and the failed run 3
    // appears only as x = 2 among the failures.
    EXPECT_EQ(trend.promoted, (QList<QList<QPointF>>{{QPointF(0, 2)}}));
    EXPECT_EQ(trend.failures, QList<double>{2});
    // The chart got that: one promoted point, the failure marked, a line per block in the legend.
    int promotedPoints = 0, failureMarks = 0;
    // Points are added up by series name, since a line broken by a gap may be drawn as several
    // series with one name. The casts rely on the names: a series called 推广 must be a line and one
    // called 查询超时 a scatter series.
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
    // The file name has to be queued before the click, because click() runs the button's handler
    // to its end before it returns.
    Dialogs::setNextFileName(file);
    window.Command1->click();
    const QByteArray csv = TestSupport::readFile(file);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Three line ends are the heading and the two keywords of the chosen run. The export of
    // everything below has 1 + 3 runs × 2 keywords = 7.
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
    // The takeShown() before the "No" emptied the list of shown dialogs, so exactly one entry here
    // is the delete question and nothing left from the exports.
    const QList<Dialogs::Shown> asked = Dialogs::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().title, QStringLiteral("排名历史"));
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    window.Command4->click();
    EXPECT_EQ(rows(window.Grid1), 2);
    EXPECT_EQ(window.history().runs().size(), 2);
    // With run 3 deleted the choice moves to the newest run left. The remaining runs keep their
    // numbers.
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

    // The first entry is the failed 鲜花, recorded without a page. The refusal is told twice, by the
    // return value and in Label4, so the user is not left looking at an empty tab.
    EXPECT_FALSE(window.showPage(newest[0].id));
    EXPECT_TRUE(window.Label4->text().contains(QStringLiteral("没有保存结果页面")));

    ASSERT_TRUE(window.showPage(newest[1].id));
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabPage);
    ASSERT_TRUE(window.WebBrowser1->waitUntilLoaded(20000));
    EXPECT_TRUE(window.WebBrowser1->bodyHtml().contains(QStringLiteral("保存的页面")));
    // Nothing of it was fetched from outside.
    WaitPumping(500);
    // The pause before this lets late requests start and keeps the event loop turning, without
    // which the server object would not notice a connection. Checking at once could pass although
    // the page was still fetching its parts.
    EXPECT_FALSE(m_outside.hasPendingConnections());
    // Even a direct request to open an outside address must be refused in this pane, not only the
    // parts a stored page refers to.
    EXPECT_FALSE(window.WebBrowser1->navigate(QStringLiteral("http://127.0.0.1:%1/").arg(m_outside.serverPort())));
}

TEST_F(FrmHistoryTest, NoHistoryYet)
{
    frmHistory window;
    window.refresh();
    EXPECT_EQ(rows(window.Grid1), 0);
    EXPECT_TRUE(window.Label1->text().startsWith(QStringLiteral("还没有排名历史")));
    // Looking at an empty history must not create the file. Export and delete stay disabled
    // because there is no run for them to act on.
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
    // Recorded in array order, so the runs get the numbers 1 to 4, and run 4 is the one the window
    // opens on.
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
    // Run 4 shares both region and advertiser with run 1 alone, so two of the four runs remain.
    // Their x values are 0 and 1, positions within the filtered list and not run numbers, giving
    // (0, 2) and (1, 3).
    EXPECT_EQ(rows(window.Grid3), 2);
    EXPECT_EQ(window.keywordTrend().promoted, (QList<QList<QPointF>>{{QPointF(0, 2), QPointF(1, 3)}}));
    // Another run chosen: the chart follows its address and region.
    for (const auto &[run, place] : {std::pair{3, 7}, std::pair{2, 5}}) {
        // Only the run is chosen here; the keyword stays and the chart must be rebuilt by itself.
        // Run 3 is the other advertiser at place 7, run 2 the other region at place 5, and each
        // stands alone in its filter as a single point at x = 0.
        ASSERT_TRUE(window.selectRun(run));
        EXPECT_EQ(window.shownKeyword(), QStringLiteral("鲜花"));
        ASSERT_EQ(rows(window.Grid3), 1) << run;
        EXPECT_EQ(window.keywordTrend().promoted, (QList<QList<QPointF>>{{QPointF(0, place)}})) << run;
    }
}

// The rule under test: a refresh follows the newest run while the newest is the one shown, keeps
// an older choice while the window is open, and drops that choice once the window has been closed.
// Four batches of three runs lead to the numbers 3, 6, 9 and 12.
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
    // The refresh comes while the window is still hidden. Reopening thus has to forget run 2 on
    // account of the close, not because show() chooses again.
    window.refresh();
    window.show();
    EXPECT_EQ(window.selectedRun(), 12);
    EXPECT_EQ(window.Grid1->currentIndex().row(), 0);
}

TEST_F(FrmHistoryTest, AKeywordsAdsBlockBesideBlockWithYoursMarked)
{
    recordCompetitorRuns();
    frmHistory window;
    window.refresh();
    window.show();
    ASSERT_TRUE(window.selectRun(1));
    ASSERT_TRUE(window.showAds(QStringLiteral("鲜花")));
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabAds);
    EXPECT_TRUE(window.Label5->text().contains(QStringLiteral("推广:第2名,共3条 链接2条 右侧2条")));

    // The expected addresses keep the spelling and order of the recorded ads. The star marks
    // yours, and an entry without an address gets a placeholder so that its place in the block
    // still has a row.
    const struct {
        QTableView *grid;
        QGroupBox *frame;
        QString title;
        QStringList addresses;
    } blocks[] = {
        {window.Grid4, window.Frame1, QStringLiteral("推广(3条)"),
         {QStringLiteral("www.b.com/x"), QStringLiteral("★ WWW.A.COM/shop"), QStringLiteral("www.c.com")}},
        {window.Grid5, window.Frame2, QStringLiteral("链接(2条)"),
         {QStringLiteral("★ www.a.com"), QStringLiteral("(无显示网址)")}},
        {window.Grid6, window.Frame3, QStringLiteral("右侧(2条)"), {QStringLiteral("b.com"), QStringLiteral("www.d.com")}},
    };
    for (const auto &b : blocks) {
        EXPECT_EQ(b.frame->title(), b.title);
        // The size is asserted, not just expected, because the loop below reads a row for each
        // expected address.
        ASSERT_EQ(rows(b.grid), b.addresses.size()) << b.title.toStdString();
        for (int r = 0; r < b.addresses.size(); ++r) {
            EXPECT_EQ(text(b.grid, r, 0), QString::number(r + 1));
            EXPECT_EQ(text(b.grid, r, 1), b.addresses[r]);
            // Yours in bold, with a tooltip that says so; the others plain.
            const QModelIndex at = b.grid->model()->index(r, 1);
            const bool yours = b.addresses[r].startsWith(QStringLiteral("★"));
            EXPECT_EQ(at.data(Qt::FontRole).value<QFont>().bold(), yours) << b.addresses[r].toStdString();
            EXPECT_EQ(at.data(Qt::ToolTipRole).toString().contains(QStringLiteral("您的显示网址")), yours);
        }
    }

    // Another keyword chosen in the run's list: the blocks follow it.
    window.Grid2->selectRow(1);
    // 机票 has nothing in 链接, so the middle grid must be emptied as well; otherwise the two rows of
    // 鲜花 would still stand beside the new keyword's ads.
    ASSERT_EQ(rows(window.Grid4), 2);
    EXPECT_EQ(rows(window.Grid5), 0);
    ASSERT_EQ(rows(window.Grid6), 1);
    EXPECT_EQ(text(window.Grid6, 0, 1), QStringLiteral("★ www.a.com/jp"));
    EXPECT_EQ(window.Combo2->currentText(), QStringLiteral("机票"));
    // Or chosen on the tab itself: the list follows.
    emit window.Combo2->activated(2);
    // activated is emitted by hand because Qt sends it for a user's choice and not for a change
    // made in code. Index 2 is 长尾 with its ten ads, and the run's keyword list has to move to the
    // same row.
    EXPECT_EQ(rows(window.Grid4), 10);
    EXPECT_EQ(window.Grid2->currentIndex().row(), 2);
    EXPECT_FALSE(window.showAds(QStringLiteral("不在这次查询中")));
}

TEST_F(FrmHistoryTest, TheRunsCompetitorTableSortsNumbersAsNumbers)
{
    recordCompetitorRuns();
    frmHistory window;
    window.refresh();
    window.show();
    // The window has just opened on run 3, which failed and has no ads. Asking for run 1's
    // competitors must therefore also change the chosen run.
    ASSERT_TRUE(window.showCompetitors(1));
    EXPECT_EQ(window.selectedRun(), 1);
    EXPECT_EQ(window.SSTab1->currentIndex(), frmHistory::TabCompetitors);

    // Most keywords first, then most above you; yours is not among them.
    QTableView *grid = window.Grid7;
    // The 13 rows are the sites b, c and d and the ten of 长尾. Yours is left out, and the link
    // entry without an address adds no row of its own.
    ASSERT_EQ(rows(grid), 13);
    const QStringList first{text(grid, 0, 0), text(grid, 1, 0), text(grid, 2, 0)};
    EXPECT_EQ(first, (QStringList{QStringLiteral("b.com"), QStringLiteral("c.com"), QStringLiteral("d.com")}));
    const QStringList b{text(grid, 0, 1), text(grid, 0, 2), text(grid, 0, 3),
                        text(grid, 0, 4), text(grid, 0, 5), text(grid, 0, 6)};
    // Shown for two keywords; mean place 1.5 in 推广 from places 1 and 2; nothing for 链接, where it
    // never appears, so the cell is empty and not 0; and 1.0 for 右侧 from its single first place.
    EXPECT_EQ(b, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1.5"),
                              QString(), QStringLiteral("1.0")}));
    for (int r = 0; r < rows(grid); ++r)
        EXPECT_NE(text(grid, r, 0), QStringLiteral("a.com"));

    // A click on "推广平均名次": 10 after 9, the sites that never show in 推广 last either way.
    const int meanPromoted = 4;
    auto column = [&](int c) {
        QStringList values;
        for (int r = 0; r < rows(grid); ++r)
            values << text(grid, r, c);
        return values;
    };
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        grid->sortByColumn(meanPromoted, order);
        const QStringList values = column(meanPromoted);
        EXPECT_EQ(values.last(), QString()) << order;
        // Cuts the column at its first empty cell. Twelve values before it prove that d, seen on
        // the right only, is the one empty cell and comes last in both directions, so a missing
        // mean is not sorted as a number.
        const QStringList shown = values.mid(0, values.indexOf(QString()));
        ASSERT_EQ(shown.size(), 12) << order;
        for (int r = 1; r < shown.size(); ++r) {
            const double before = shown[r - 1].toDouble(), after = shown[r].toDouble();
            EXPECT_TRUE(order == Qt::AscendingOrder ? before <= after : before >= after)
                << shown[r - 1].toStdString() << " " << shown[r].toStdString();
        }
    }
    grid->sortByColumn(meanPromoted, Qt::AscendingOrder);
    // The means here are 9 and 10, which compared as text would put p10 first.
    EXPECT_LT(column(0).indexOf(QStringLiteral("p9.com")), column(0).indexOf(QStringLiteral("p10.com")));
    // A click on a header sorts as well.
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    // A click needs both events, sent to the header's viewport, where Qt's scroll areas receive
    // the mouse. The release carries no pressed buttons, as a real one would.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    }
    ASSERT_EQ(header->sortIndicatorSection(), 2);
    const QStringList above = column(2);
    for (int r = 1; r < above.size(); ++r) {
        // Which direction a first click gives is left open. The test asks only that the rows agree
        // with the direction the header's indicator shows.
        EXPECT_TRUE(header->sortIndicatorOrder() == Qt::AscendingOrder ? above[r - 1].toInt() <= above[r].toInt()
                                                                         : above[r - 1].toInt() >= above[r].toInt());
    }
}

TEST_F(FrmHistoryTest, ASitesPositionsOverTheRunsBesideYours)
{
    recordCompetitorRuns();
    frmHistory window;
    window.refresh();
    window.show();
    ASSERT_TRUE(window.showCompetitors(1));
    ASSERT_TRUE(window.showSite(QStringLiteral("b.com"), QStringLiteral("鲜花")));
    EXPECT_EQ(window.shownSiteKeyword(), QStringLiteral("鲜花"));
    // The keywords of the run where it shows are offered for its chart.
    QStringList offered;
    for (int i = 0; i < window.Combo1->count(); ++i)
        offered << window.Combo1->itemText(i);
    // 长尾 is not offered because the site has no ad there, so its chart cannot be asked for a
    // keyword without points.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("鲜花"), QStringLiteral("机票")}));
    EXPECT_EQ(window.Combo1->currentText(), QStringLiteral("鲜花"));

    // Three runs of 鲜花: b.com 推广 1 then 3, 右侧 1 then gone; yours 推广 2 then 1; the third failed.
    const SiteTrend &trend = window.siteTrend();
    EXPECT_EQ(trend.labels.size(), 3);
    // The index picks the block: 0 is 推广, 1 链接 and 2 右侧. x counts the keyword's runs oldest first,
    // so (0, 1) and (1, 3) are the fall from first to third between runs 1 and 2.
    EXPECT_EQ(trend.site[0], (QList<QList<QPointF>>{{QPointF(0, 1), QPointF(1, 3)}}));
    EXPECT_TRUE(trend.site[1].isEmpty());
    EXPECT_EQ(trend.site[2], (QList<QList<QPointF>>{{QPointF(0, 1)}}));
    EXPECT_EQ(trend.yours[0], (QList<QList<QPointF>>{{QPointF(0, 2), QPointF(1, 1)}}));
    EXPECT_EQ(trend.yours[1], (QList<QList<QPointF>>{{QPointF(0, 1)}}));
    EXPECT_EQ(trend.failures, QList<double>{2});

    // The chart: one series per block where each shows, the failure marked, place 1 on top.
    QMap<QString, int> points;
    for (QAbstractSeries *series : window.Chart3->chart()->series())
        points[series->name()] += int(static_cast<QXYSeries *>(series)->count());
    // Comparing the whole map also proves what is missing: blocks where a side never shows, such
    // as 右侧 for yours, must not get a series at all, or the legend would list empty lines.
    EXPECT_EQ(points, (QMap<QString, int>{{QStringLiteral("我的推广"), 2},
                                          {QStringLiteral("我的链接"), 1},
                                          {QStringLiteral("b.com 推广"), 2},
                                          {QStringLiteral("b.com 右侧"), 1},
                                          {QStringLiteral("查询超时"), 1}}));
    const QList<QAbstractAxis *> vertical = window.Chart3->chart()->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_TRUE(vertical.front()->isReverse());

    // Choosing it in the table draws it for the keyword whose ads are shown, or its first.
    window.Grid7->selectRow(1);
    // The expected name is read from the same row, so this check does not depend on how the table
    // is sorted at the moment.
    EXPECT_EQ(window.shownSite(), window.Grid7->model()->index(1, 0).data().toString());
    EXPECT_FALSE(window.shownSiteKeyword().isEmpty());
    EXPECT_FALSE(window.showSite(QStringLiteral("nowhere.com")));
}

TEST_F(FrmHistoryTest, AnOldRunWithoutAdsShowsEmptyViewsWithANote)
{
    // Recorded as runs were before the ads were kept: blocks counted, no entries.
    HistoryRecorder recorder([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    recorder.begin({AppPaths::historyFile(), false, 20}, RunOrigin::Window, QStringLiteral("当前"),
                   QStringLiteral("www.a.com"), {QStringLiteral("鲜花")});
    recorder.record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"), false, promotedAt(2),
                    QString());
    recorder.end(true);

    frmHistory window;
    window.refresh();
    window.show();
    // Clears dialogs shown so far. The last check of the test then proves that missing ads are
    // explained in the labels only, without a message box.
    Dialogs::takeShown();
    // Showing the keyword still succeeds: it belongs to the run, and only its ad entries are
    // absent. A false result is kept for a keyword the run does not have.
    ASSERT_TRUE(window.showAds(QStringLiteral("鲜花")));
    for (QTableView *grid : {window.Grid4, window.Grid5, window.Grid6})
        EXPECT_EQ(rows(grid), 0);
    EXPECT_TRUE(window.Label5->text().contains(QStringLiteral("较早的查询")));
    ASSERT_TRUE(window.showCompetitors(1));
    EXPECT_EQ(rows(window.Grid7), 0);
    EXPECT_TRUE(window.Label6->text().contains(QStringLiteral("较早的查询")));
    EXPECT_TRUE(window.Chart3->chart()->series().isEmpty());
    EXPECT_TRUE(Dialogs::takeShown().isEmpty());
}

} // namespace

namespace {

TEST_F(FrmHistoryTest, TheAlertsOfEveryRunNewestFirstAndMarkedRead)
{
    // Each batch: 鲜花 leaves the page in its second run ("lost"); the third
    // fails after a "无" line, which raises nothing.
    recordThreeRuns();
    recordThreeRuns();
    frmHistory window;
    window.refresh();
    window.show();
    // One alert per batch, from runs 2 and 5. 鲜花 coming back at place 2 in run 4 raises none, nor
    // do the failed runs 3 and 6.
    ASSERT_EQ(window.alertsShown().size(), 2);
    EXPECT_EQ(window.alertsShown()[0].alert.runId, 5);
    EXPECT_EQ(window.alertsShown()[1].alert.runId, 2);
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒(2)"));
    // This local hides the fixture's rows() helper for the rest of the test. The pointer is used
    // after each button click, so the grid has to keep the same model when alerts are marked read.
    const QAbstractItemModel *rows = window.Grid8->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("鲜花"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("广告消失"));
    EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"));
    EXPECT_EQ(rows->index(0, 4).data().toString(), QStringLiteral("无 推广4条 链接0条 右侧6条"));
    // Bold stands for unread. The lambda reads the model anew on each call, so the same check
    // works before and after marking.
    auto bold = [rows](int row) { return rows->index(row, 1).data(Qt::FontRole).value<QFont>().bold(); };
    EXPECT_TRUE(bold(0) && bold(1));

    // One marked read: kept in the file, seen by a window opened later.
    EXPECT_FALSE(window.Command7->isEnabled());
    window.Grid8->selectRow(0);
    ASSERT_TRUE(window.Command7->isEnabled());
    window.Command7->click();
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒(1)"));
    EXPECT_FALSE(bold(0));
    EXPECT_TRUE(bold(1));
    {
        // A second window with its own reading of the file, opened while the first is still there.
        // It can know of the read mark only if Command7 stored it and did not just change the
        // first window's list.
        frmHistory later;
        later.refresh();
        ASSERT_EQ(later.alertsShown().size(), 2);
        EXPECT_TRUE(later.alertsShown()[0].read);
        EXPECT_FALSE(later.alertsShown()[1].read);
    }
    window.Command8->click();
    // With nothing unread the tab's title loses its number altogether; it does not become 提醒(0).
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒"));
    EXPECT_FALSE(window.Command8->isEnabled());

    // A double click shows the alert's run and keyword.
    emit window.Grid8->doubleClicked(rows->index(1, 1));
    EXPECT_EQ(window.selectedRun(), 2);
    EXPECT_EQ(window.SSTab1->currentIndex(), int(frmHistory::TabAds));
}

TEST_F(FrmHistoryTest, ADeletedRunsAlertsLeaveTheList)
{
    recordThreeRuns();
    frmHistory window;
    window.refresh();
    ASSERT_EQ(window.alertsShown().size(), 1);
    ASSERT_EQ(window.alertsShown()[0].alert.runId, 2);
    ASSERT_TRUE(window.selectRun(2));
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    window.Command4->click();
    // Two runs left confirms that the deletion happened. The alert list, its grid and the tab's
    // title must then all follow without another refresh() from the test.
    ASSERT_EQ(window.history().runs().size(), 2);
    EXPECT_TRUE(window.alertsShown().isEmpty());
    EXPECT_EQ(window.Grid8->model()->rowCount(), 0);
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒"));
}

TEST_F(FrmHistoryTest, TheUnreadCountIsOfEveryAlertNotOnlyTheListed)
{
    // One run of a long list raises more alerts than the list shows.
    RankingHistory history;
    // Written straight through RankingHistory: one run with ready-made alerts is enough, where the
    // recorder would need two runs to compare. The history is closed again before the window reads
    // it.
    ASSERT_TRUE(history.open(AppPaths::historyFile(), RankingHistory::Mode::Write));
    HistoryRun run;
    run.started = QDateTime::currentDateTime();
    run.region = QStringLiteral("当前");
    run.displayAddress = QStringLiteral("www.vantrel-demo.com");
    QStringList keywords;
    QList<Alert> alerts;
    for (int k = 0; k < 600; ++k) {
        keywords << QStringLiteral("关键词%1").arg(k);
        Alert alert;
        alert.rule = Alert::Lost;
        alert.keyword = keywords.last();
        alert.position = k;
        alert.previousLine = QStringLiteral("推广:第1名,共2条 链接0条 右侧0条");
        alert.line = QStringLiteral("无 推广2条 链接0条 右侧0条");
        alerts << alert;
    }
    const qint64 id = history.beginRun(run, keywords, 20);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(history.storeAlerts(id, alerts)) << history.error().toStdString();
    history.close();

    frmHistory window;
    window.refresh();
    // The list stops at 500 while the tab counts all 600, so the number cannot be taken from the
    // rows shown.
    EXPECT_EQ(window.alertsShown().size(), 500);
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒(600)"));
    EXPECT_TRUE(window.Label9->text().contains(QStringLiteral("600"))) << window.Label9->text().toStdString();
    ASSERT_TRUE(window.Command8->isEnabled());
    // Marking all as read has to reach the 100 alerts that are not listed too. If it touched only
    // the visible 500, the title would still carry a count.
    window.Command8->click();
    EXPECT_EQ(window.SSTab1->tabText(frmHistory::TabAlerts), QStringLiteral("提醒"));
}

} // namespace

namespace {

TEST_F(FrmHistoryTest, ASharedRunShowsTheKeywordsNoPartHasCheckedInTheirPlaces)
{
    const QStringList keywords{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
    HistoryRun run;
    run.origin = RunOrigin::CommandLine;
    run.region = QStringLiteral("当前");
    run.displayAddress = QStringLiteral("www.a.com");
    {
        // The inner scope ends the writer's hold on the file before the window opens it.
        RankingHistory history;
        ASSERT_TRUE(history.open(AppPaths::historyFile(), RankingHistory::Mode::Write));
        const RankingHistory::Joined joined = history.joinRun(QStringLiteral("daily"), run, keywords, 20);
        ASSERT_NE(joined.id, 0) << history.error().toStdString();
        // One part of two has checked its keywords: the 1st and the 3rd.
        for (int i : {2, 0}) {
            HistoryEntry e;
            // Entries are stored with position 2 before position 0, so rows in the right order
            // prove that the window sorts by position and not by the order of writing.
            e.runId = joined.id;
            e.position = i;
            e.keyword = keywords[i];
            e.line = QStringLiteral("无 推广0条 链接0条 右侧0条");
            ASSERT_TRUE(history.addEntry(e));
        }
    }
    frmHistory window;
    window.refresh();
    const QAbstractItemModel *rows = window.Grid2->model();
    ASSERT_EQ(rows->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        // Positions are stored from 0 and shown from 1. Rows 0 and 2 carry the stored line, and
        // rows 1 and 3, known only from the run's keyword list, must say 未查询 and not be left out.
        EXPECT_EQ(rows->index(r, 0).data().toInt(), r + 1);
        EXPECT_EQ(rows->index(r, 1).data().toString(), keywords[r]);
        EXPECT_EQ(rows->index(r, 2).data().toString(),
                  r % 2 == 0 ? QStringLiteral("无 推广0条 链接0条 右侧0条") : QStringLiteral("未查询"))
            << r;
    }
}

} // namespace
