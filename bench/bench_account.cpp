// The account tab's own costs, against the simulator's large account (200
// plans of 10 units of 100 keywords):
//  - "加载该计划(关键词)" on one plan (10 units, 1,000 keywords), with the time
//    in the fixed pauses (settle pauses, 200 ms after "下一页", 10 ms after each
//    keyword) and in page loading beside the total. Goal: everything else at
//    most 10% of the total.
//  - With all 2,000 units in the tree: ticking the account node (every mark
//    set and painted) and opening the tree's right-click menu. Goal: each
//    under 50 ms.
#include "SimServer.h"
#include "account/AccountPanel.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/browser/WebEngineSetup.h"
#include "common/Endpoints.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The benchmarks share one simulator running in this process: main starts it, writes its addresses
// to a temporary settings file, loads the endpoints from there and signs in through a pane that is
// destroyed before the first benchmark starts. Each benchmark then builds its own Stage, fills the
// tree and reports its own time, so setup and checks stay out of the figures. This pointer has to
// be set before control or signIn runs, since both use it without a check.
SimServer *g_sim = nullptr;

// Pumps in 10 ms steps until the condition holds. The condition is read once more after the loop,
// so one that becomes true during the last step still counts as met.
template <typename Pred>
bool waitFor(Pred done, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs)
        WaitPumping(10);
    return done();
}

// The query goes into the address as it stands, so it must already be encoded. Any body other than
// exactly "ok" gives false.
bool control(const QString &query)
{
    QNetworkAccessManager network;
    // Declared after the manager, so the reply is deleted first and the manager, its parent, does
    // not delete it a second time.
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(g_sim->baseUrl() + QStringLiteral("/sim/control?") + query))));
    waitFor([&] { return reply->isFinished(); }, 5000);
    return reply->readAll() == "ok";
}

bool signIn(BrowserPane &pane)
{
    // Fixed before the login page is requested, so that the code typed into the form below is the
    // expected one.
    g_sim->setFixedCaptcha(QStringLiteral("AB12"));
    pane.navigate(AppEndpoints().LoginSite + QStringLiteral("/"));
    const quint64 load = pane.loadSerial();
    if (!waitFor([&] { return pane.completedSerial() >= load; }, 20000))
        return false;
    // An address that already carries a user id needs no form, and the final wait then returns at
    // once.
    if (!pane.currentAddress().contains(QLatin1String("userid="))) {
        pane.setValue(pane.element("input", "entered_login"), QStringLiteral("demo"));
        pane.setValue(pane.element("input", "entered_password"), QStringLiteral("demo123"));
        pane.setValue(pane.element("input", "entered_imagecode"), QStringLiteral("AB12"));
        pane.click(pane.element("a", "Submit"));
    }
    return waitFor([&] { return pane.currentAddress().contains(QLatin1String("userid=")); }, 20000);
}

// A main window stand-in with the account tab on it.
struct Stage {
    Stage()
        : window(std::make_unique<QWidget>())
        , host(std::make_unique<FakeMainHost>(window.get()))
    {
        window->resize(1200, 900);
        page = new QWidget(window.get());
        page->resize(400, 900);
        panel = new AccountPanel(page, *host);
        treeView()->resize(220, 850);
        // Qt paints visible widgets only, and the timed parts below include painting.
        window->show();
    }

    // The panel's controls, by their designer names.
    QTreeWidget *treeView() const { return page->findChild<QTreeWidget *>(QStringLiteral("TreeView1")); }
    QMenu *menuTree() const { return page->findChild<QMenu *>(QStringLiteral("MenuTree")); }
    QListWidget *keywordList() const { return page->findChild<QListWidget *>(QStringLiteral("lstKeyWord")); }

    // Declared before host, whose constructor call takes this window. The window also owns page as
    // its child, so the raw pointer below is not deleted here.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<FakeMainHost> host;
    QWidget *page = nullptr;
    AccountPanel *panel = nullptr;
};

// The large account's structure in the tree, every plan open.
void buildLargeTree(AccountTree *tree)
{
    tree->clear();
    QTreeWidgetItem *root = tree->add(nullptr, QStringLiteral("UserID81234567"), QStringLiteral("demo"));
    for (int p = 1; p <= 200; ++p) {
        QTreeWidgetItem *plan =
            tree->add(root, QStringLiteral("PlanID%1").arg(100000 + p), QStringLiteral("计划%1").arg(p, 3, 10, QLatin1Char('0')));
        // A plan has fewer than 100 units, so the numbers of two plans cannot meet: plan 3 ends at
        // 500310 and plan 4 starts at 500401. The whole tree has 1 + 200 + 2,000 = 2,201 nodes.
        for (int u = 1; u <= 10; ++u)
            tree->add(plan, QStringLiteral("UntilID%1").arg(500000 + p * 100 + u), QStringLiteral("计划%1单元%2").arg(p).arg(u));
        plan->setExpanded(true);
    }
    root->setExpanded(true);
}

void BM_TickAccountNodeOf2000Units(benchmark::State &state)
{
    Stage stage;
    AccountTree *tree = stage.panel->tree();
    buildLargeTree(tree);
    // Handles the events left by building the tree, so that they are not charged to the first
    // iteration.
    QCoreApplication::processEvents();
    bool ticked = false;
    for (auto _ : state) {
        // Alternates between setting and clearing, so every iteration has marks to change: of 20
        // iterations, 10 set and 10 clear.
        ticked = !ticked;
        const auto start = std::chrono::steady_clock::now();
        tree->setTicked(tree->node(1), ticked);
        // The marks as the user sees them: painted.
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Checked after the time is taken. The count covers the account and plan nodes as well as
        // the units, and must drop to 0 when the mark is cleared.
        if (tree->tickedCount() != (ticked ? tree->count() : 0))
            state.SkipWithError("not every node took the mark");
    }
    state.counters["nodes"] = tree->count();
}
// Manual time makes the library use the seconds given to SetIterationTime instead of its own clock
// around the loop body.
BENCHMARK(BM_TickAccountNodeOf2000Units)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenTreeMenuWith2000Units(benchmark::State &state)
{
    Stage stage;
    AccountTree *tree = stage.panel->tree();
    buildLargeTree(tree);
    tree->setTicked(tree->find(QStringLiteral("UntilID5001001")), true);
    stage.treeView()->setCurrentItem(tree->find(QStringLiteral("PlanID100100")));
    QCoreApplication::processEvents();
    const QPoint at = stage.treeView()->viewport()->mapToGlobal(QPoint(40, 40));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stage.panel->prepareMenuTree();
        // popup returns without waiting for a choice, where exec would block the loop; the events
        // handled next draw the menu within the measured time.
        stage.menuTree()->popup(at);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Closed outside the measured time, so that the next iteration opens a hidden menu again.
        stage.menuTree()->hide();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenTreeMenuWith2000Units)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LoadPlanKeywords1000(benchmark::State &state)
{
    Stage stage;
    if (!control(QStringLiteral("accountdata=large&pagesize=20&listfault=none"))) {
        state.SkipWithError("the simulator refused its switches");
        return;
    }
    AccountTree *tree = stage.panel->tree();
    QTreeWidgetItem *root = tree->add(nullptr, QStringLiteral("UserID81234567"), QStringLiteral("demo"));
    QTreeWidgetItem *plan = tree->add(root, QStringLiteral("PlanID100002"), QStringLiteral("计划002"));
    stage.treeView()->setCurrentItem(plan);
    // Fetches the plan's units before the loop; the measured load then covers keywords only. The
    // check below stops the run if there are not exactly 10 units.
    stage.panel->loadPlanUnits();
    if (plan->childCount() != 10) {
        state.SkipWithError("the plan's units did not load");
        return;
    }
    for (auto _ : state) {
        stage.treeView()->setCurrentItem(plan);
        stage.panel->loadPlanKeywords();
        const KeywordLoadTimes &t = stage.panel->lastKeywordLoadTimes();
        // The panel's own total in milliseconds is the measured time; the library wants seconds.
        state.SetIterationTime(double(t.totalMs) / 1000);
        if (stage.keywordList()->count() != 1000) {
            state.SkipWithError("not every keyword arrived");
            return;
        }
        const double fixed = double(t.settleMs + t.pageMs + t.keywordMs);
        // What remains after the pauses and page loading. With a total of 30,000 ms, pauses of
        // 6,000, 8,000 and 10,000 and loading of 5,000, other is 1,000 ms, or 3.3% of the total.
        const double other = double(t.totalMs) - fixed - double(t.loadMs);
        state.counters["total_s"] = double(t.totalMs) / 1000;
        state.counters["settle_s"] = double(t.settleMs) / 1000;
        state.counters["next_page_s"] = double(t.pageMs) / 1000;
        state.counters["keyword_s"] = double(t.keywordMs) / 1000;
        state.counters["loading_s"] = double(t.loadMs) / 1000;
        state.counters["other_s"] = other / 1000;
        state.counters["other_pct"] = 100 * other / double(t.totalMs);
    }
}
BENCHMARK(BM_LoadPlanKeywords1000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    WebEngineSetup::prepareProcess();
    // Qt gets an argument list of its own, so the real one reaches the benchmark library
    // untouched. QApplication keeps references to these variables, so they must outlive it.
    int qtArgc = 1;
    char programName[] = "bench_account";
    char *qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    Dialogs::setHeadless(true);

    QTemporaryDir dir;
    AppPaths::setSettingsFile(dir.filePath(QStringLiteral("Config.ini")));
    SimServer sim;
    if (!sim.start()) {
        std::fprintf(stderr, "bench_account: the simulator did not start\n");
        return 1;
    }
    g_sim = &sim;
    QFile settings(AppPaths::settingsFile());
    if (!settings.open(QIODevice::WriteOnly) || settings.write(sim.endpointsIni().toLatin1()) < 0) {
        std::fprintf(stderr, "bench_account: cannot write %s\n", qPrintable(AppPaths::settingsFile()));
        return 1;
    }
    // Closing flushes the file; the endpoints are read back from it on the next line.
    settings.close();
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());

    int status = 0;
    {
        // The inner scope destroys the pane before BrowserProfile::shutdown below, which also runs
        // when the sign-in failed.
        BrowserPane login;
        if (!signIn(login)) {
            std::fprintf(stderr, "bench_account: could not sign in to the simulator\n");
            status = 1;
        }
    }
    if (status == 0) {
        AppSession() = Session{QStringLiteral("demo"), QStringLiteral("81234567"), QStringLiteral("81234567")};
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    BrowserProfile::shutdown();
    sim.stop();
    return status;
}
