#pragma once

#include "shell/MainHost.h"
#include "shell/MainLayout.h"

#include <QMainWindow>
#include <QPointer>

class AccountPanel;
class AdjustTab;
class BrowserPane;
class BrowsingTab;
class ConsoleTab;
class KeywordLookup;
class ProgressBar;
class QAction;
class QMenu;
class QStatusBar;
class QTimer;
class RankingPanel;
class RankingRun;
class SessionController;
class SSTab;
class ScheduledChecks;
class frmHistory;
class frmSet;
class ToolsPanel;
class lvButtons_H;

// The main window: a frame that builds the panels of each subsystem, lays
// them out, carries the menus, the output log and the start-up timer. The
// panels reach it only through MainHost.
class frmMain : public QMainWindow, public MainHost
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *splash = nullptr);
    ~frmMain() override;

    // The start-up sequence after the window is made: title, region boxes,
    // tab sets, the account tree's root and the publisher's pages.
    void initialize();

    // MainHost
    void LogOutput(const QString &text) override;
    int VerifyLogin() override;
    void setBannerHeight(int twips) override;
    void showLeftTab(LeftTab tab) override;
    void showRightTab(RightTab tab) override;
    BrowserPane *pane(const QString &name) const override;
    QWidget *mainWindow() const override { return const_cast<frmMain *>(this); }
    void setMainWindowEnabled(bool enabled) override;
    void showSignedIn(const QString &accountName) override;
    void showCompetitors(qint64 runId) override;

    // The output box's text as the log holds it (CR LF line ends).
    QString logText() const { return m_logText; }

    // Fits every control to the window's size.
    void LayoutMainWindow();
    MainLayout &layout() { return m_layout; }

    // Shows the window maximised (filling the screen where no window manager does it).
    void maximize();

    // Every browser pane of the window, WebBrowser1 to WebBrowser7 and brwWebBrowser.
    QList<BrowserPane *> browserPanes() const;

    // Menu items
    QAction *MenuNewSoft, *MenuLogin, *MenuExit, *MenuSet, *MenuTop, *MenuResult, *MenuHistory, *MenuSchedule;
    QAction *MenuAbout, *MenuUseHelp, *MenuUpdate;

    ProgressBar *ProgressBar1;   // the banner strip
    lvButtons_H *lvButtons_H1;   // the banner's login button
    SSTab *SSTab1;
    SSTab *SSTab2;
    QStatusBar *StatusBar1;
    BrowserPane *WebBrowser3;    // off screen, used only by the session keep-alive
    QTimer *Timer5;              // start-up ticks
    int StartupTickCount = 0;

    AccountPanel *account;
    RankingPanel *ranking;
    ToolsPanel *tools;
    AdjustTab *adjust;
    BrowsingTab *planTab;        // "推广计划": WebBrowser5
    BrowsingTab *reportTab;      // "查看报告": brwWebBrowser
    BrowsingTab *publisherTab;   // "官方网站": WebBrowser4
    ConsoleTab *console;
    SessionController *session;
    RankingRun *run;
    KeywordLookup *lookup;       // price and live previews of a double-clicked keyword
    ScheduledChecks *scheduled;  // the schedule of section "定时" and where alerts go

    // The settings dialog: opened by "设置" and a right click on a favourite
    // label; null while it is closed.
    void openSettings();
    frmSet *settingsWindow() const;

    // "排名历史" (menu 窗口, or the statistics window): shown over the main
    // window with the history as it stands now.
    void openHistory();
    frmHistory *historyWindow() const;

    // A batch run, a look-up or a load is going: a scheduled run waits.
    bool busyForSchedule() const;

signals:
    // Hooks the later subsystems connect to.
    void loginRequested();
    void settingsRequested();
    void statisticsRequested();
    // The window closed, or a newer version must be installed: the program ends.
    void programEnding();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void wireLookupAndSettings();
    void onStartupTick();
    void onMenuNewSoft();
    void onMenuTop();
    void onMenuUpdate();
    void onSSTab1DoubleClick();
    void onSSTab2DoubleClick();
    void applyLayout();
    void endWithoutSaving();

    MainLayout m_layout;
    QString m_logText;
    QPointer<QWidget> m_splash;
    bool m_inLayout = false;
    bool m_endingWithoutSaving = false;
    bool m_leftOnly = false; // SSTab1's double click narrowed the window to the left tab set
    QPointer<frmSet> m_settings;
    QPointer<frmHistory> m_history;
};
