// Closing the main window in the middle of a batch run ends the program there.
// That ends every event loop of the process for good, so each case runs in a
// process of its own: this test program again, told which case to run.
#include "SimServer.h"
#include "app/frmMain.h"
#include "common/AppPaths.h"
#include "ranking/frmResult.h"
#include "history/RankingHistory.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "shell/Dialogs.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

const char kCaseVariable[] = "VANTREL_CUT_OFF_CASE";

// True in the process started for `name`; otherwise starts that process and
// takes its outcome as the case's.
bool inItsOwnProcess(const char *name)
{
    if (qgetenv(kCaseVariable) == name)
        return true;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCaseVariable), QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=RunCutOff.") + QString::fromLatin1(name)});
    const bool ended = process.waitForFinished(300000);
    const QByteArray output = process.readAll();
    EXPECT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    return false;
}

// The program's main window against the simulator, closed as a user closes it
// while `keywords` are checked; `arrange` sets up when.
struct ClosedRun {
    SimServer sim;
    TestSupport::SettingsFolder settings;
    std::unique_ptr<frmMain> main;

    RankingPanel *panel() const { return main->ranking; }
    TestSupport::Controls ui() const { return TestSupport::Controls(panel()); }

    void run(const QStringList &keywords, const std::function<void()> &arrange)
    {
        ASSERT_TRUE(sim.start());
        TestSupport::ResetProcessState();
        settings.use(sim.endpointsIni().toLatin1());
        TestSupport::UseDemoSession();

        main = TestSupport::MainWindowWithoutStartup();
        main->show();
        main->run->bounds.boundMs = 100000;
        ui().text(2)->setText(QStringLiteral("www.vantrel-demo.com"));
        panel()->ClearRankingLists();
        panel()->AppendKeywords(keywords);
        panel()->RefreshCounters();
        // As the program does when its main window closes.
        QObject::connect(main.get(), &frmMain::programEnding, qApp, [] {
            QMetaObject::invokeMethod(qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        arrange();
        QTimer::singleShot(0, ui().command(10), &QPushButton::click);
        QCoreApplication::exec();
    }

    std::optional<HistoryRun> storedRun() const
    {
        RankingHistory history;
        if (!history.open(AppPaths::historyFile(), RankingHistory::Mode::Read) || history.runs().size() != 1)
            return std::nullopt;
        return history.runs().front();
    }
};

// Cut off at its second keyword: the history keeps the first and shows the
// run as not finished, which is not the paused state.
TEST(RunCutOff, DuringAKeyword)
{
    if (!inItsOwnProcess("DuringAKeyword"))
        return;
    ClosedRun closed;
    closed.run({QStringLiteral("鲜花"), QStringLiteral("英语培训"), QStringLiteral("机票")}, [&closed] {
        QObject::connect(closed.ui().list(2), &QListWidget::currentRowChanged, closed.main.get(), [&closed](int row) {
            if (row == 1)
                closed.main->close();
        });
    });
    const std::optional<HistoryRun> stored = closed.storedRun();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->state, HistoryRun::State::Running);
    EXPECT_EQ(stored->stateLabel(), QStringLiteral("未完成"));
    EXPECT_EQ(stored->checked, 1);
}

// Closed in the last wait of a run that has checked every keyword: the run is
// complete, and no statistics window comes up on the way out.
TEST(RunCutOff, DuringTheLastWait)
{
    if (!inItsOwnProcess("DuringTheLastWait"))
        return;
    ClosedRun closed;
    closed.run({QStringLiteral("鲜花")}, [&closed] {
        // Emitted as the last wait begins.
        QObject::connect(closed.main->run, &RankingRun::historyChanged, closed.main.get(), [&closed] {
            QTimer::singleShot(0, closed.main.get(), [&closed] { closed.main->close(); });
        });
    });
    EXPECT_EQ(closed.panel()->list(4), QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条")});
    EXPECT_TRUE(!closed.panel()->resultWindow() || !closed.panel()->resultWindow()->isVisible());
    EXPECT_TRUE(closed.main->isEnabled());
    const std::optional<HistoryRun> stored = closed.storedRun();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->state, HistoryRun::State::Done);
}

} // namespace
