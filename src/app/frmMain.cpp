/*
 * Builds the main window, wires its panels together and keeps every control fitted to the window's
 * size. The constructor makes the panels first, then the controllers that work on them, loads the
 * settings and starts the start-up timer; initialize() comes afterwards and fills in titles,
 * regions and pages. Positions live in m_layout in twips: LayoutMainWindow() recomputes them from
 * the outer window size, and applyLayout() hands them to the widgets. Panels mostly talk through
 * signals connected here. Closing stores the ranking options, unless an update is ending the
 * program, and then emits programEnding().
 */
#include "frmMain.h"

#include "FrmAbout.h"
#include "PublisherPage.h"
#include "ScheduledChecks.h"
#include "StartupState.h"
#include "VersionCheck.h"
#include "account/AccountPanel.h"
#include "common/AppPaths.h"
#include "common/AppVersion.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/PublisherLinks.h"
#include "common/Settings.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "inspect/KeywordLookup.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "ranking/frmHistory.h"
#include "session/SessionController.h"
#include "shell/AdjustTab.h"
#include "shell/ConsoleTab.h"
#include "shell/Dialogs.h"
#include "shell/frmSet.h"
#include "shell/OutputLog.h"
#include "shell/SSTab.h"
#include "tools/BrowsingTab.h"
#include "tools/ToolsPanel.h"
#include "widgets/BgrColor.h"
#include "widgets/lvButtons_H.h"
#include "widgets/OwnerHold.h"
#include "widgets/ProgressBar.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QWindow>

namespace {

// Layout numbers are twips, 1440 to the inch, while Qt wants pixels. At 96 dpi a pixel is 15
// twips, so a rectangle 855 by 600 becomes 57 by 40 pixels.
void setTwips(QWidget *w, const TwipRect &r)
{
    w->setGeometry(twipsRect(r.left, r.top, r.width, r.height));
}

} // namespace

// The order of construction matters: panels come before the objects that are handed them or
// connected to them, and applyLayout() runs last because it touches every panel. The splash stays
// owned elsewhere; m_splash only watches it.
frmMain::frmMain(QWidget *splash)
    : QMainWindow(nullptr)
    , m_splash(splash)
{
    setObjectName(QStringLiteral("frmMain"));
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    buildMenus();

    ProgressBar1 = new ProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFromColor(14215660);
    ProgressBar1->setToColor(14215660);
    ProgressBar1->setValue(100);
    ProgressBar1->setBorderStyle(2);
    ProgressBar1->setBackColor(0x00FFFFFF);

    // A child of the banner, so its position counts from the banner's corner and it moves along
    // with it.
    lvButtons_H1 = new lvButtons_H(ProgressBar1);
    lvButtons_H1->setObjectName(QStringLiteral("lvButtons_H1"));
    lvButtons_H1->setCaption(QStringLiteral("帐号登录    "));
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);
    lvButtons_H1->setFont(song);
    lvButtons_H1->setGeometry(twipsRect(60, 60, 855, 600));
    connect(lvButtons_H1, &lvButtons_H::Click, this, &frmMain::loginRequested);

    SSTab1 = new SSTab(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setToolTip(QStringLiteral("双击显示/隐藏右侧窗口"));
    account = new AccountPanel(SSTab1->addTab(QStringLiteral("计划列表")), *this);
    ranking = new RankingPanel(SSTab1->addTab(QStringLiteral("查询排名")), *this);
    tools = new ToolsPanel(SSTab1->addTab(QStringLiteral("其他功能")), *this);
    connect(ranking, &RankingPanel::settingsRequested, this, &frmMain::settingsRequested);
    connect(this, &frmMain::statisticsRequested, ranking, &RankingPanel::openStatisticsWindow);
    // The way back from the panel to the menu tick. setChecked() does not raise triggered(), so
    // clearing the tick cannot send another request to the panel.
    connect(ranking, &RankingPanel::statisticsMarkCleared, this, [this] { MenuResult->setChecked(false); });

    SSTab2 = new SSTab(central);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->setToolTip(QStringLiteral("双击显示/隐藏左侧窗口"));
    adjust = new AdjustTab(SSTab2->addTab(QStringLiteral("调价操作")), m_layout, [this] { LayoutMainWindow(); });
    planTab = new BrowsingTab(SSTab2->addTab(QStringLiteral("推广计划")), QStringLiteral("WebBrowser5"),
                              QStringLiteral("Toolbar3"), QStringLiteral("Combo6"),
                              NavigationBar::RecordOn::DocumentComplete);
    reportTab = new BrowsingTab(SSTab2->addTab(QStringLiteral("查看报告")), QStringLiteral("brwWebBrowser"),
                                QStringLiteral("tbToolBar"), QStringLiteral("cboAddress"),
                                NavigationBar::RecordOn::NavigationComplete);
    // The fourth tab added, hence the index 3 given to nameAfterPage() below. A tab inserted
    // before it shifts that number, and the RightTab values with it.
    publisherTab = new BrowsingTab(SSTab2->addTab(QStringLiteral("官方网站")), QStringLiteral("WebBrowser4"),
                                   QStringLiteral("Toolbar4"), QStringLiteral("Combo7"),
                                   NavigationBar::RecordOn::DocumentComplete);
    console = new ConsoleTab(SSTab2->addTab(QStringLiteral("控制台")));

    // The publisher tab names itself after the page it shows.
    publisherTab->nameAfterPage(SSTab2->tabBar(), 3);

    connect(SSTab1, &SSTab::doubleClicked, this, &frmMain::onSSTab1DoubleClick);
    connect(SSTab2, &SSTab::doubleClicked, this, &frmMain::onSSTab2DoubleClick);

    // Parked outside the visible area: left at -5000 with a width of 1545, its right edge is at
    // -3455. applyLayout() leaves it out, so it stays there whatever the window's size.
    WebBrowser3 = new BrowserPane(central);
    WebBrowser3->setObjectName(QStringLiteral("WebBrowser3"));
    WebBrowser3->setGeometry(twipsRect(-5000, 0, 1545, 1515));

    session = new SessionController(*this, this);
    connect(this, &frmMain::loginRequested, session, &SessionController::openLoginWindow);
    run = new RankingRun(*this, ranking, this);
    connect(ranking, &RankingPanel::historyRequested, this, &frmMain::openHistory);
    connect(run, &RankingRun::historyChanged, this, [this] {
        // A hidden history window is left stale on purpose, as openHistory() refreshes it before
        // showing it again.
        if (m_history && m_history->isVisible())
            m_history->refresh();
    });
    // Needs ranking and account, and must run before the schedule below is set up, because
    // busyForSchedule() reads the look-up it creates.
    wireLookupAndSettings();

    // The account tab: a new login ends the loads of the session before it,
    // the plan load after a login, and keywords sent to the ranking check,
    // which replace its lists unless a run is working through them.
    connect(session, &SessionController::loggedIn, account, &AccountPanel::onNewLogin);
    connect(session, &SessionController::planLoadRequested, account, &AccountPanel::loadPlans);
    // The tab changes only when the panel took the keywords; a refusal leaves the user where they
    // were.
    connect(account, &AccountPanel::keywordsToRanking, this, [this](const QStringList &keywords) {
        if (ranking->replaceKeywords(keywords))
            showLeftTab(LeftTab::Ranking);
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // The size hint is used because the bar has not been laid out yet and its actual height means
    // nothing at this point.
    m_layout.statusBarHeight = pixelsToTwips(StatusBar1->sizeHint().height());

    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(ScaledMs(800));
    connect(Timer5, &QTimer::timeout, this, &frmMain::onStartupTick);

    // Form_Load: the settings, and the ranking counters start empty.
    LoadSettings();
    ranking->clearCounters();

    // The schedule runs the list when nothing else drives what a run needs.
    scheduled = new ScheduledChecks(*this, run, StatusBar1, [this] { return busyForSchedule(); }, this);
    scheduled->applySettings();

    // Captions that need more room than designed widen the left tab set.
    WidenLeftTabSet(m_layout, ranking->neededWidthTwips() - m_layout.SSTab1.width);
    // Read after the widening above, so the tools panel is fitted to the width the tab set really
    // gets.
    tools->fitTabWidth(m_layout.SSTab1.width);
    // 18075 by 9600 twips is 1205 by 640 pixels at 96 dpi. Qt holds back the resize event of a
    // window that is not shown yet, so applyLayout() is called directly to place the controls.
    resize(twipsSize(18075, 9600));
    applyLayout();
    Timer5->start();
}

// The central widget, the status bar and the timer have this window as their parent, so Qt deletes
// them with it.
frmMain::~frmMain() = default;

void frmMain::openHistory()
{
    // A window of its own that follows the main window: a dialog that holds
    // the main window holds it too.
    if (!m_history) {
        // Made once and reused. The guarded pointer turns null if the window is deleted, and the
        // next call then builds a new one.
        m_history = new frmHistory(this);
        // Lays one centre over the other: with the main window's centre at (600, 400) and a
        // history window of 800 by 500, whose own centre is (399, 249), it moves to (201, 151).
        m_history->move(frameGeometry().center() - m_history->rect().center());
    }
    m_history->refresh();
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

// True as soon as one user of the shared lists or panes is active. New work that drives either
// must show up here, or a scheduled run could start in the middle of it.
bool frmMain::busyForSchedule() const
{
    if (run->isBusy() || lookup->isRunning() || ranking->lists()->isHeld() || account->keywordList()->isHeld())
        return true;
    // A look-up, a capture or an account load holds the pane it drives.
    for (BrowserPane *p : browserPanes()) {
        // WebBrowser3 is passed over because only the session keep-alive uses it, and a hold there
        // is no reason to put off a scheduled run.
        if (p != WebBrowser3 && p->holdable()->isHeld())
            return true;
    }
    return false;
}

void frmMain::showCompetitors(qint64 runId)
{
    // Must come first: it guarantees that m_history is set before the next line uses it.
    openHistory();
    m_history->showCompetitors(runId);
}

// Null until the history is first opened, so callers have to test it.
frmHistory *frmMain::historyWindow() const
{
    return m_history;
}

// Meant to be called once, from the constructor. A second call would create another look-up and
// connect the panels' signals to both.
void frmMain::wireLookupAndSettings()
{
    // The look-up asks the ranking panel's boxes at every double click and region change.
    lookup = new KeywordLookup(*this, [this] { return ranking->lookupChoice(); }, this);
    connect(ranking, &RankingPanel::keywordDoubleClicked, lookup, &KeywordLookup::lookUpFromRankingList);
    connect(account, &AccountPanel::keywordDoubleClicked, lookup, &KeywordLookup::lookUpFromAccountList);
    connect(ranking, &RankingPanel::regionChanged, lookup, &KeywordLookup::regionChanged);
    connect(ranking, &RankingPanel::refresh1Toggled, lookup, &KeywordLookup::setRefresh1);
    connect(ranking, &RankingPanel::refresh2Toggled, lookup, &KeywordLookup::setRefresh2);

    connect(this, &frmMain::settingsRequested, this, &frmMain::openSettings);
}

void frmMain::openSettings()
{
    // An open dialog is brought forward instead of being replaced, so values typed but not yet
    // applied are kept.
    if (m_settings && m_settings->isVisible()) {
        m_settings->raise();
        m_settings->activateWindow();
        return;
    }
    m_settings = new frmSet(this);
    // What was saved shows on the ranking panel at once.
    connect(m_settings, &frmSet::applied, this, [this] { ranking->applySettings(AppSettings()); });
    m_settings->show();
}

frmSet *frmMain::settingsWindow() const
{
    return m_settings;
}

void frmMain::setMainWindowEnabled(bool enabled)
{
    if (enabled)
        OwnerHold::release(this);
    else
        OwnerHold::take(this);
}

int frmMain::VerifyLogin()
{
    return session->VerifyLogin();
}

// The enum value is used directly as the tab index, so LeftTab must follow the addTab() order of
// the constructor: 0 account, 1 ranking, 2 tools.
void frmMain::showLeftTab(LeftTab tab)
{
    SSTab1->setCurrentIndex(int(tab));
}

// As on the left, RightTab must follow the constructor's order: 0 adjust, 1 plan, 2 report, 3
// publisher, 4 console.
void frmMain::showRightTab(RightTab tab)
{
    SSTab2->setCurrentIndex(int(tab));
}

// Finds a pane by its exact object name, case included. An unknown name gives null, which the
// caller must handle.
BrowserPane *frmMain::pane(const QString &name) const
{
    for (BrowserPane *p : browserPanes()) {
        if (p->objectName() == name)
            return p;
    }
    return nullptr;
}

void frmMain::showSignedIn(const QString &accountName)
{
    console->Text6_0->setText(accountName);
    setWindowTitle(accountName + QStringLiteral("-Vantrel") + AppVersion);
    // Normal, then maximised again: the layout runs with the new banner.
    showNormal();
    maximize();
}

// Runs before any panel exists. That works because the slots and lambdas look up the member
// pointers when an item is clicked, not when it is connected.
void frmMain::buildMenus()
{
    auto action = [](QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &shortcut = QKeySequence()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        return a;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    MenuNewSoft = action(file, "MenuNewSoft", QStringLiteral("再打开一个程序"), QKeySequence(Qt::CTRL | Qt::Key_N));
    MenuLogin = action(file, "MenuLogin", QStringLiteral("帐号登录"));
    MenuExit = action(file, "MenuExit", QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    MenuSet = action(edit, "MenuSet", QStringLiteral("设置"));
    QMenu *window = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    MenuTop = action(window, "MenuTop", QStringLiteral("窗口置顶"), QKeySequence(Qt::CTRL | Qt::Key_T));
    MenuTop->setCheckable(true);
    MenuResult = action(window, "MenuResult", QStringLiteral("统计窗口"));
    MenuResult->setCheckable(true);
    MenuHistory = action(window, "MenuHistory", QStringLiteral("排名历史"));
    MenuSchedule = action(window, "MenuSchedule", QStringLiteral("定时查询"));
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    MenuAbout = action(help, "MenuAbout", QStringLiteral("关于"));
    MenuUseHelp = action(help, "MenuUseHelp", QStringLiteral("使用帮助"));
    MenuUpdate = action(help, "MenuUpdate", QStringLiteral("在线升级"));

    connect(MenuNewSoft, &QAction::triggered, this, &frmMain::onMenuNewSoft);
    connect(MenuLogin, &QAction::triggered, this, &frmMain::loginRequested);
    connect(MenuExit, &QAction::triggered, this, &QWidget::close);
    connect(MenuSet, &QAction::triggered, this, &frmMain::settingsRequested);
    connect(MenuTop, &QAction::triggered, this, &frmMain::onMenuTop);
    connect(MenuHistory, &QAction::triggered, this, &frmMain::openHistory);
    connect(MenuSchedule, &QAction::triggered, this, [this] { scheduled->openDialog(this); });
    connect(MenuResult, &QAction::triggered, this, [this](bool checked) {
        if (checked)
            emit statisticsRequested();
    });
    connect(MenuAbout, &QAction::triggered, this, [this] { (new FrmAbout(this))->show(); });
    connect(MenuUseHelp, &QAction::triggered, this, [this] { OpenPublisherPage(this, PublisherLinks::help()); });
    connect(MenuUpdate, &QAction::triggered, this, &frmMain::onMenuUpdate);
}

void frmMain::initialize()
{
    setWindowTitle(QStringLiteral("Vantrel") + AppVersion);
    ranking->resetRegions();
    MenuTop->setChecked(false);
    MenuResult->setChecked(false);
    // Done before the first navigate() below, so the setting is already in place when the
    // publisher's pages load.
    for (BrowserPane *pane : browserPanes())
        pane->setSilent(true);
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    account->addRootNode();

    // The publisher's pages; none when the publisher site is switched off.
    if (!AppEndpoints().PublisherSite.isEmpty()) {
        console->WebBrowser7->navigate(PublisherLinks::advertisement());
        publisherTab->pane->navigate(PublisherLinks::productHome());
        // The waits space out the page loads instead of starting them all at once.
        WaitPumping(200);
        adjust->WebBrowser2->navigate(PublisherLinks::page(QStringLiteral("/default.asp")));
        WaitPumping(200);
        adjust->WebBrowser1->navigate(PublisherLinks::page(QStringLiteral("/tool/")));
        WaitPumping(200);
        adjust->WebBrowser6->navigate(PublisherLinks::page(QStringLiteral("/wish")));
    }
}

// The one list behind pane(), initialize() and busyForSchedule(): a pane missing here is missed by
// all three. It reads the panel pointers, so it can be called only once the constructor has made
// them.
QList<BrowserPane *> frmMain::browserPanes() const
{
    return {adjust->WebBrowser1, adjust->WebBrowser2, WebBrowser3,         publisherTab->pane,
            planTab->pane,       adjust->WebBrowser6, console->WebBrowser7, reportTab->pane};
}

// Each entry also brings the console tab to the front, so a call changes what the user is looking
// at.
void frmMain::LogOutput(const QString &text)
{
    showRightTab(RightTab::Console);
    QString added = NextLogEntry(m_logText.isEmpty(), text, QTime::currentTime());
    // Stored before the line ends are rewritten below: m_logText keeps CR LF, while the box
    // receives plain LF.
    m_logText += added;

    // The box shows the same text; only the new part is appended, so a long log stays cheap.
    QPlainTextEdit *box = console->Text3;
    // A cursor of its own on the document, so appending does not depend on where the user has put
    // the box's cursor.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    added.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(added);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

// The height is in twips. While the window is minimised or a layout is under way the new value is
// only stored, and the next layout applies it.
void frmMain::setBannerHeight(int twips)
{
    m_layout.ProgressBar1.height = twips;
    LayoutMainWindow();
}

// Runs on each Timer5 tick, at most ten times, and repeats the same steps: reload the settings,
// hide the splash, compare versions.
void frmMain::onStartupTick()
{
    LoadSettings();
    ranking->applySettings(AppSettings());

    Startup().SplashActive = false;
    // The pointer is null when no splash was given or it has been deleted; hiding it again on
    // later ticks has no effect.
    if (m_splash)
        m_splash->hide();

    if (IsNewerVersionAvailable(AppVersion, Startup().LatestVersion)) {
        // Stopped before the message box opens, because timers keep firing while a box waits for
        // its answer and a further tick would open a second one.
        Timer5->stop();
        Dialogs::message(this, QStringLiteral("检测到新版本,请升级!"), QMessageBox::Question, QMessageBox::Ok,
                         QStringLiteral("软件升级"));
        const QString download = PublisherLinks::download();
        if (!download.isEmpty())
            Dialogs::openUrl(QUrl(download));
        endWithoutSaving();
        return;
    }

    // Counts first, then compares, so the tenth tick is the last: about 8 seconds after the start
    // at an unscaled 800 ms.
    if (++StartupTickCount >= 10)
        Timer5->stop();
}

void frmMain::endWithoutSaving()
{
    // Set before close(), which delivers closeEvent() at once, and that is where the flag is read.
    m_endingWithoutSaving = true;
    close();
}

// The early returns deal with a switched-off publisher site, a version that could not be read and
// a version equal to this one. Past them a different version is known, and the user is asked.
void frmMain::onMenuUpdate()
{
    if (AppEndpoints().PublisherSite.isEmpty()) {
        Dialogs::message(this, NoPublisherUpdateText(), QMessageBox::Information, QMessageBox::Ok,
                         QStringLiteral("软件升级"));
        return;
    }
    const std::optional<QString> &latest = Startup().LatestVersion;
    if (!latest) {
        Dialogs::message(this, QStringLiteral("无法读取最新版本信息，请稍后再试。"), QMessageBox::Warning,
                         QMessageBox::Ok, QStringLiteral("软件升级"));
        return;
    }
    if (*latest == AppVersion) {
        Dialogs::message(this, QStringLiteral("您使用的已经是最新版本!"));
        return;
    }
    const auto answer = Dialogs::message(this, QStringLiteral("检测到新版本,是否现在升级?"), QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No, QStringLiteral("软件升级"));
    const QString download = PublisherLinks::download();
    if (answer == QMessageBox::Yes && !download.isEmpty())
        Dialogs::openUrl(QUrl(download));
}

void frmMain::onMenuTop()
{
    // Into or out of the topmost band where the window stands and at its size.
    // Through the native window: changing the widget's flags would make a new
    // native window on every toggle, which flickers.
    const bool top = MenuTop->isChecked();
    // There is no native window until the widget is first created on screen; before that the
    // widget flag is set, and it takes effect on creation.
    if (QWindow *native = windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, top);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, top);
}

void frmMain::onMenuNewSoft()
{
    // A second process of the same program with the same settings file; one
    // more try when the first start fails.
    const QStringList arguments{QStringLiteral("--config"), AppPaths::settingsFile()};
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
            return;
        WaitPumping(1500);
    }
    Dialogs::message(this, QStringLiteral("无法再打开一个程序。"), QMessageBox::Warning);
}

void frmMain::maximize()
{
    // Without a window manager nothing honours the maximised state: fill the
    // screen's work area ourselves, which a window manager then maximises.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
}

void frmMain::onSSTab1DoubleClick()
{
    // The state is kept, not read back from the width: pixels and twips agree
    // exactly only at 96 dpi.
    m_leftOnly = !m_leftOnly;
    if (m_leftOnly) {
        // Leaves the maximised state first, since the narrow width is meant for a normal window.
        showNormal();
        // The target is an outer width but resize() takes the inner one. With a tab set of 6000
        // twips, 6240 twips are 416 pixels at 96 dpi; a frame adding 2 pixels leaves 414 to ask
        // for.
        const int frameExtra = frameGeometry().width() - width();
        resize(twipsToPixels(m_layout.SSTab1.width + 240) - frameExtra, height());
    } else {
        maximize();
    }
}

void frmMain::onSSTab2DoubleClick()
{
    // Flips between shown and hidden: with a width of 6000, left goes from 60 to -6000, which puts
    // the whole tab set outside the window, and on the next double click back to 60.
    m_layout.SSTab1.left = m_layout.SSTab1.left > 0 ? -m_layout.SSTab1.width : 60;
    maximize();
    // Called explicitly because a window that is already maximised keeps its size and gets no
    // resize event.
    LayoutMainWindow();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutMainWindow();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring a minimised window may bring no resize event, and layouts are skipped while it is
    // minimised, so the state change has to run one.
    if (event->type() == QEvent::WindowStateChange)
        LayoutMainWindow();
}

// Gives the outer size to the layout rule, applies the result, then corrects the window's size if
// the rule asks for it. m_inLayout turns away calls that arrive while controls are being moved.
void frmMain::LayoutMainWindow()
{
    if (isMinimized() || m_inLayout)
        return;
    m_inLayout = true;

    // The rule works on the window's outer size; the floor never exceeds what the screen can hold.
    const QRect frame = frameGeometry();
    int minHeight = MainLayout::MinWindowHeight;
    // On a work area 600 pixels high, 9000 twips at 96 dpi, a larger minimum is cut to 9000;
    // otherwise the window would be pushed beyond the screen.
    if (const QScreen *s = screen())
        minHeight = qMin(minHeight, pixelsToTwips(s->availableGeometry().height()));
    // The leading :: picks the free function of the same name, which fills m_layout; without it
    // the member would be meant.
    const WindowResize resize = ::LayoutMainWindow(m_layout, pixelsToTwips(frame.width()),
                                                   pixelsToTwips(frame.height()), minHeight);
    applyLayout();
    // Cleared before the resize below, whose event calls this method again; with the flag still
    // set that second pass would return at once and leave the controls at the old size.
    m_inLayout = false;

    // A maximised window keeps its size; elsewhere the corrected size raises
    // a new resize, which runs the rule again.
    if (resize.any() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize extra = frame.size() - size();
        // Zero means that this dimension needs no correction. A corrected width of 9000 twips is
        // 600 outer pixels at 96 dpi, so with a frame of 2 pixels the inner width becomes 598.
        const int w = resize.width ? twipsToPixels(resize.width) - extra.width() : width();
        const int h = resize.height ? twipsToPixels(resize.height) - extra.height() : height();
        // Written with this-> because the local variable resize hides the member function.
        this->resize(w, h);
    }
}

// Computes no layout of its own, only passes on what m_layout holds, so the rule or a direct
// change to m_layout must come first.
void frmMain::applyLayout()
{
    const MainLayout &l = m_layout;
    setTwips(ProgressBar1, l.ProgressBar1);
    setTwips(SSTab1, l.SSTab1);
    setTwips(SSTab2, l.SSTab2);
    account->applyLayout(l);
    ranking->applyLayout(l);
    adjust->applyLayout();
    // The inner width shared by the three browsing tabs, in twips: a tab set 9150 wide gives them
    // 9000.
    const int K = l.SSTab2.width - 150;
    planTab->applyLayout(K, l.WebBrowser5.height, l.Combo6.width);
    reportTab->applyLayout(K, l.brwWebBrowser.height, l.cboAddress.width);
    publisherTab->applyLayout(K, l.WebBrowser4.height, l.Combo7.width);
    console->applyLayout(l.Text3.width, l.WebBrowser7.height);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_endingWithoutSaving) {
        // The ranking panel's options as they stand become the saved options,
        // written in one replacement of the file.
        const QString file = AppPaths::settingsFile();
        Settings options;
        ranking->storeOptions(options);
        // Stands as the reason shown if save() fails without supplying one of its own.
        QString error = QStringLiteral("无法读取原文件");
        if (!options.save(file, Settings::RankingOptions, &error))
            Dialogs::message(this, QStringLiteral("选项未能保存到设置文件：") + file + QStringLiteral("\n") + error,
                             QMessageBox::Warning);
    }
    // Accepted even after a failed save, so a settings file that cannot be written does not keep
    // the program open.
    event->accept();
    // Closing the main window ends the program, every other window with it.
    emit programEnding();
}
