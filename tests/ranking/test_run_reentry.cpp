// The batch run stood up on its own, against a stand-in for the main window,
// with the user's commands arriving while the run waits for its pages.
#include "SimCatalog.h"
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "common/Settings.h"
#include "history/HistoryRecorder.h"
#include "history/RankingHistory.h"
#include "ranking/frmAddKey.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");

// The line the simulator's catalogue promises for the demo address. An unknown keyword gives an
// empty string, so tests compare catalogue keywords with it.
QString lineOf(const QString &keyword)
{
    const SimCatalogEntry *entry = SimCatalog::findBuiltIn(keyword);
    return entry ? entry->demoResultLine : QString();
}

// True as soon as one of the four is on. EXPECT_FALSE on it therefore demands that all of them are
// off, while a true result does not tell which one is on.
bool listCommandsEnabled(const TestSupport::Controls &ui)
{
    return ui.command(3)->isEnabled() || ui.command(4)->isEnabled() || ui.command(6)->isEnabled()
           || ui.command(2)->isEnabled();
}

// Puts a real panel and a real run on a plain widget, with FakeMainHost in place of the main
// window. A test loads keywords, queues a user action with atKeyword, clicks start and then waits;
// the waits let events through, and that is when the queued action gets its turn.
class RunReentryTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        TestSupport::UseDemoSession();

        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_host = std::make_unique<FakeMainHost>(m_window.get());
        auto *page = new QWidget(m_window.get());
        page->resize(500, 800);
        m_panel = new RankingPanel(page, *m_host);
        m_run = new RankingRun(*m_host, m_panel, m_window.get());
        // Scaled by the test time scale: 5 s for a keyword.
        m_run->bounds.boundMs = 100000;
        // The run reads the address to look for from this field, so it has to be filled before a
        // start.
        ui().text(2)->setText(kDemo);
        m_window->show();
    }

    void TearDown() override
    {
        // The window goes while m_host still exists, because the panel and the run were given the
        // host by reference.
        m_window.reset();
        SimSuite::TearDown();
    }

    // Replaces the whole list, earlier results included, and then brings counters and copy buttons
    // in line with it.
    void load(const QStringList &keywords)
    {
        m_panel->ClearRankingLists();
        m_panel->AppendKeywords(keywords);
        m_panel->RefreshCounters();
        m_panel->RefreshCopyButtons();
    }

    // Runs `action` once, from the event loop, as soon as keyword i is being checked.
    void atKeyword(int i, std::function<void()> action)
    {
        // Queue the action before clicking start, so that the poll is already ticking when the
        // keyword comes up. The timer belongs to the window and ends with it if the keyword is
        // never reached.
        auto *poll = new QTimer(m_window.get());
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, i, action] {
            // Row i may not exist yet; value(i) then gives an empty string, which is not the
            // in-progress text, so the poll just goes on. Results of an earlier run do not match
            // either.
            if (m_panel->list(4).value(i) != RankingRun::inProgressText() || !m_run->isRunning())
                return;
            // Stopped before the action runs: an action that lets events through would otherwise
            // be started again by the next tick. Deletion is deferred because this code runs
            // inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }

    // A pause satisfies this as well as an end, so tests that mean a pause also check isPaused()
    // or what it left behind. Returns false after 60 seconds.
    bool waitForStop()
    {
        return WaitUntil([this] { return !m_run->isRunning(); }, QDeadlineTimer(60000));
    }

    // Waiting for the run to stop is not enough: isRunning() is already false during the wait
    // after the last keyword, before the statistics come up. A statistics window left open from an
    // earlier run would meet the second condition too early, so close it before starting again.
    bool waitForEnd()
    {
        return WaitUntil(
            [this] {
                return !m_run->isRunning() && m_panel->resultWindow() && m_panel->resultWindow()->isVisible();
            },
            QDeadlineTimer(60000));
    }

    // The run leaves the main window disabled while the statistics show. It has to be enabled
    // again by hand here, since click() on a button inside a disabled window does nothing.
    void closeStatistics()
    {
        m_panel->resultWindow()->close();
        m_window->setEnabled(true);
    }

    TestSupport::Controls ui() const { return TestSupport::Controls(m_panel); }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeMainHost> m_host;
    // The fixture does not delete these two itself; neither may be used after TearDown has reset
    // the window.
    RankingPanel *m_panel = nullptr;
    RankingRun *m_run = nullptr;
};

TEST_F(RunReentryTest, RunsAgainstTheInterfaceAlone)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_panel->list(4), (QStringList{lineOf(QStringLiteral("鲜花")), lineOf(QStringLiteral("网站建设"))}));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Adjust);
    EXPECT_FALSE(m_window->isEnabled());
    EXPECT_TRUE(m_host->pane(QStringLiteral("WebBrowser1"))->currentAddress().contains(QLatin1String("/s?wd=")));

    // Without a session the run does not start and the host is told.
    closeStatistics();
    // An empty session takes the place of the demo login, so the start has to be refused at once,
    // with no wait needed before the check.
    AppSession() = Session();
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui().command(10)->click();
    EXPECT_FALSE(m_run->isRunning());
    // value() gives an empty string if nothing was logged, so the test fails cleanly instead of
    // reading past the end.
    EXPECT_EQ(m_host->log.value(m_host->log.size() - 1), QStringLiteral("请先登录百度帐号"));
}

TEST_F(RunReentryTest, PauseWhileACategoryShowsKeepsTheListCommandsOff)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    closeStatistics();

    // Second run: "推广" picked, then "暂停", while keyword 2 loads.
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    // Index 1 is the second keyword. The category is picked first, so the pause arrives while the
    // filtered list is on show.
    atKeyword(1, [this] {
        ui().option(1, 1)->click();
        ui().command(11)->click();
    });
    ui().command(10)->click();
    ASSERT_TRUE(waitForStop());
    ASSERT_TRUE(m_run->isPaused());
    EXPECT_TRUE(m_panel->filterViewShown());
    // Being paused would normally turn these commands on again; the category on show keeps them
    // off, because its rows do not line up with the full list.
    EXPECT_FALSE(listCommandsEnabled(ui()));
    EXPECT_FALSE(ui().command(10)->isEnabled());

    // "删除" reached anyway removes nothing: the category's row 0 is not the master's row 0.
    ui().list(1)->setCurrentRow(0);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    // Emits the signal directly, since click() on a disabled button does nothing. With a Yes
    // already queued, a count that stays at 3 cannot come from a declined question.
    QMetaObject::invokeMethod(ui().command(6), "clicked");
    EXPECT_EQ(m_panel->keywordCount(), 3);

    // Back in the full view the commands are there again.
    ui().option(1, 0)->click();
    EXPECT_TRUE(ui().command(3)->isEnabled());
    EXPECT_TRUE(ui().command(6)->isEnabled());
    EXPECT_TRUE(ui().command(10)->isEnabled());
}

TEST_F(RunReentryTest, CommandsComeBackOnlyWhenTheLoopHasStopped)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    // Starts as true, so the test also fails if the action below never ran.
    bool onRightAfterPause = true;
    QString caption;
    atKeyword(1, [&] {
        // The caption changes at once, but the loop is still inside the second keyword. Enabling
        // the list commands now would let the user change rows under a result that has yet to be
        // written.
        ui().command(11)->click();
        caption = ui().command(11)->text();
        onRightAfterPause = listCommandsEnabled(ui()) || ui().command(10)->isEnabled();
    });
    ui().command(10)->click();
    ASSERT_TRUE(waitForStop());
    EXPECT_EQ(caption, QStringLiteral("继续"));
    EXPECT_FALSE(onRightAfterPause);
    // The keyword that was loading finished with its own result.
    EXPECT_EQ(m_panel->list(4), (QStringList{lineOf(QStringLiteral("鲜花")), lineOf(QStringLiteral("网站建设"))}));
    // Once the loop has stopped, with the full view on show, the same commands are back, and so is
    // a fresh start beside 继续.
    EXPECT_TRUE(ui().command(3)->isEnabled());
    EXPECT_TRUE(ui().command(10)->isEnabled());
    EXPECT_EQ(ui().command(11)->text(), QStringLiteral("继续"));
}

TEST_F(RunReentryTest, EditsWhilePausedLoseNoResult)
{
    const QStringList keywords{QStringLiteral("鲜花"), QStringLiteral("英语培训"), QStringLiteral("网站建设"),
                               QStringLiteral("seo优化"), QStringLiteral("机票")};
    load(keywords);
    atKeyword(1, [this] { ui().command(11)->click(); });
    ui().command(10)->click();
    ASSERT_TRUE(waitForStop());
    // The pause fell in the second of five keywords, and that one still finished, hence two
    // results.
    ASSERT_EQ(m_panel->list(4).size(), 2);

    // The first keyword goes; the run goes on with the first keyword without a result.
    ui().list(1)->setCurrentRow(0);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    // Removes 鲜花 along with its result. Four keywords and one result remain, so the run has to go
    // on at row 1, now 网站建设; going on at its old index 2 would skip that keyword.
    ui().command(6)->click();
    ASSERT_EQ(m_panel->keywordCount(), 4);
    ui().command(11)->click();
    ASSERT_TRUE(waitForEnd());

    // Every keyword but the removed one, in list order, each with its own line. A result written
    // one row off would show here.
    QStringList expected;
    for (const QString &keyword : keywords.mid(1))
        expected << lineOf(keyword);
    EXPECT_EQ(m_panel->list(4), expected);
    EXPECT_FALSE(m_panel->list(4).contains(RankingRun::inProgressText()));
    EXPECT_TRUE(m_panel->BuildStatistics().startsWith(QStringLiteral("查看排名完成!共有关键词4个,其中:")));

    // The history follows the list: the four go on in a run of their own, in
    // their places; the keyword that went stays with the paused run.
    RankingHistory history;
    ASSERT_TRUE(history.open(AppPaths::historyFile(), RankingHistory::Mode::Read)) << history.error().toStdString();
    const QList<HistoryRun> runs = history.runs();
    // The latest run comes first: index 0 is the one that finished, index 1 the one that was
    // paused.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].state, HistoryRun::State::Done);
    EXPECT_EQ(runs[0].planned, 4);
    EXPECT_EQ(runs[0].checked, 4);
    QStringList stored;
    QList<int> places;
    for (const HistoryEntry &e : history.entries(runs[0].id)) {
        // Keyword and line are joined before comparing, so a right line stored under the wrong
        // keyword does not pass.
        stored << e.keyword + QLatin1Char('\t') + e.line;
        places << e.position;
    }
    QStringList shown;
    for (int i = 0; i < m_panel->keywordCount(); ++i)
        shown << m_panel->keyword(i) + QLatin1Char('\t') + m_panel->list(4).value(i);
    EXPECT_EQ(stored, shown);
    // Places count from 0 and are those of the shortened list, not those from before the removal.
    EXPECT_EQ(places, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(runs[1].state, HistoryRun::State::Stopped);
    const QList<HistoryEntry> stayed = history.entries(runs[1].id);
    ASSERT_EQ(stayed.size(), 1);
    EXPECT_EQ(stayed.front().keyword, keywords.front());
}

TEST_F(RunReentryTest, ClearedWhilePausedTheRunEndsWithoutAnEmptyKeyword)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    // Paused in the first keyword, so the resumed run would have had two more to check if the list
    // had not been emptied.
    atKeyword(0, [this] { ui().command(11)->click(); });
    ui().command(10)->click();
    ASSERT_TRUE(waitForStop());
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui().command(2)->click();
    ASSERT_EQ(m_panel->keywordCount(), 0);

    BrowserPane *pane = m_host->pane(QStringLiteral("WebBrowser1"));
    // Taken after the loop has stopped, so that any later change could come just from the resumed
    // run. An equal number at the end shows that no page was loaded for a keyword that is no
    // longer there.
    const quint64 loads = pane->loadSerial();
    ui().command(11)->click();
    // Resuming with an empty list still has to reach the statistics rather than hang or stay
    // paused.
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(pane->loadSerial(), loads);
    EXPECT_TRUE(m_panel->list(4).isEmpty());
    EXPECT_TRUE(m_panel->list(11).isEmpty());
}

TEST_F(RunReentryTest, AddDialogDuringARun)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    // A dialog opened before the run is still there while it works.
    ui().command(4)->click();
    // A QPointer, because the dialog may be deleted on closing; the check in the action accepts
    // either a gone or a hidden dialog as closed.
    QPointer<frmAddKey> appending = m_panel->addKeyWindow();
    ASSERT_TRUE(appending);

    bool appendClosed = false;
    bool replaceStayed = false;
    QString replaceText;
    QList<Dialogs::Shown> shown;
    atKeyword(0, [&] {
        // Two lines give two keywords, and the spaces around 另一个 are trimmed. Appending is allowed
        // during a run, as it does not move the rows the run is working on.
        appending->Text1->setPlainText(QStringLiteral("新词\n 另一个 "));
        appending->Command1->click();
        appendClosed = !appending || !appending->isVisible();
        // A second dialog asks to replace the list: refused, the text stays.
        auto *replacing = new frmAddKey(m_window.get());
        // Passes the panel's answer back to the dialog, which stays open with its text when the
        // panel refuses.
        replacing->setAcceptor([this](const QString &text, bool clear) { return m_panel->AddKeywordLines(text, clear); });
        replacing->show();
        replacing->Text1->setPlainText(QStringLiteral("x\ny"));
        // Ticking this asks for the list to be replaced, which would take away the rows the run
        // still has to fill.
        replacing->Check1->setChecked(true);
        // Empties the record of shown messages, so that the next call returns just those caused by
        // the click.
        Dialogs::takeShown();
        replacing->Command1->click();
        shown = Dialogs::takeShown();
        replaceStayed = replacing->isVisible();
        replaceText = replacing->Text1->toPlainText();
        replacing->close();
    });
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());

    EXPECT_TRUE(appendClosed);
    EXPECT_TRUE(replaceStayed);
    EXPECT_EQ(replaceText, QStringLiteral("x\ny"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, RankingPanel::listsHeldText());
    // The appended keywords are there; the run's own keywords got their results in place.
    EXPECT_EQ(m_panel->list(3), (QStringList{QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票"),
                                             QStringLiteral("新词"), QStringLiteral("另一个")}));
    // Five keywords but three results: the appended two are not checked by the run that was
    // already under way.
    EXPECT_EQ(m_panel->list(4), (QStringList{lineOf(QStringLiteral("鲜花")), lineOf(QStringLiteral("网站建设")),
                                             lineOf(QStringLiteral("机票"))}));
}

TEST_F(RunReentryTest, TheSameKeywordTwiceAndKeywordsTheAddressShowsOtherwise)
{
    // Quotes, angle brackets, spaces and a character beyond the 16-bit range, which a page address
    // writes in another form than the list does.
    const QString odd = QStringLiteral("say \"hi\" <b> \U00020000");
    load({QStringLiteral("鲜花"), QStringLiteral("鲜花"), odd, odd});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    const QStringList results = m_panel->list(4);
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], lineOf(QStringLiteral("鲜花")));
    EXPECT_EQ(results[1], lineOf(QStringLiteral("鲜花")));
    // The run has to recognise the page for this keyword as its own; if it compared the two
    // spellings literally, the check would end in a timeout. Its exact line is not fixed here,
    // just that both occurrences agree.
    EXPECT_NE(results[2], QStringLiteral("查询超时"));
    EXPECT_EQ(results[3], results[2]);
}

TEST_F(RunReentryTest, EndOfRunWaitHoldsTheStatistics)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    closeStatistics();

    // Second run: in the wait after the last keyword, the user picks "推广".
    bool filtersOn = true, startOn = true, sampled = false;
    // The first two start as true, so a sample that was never taken cannot pass as "commands off".
    auto *poll = new QTimer(m_window.get());
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        // Stopped, pause command off and three results listed: together these mark the wait
        // between the last keyword and the statistics.
        if (sampled || m_run->isRunning() || ui().command(11)->isEnabled() || m_panel->list(4).size() < 3)
            return;
        // The timer is not stopped, so this flag keeps later ticks from overwriting the sample.
        sampled = true;
        filtersOn = ui().option(1, 1)->isEnabled();
        startOn = ui().command(10)->isEnabled();
        // Called on the panel directly, as the option button is expected to be off at this moment.
        // The statistics must still cover all three keywords and not just the category.
        m_panel->ShowFilter(1);
    });
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    // Results of the first run are still listed, but no events are handled between this line and
    // the click, so the poll cannot sample them before the new run begins.
    poll->start();
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(sampled);
    EXPECT_FALSE(filtersOn);
    EXPECT_FALSE(startOn);
    // The window itself is disabled while the statistics show, so isEnabled() would be false for
    // every child. isEnabledTo() leaves the window's own state out.
    EXPECT_TRUE(ui().option(1, 1)->isEnabledTo(m_window.get()));
    EXPECT_TRUE(m_panel->resultWindow()->text().startsWith(QStringLiteral("查看排名完成!共有关键词3个,其中:")))
        << m_panel->resultWindow()->text().toStdString();
}

TEST_F(RunReentryTest, ARunGoesIntoTheHistoryWithItsPages)
{
    // Keeping pages is switched on for this run and off again after it, since the settings are
    // shared by the whole process.
    AppSettings().KeepPages = QStringLiteral("1");
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设"), QStringLiteral("机票")});
    // Paused during the second keyword and resumed: still one run.
    atKeyword(1, [this] { ui().command(11)->click(); });
    ui().command(10)->click();
    ASSERT_TRUE(waitForStop());
    ASSERT_TRUE(m_run->isPaused());
    ui().command(11)->click();
    ASSERT_TRUE(waitForEnd());
    AppSettings().KeepPages = QStringLiteral("0");

    RankingHistory history;
    ASSERT_TRUE(history.open(AppPaths::historyFile(), RankingHistory::Mode::Read)) << history.error().toStdString();
    const QList<HistoryRun> runs = history.runs();
    // A pause with no change to the list does not split the run; removing a keyword while paused
    // does, as EditsWhilePausedLoseNoResult shows.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.front().origin, RunOrigin::Window);
    EXPECT_EQ(runs.front().state, HistoryRun::State::Done);
    EXPECT_EQ(runs.front().displayAddress, kDemo);
    EXPECT_EQ(runs.front().region, QStringLiteral("当前"));
    const QList<HistoryEntry> entries = history.entries(runs.front().id);
    QStringList lines;
    for (const HistoryEntry &e : entries) {
        lines << e.line;
        EXPECT_TRUE(e.hasPage) << e.keyword.toStdString();
    }
    // Stored lines must equal the shown ones in number and order, the keyword that was loading at
    // the pause included.
    EXPECT_EQ(lines, m_panel->list(4));
    // The page kept is the one the line was read from.
    EXPECT_TRUE(history.page(entries.front().id)->contains(QStringLiteral("鲜花")));
}

TEST_F(RunReentryTest, AHistoryThatCannotBeWrittenIsToldOnceAndTheRunGoesOn)
{
    load({QStringLiteral("鲜花"), QStringLiteral("网站建设")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    closeStatistics();
    // The first run has created the file, so taking away the write permission makes the second run
    // fail to store while its checks still work.
    QFile::setPermissions(AppPaths::historyFile(), QFile::ReadOwner | QFile::ReadGroup);

    // Clears what the first run logged, so the count below covers just the second run.
    m_host->log.clear();
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_panel->list(4), (QStringList{lineOf(QStringLiteral("鲜花")), lineOf(QStringLiteral("网站建设"))}));
    // Two keywords are checked, yet the message may appear once: the failure is told per run and
    // not per keyword.
    EXPECT_EQ(m_host->log.count(HistoryRecorder::notKeptMessage(QStringLiteral("文件是只读的"))), 1)
        << m_host->log.join('|').toStdString();
    // Gives the owner write access back, so that the file does not stay read-only after this test.
    QFile::setPermissions(AppPaths::historyFile(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
