#pragma once

#include "common/Lease.h"

#include <QObject>
#include <QPointer>

class BrowserPane;
class MainHost;
class QTimer;
class frmLogin;

// The main window's side of the console session: the session check that
// every account-bound command calls first, the keep-alive that visits a
// console page once a minute, and the one login window.
class SessionController : public QObject
{
    Q_OBJECT

public:
    SessionController(MainHost &host, QObject *parent = nullptr);

    // The login page's address: LoginSite + "/".
    static QString loginPage();

    // 1 when the session is valid; otherwise 0 after telling the user, stopping
    // the keep-alive and bringing the banner with its login button back.
    int VerifyLogin();

    // One keep-alive cycle (Timer3's tick). It holds WebBrowser3 while it runs.
    // The cycle returns at once and goes on from timers: its two waits are
    // steps of its own, not waits that whatever starts meanwhile would nest in.
    void KeepAliveTick();
    // A keep-alive cycle is under way (between its navigation and its end).
    bool keepAliveRunning() const { return m_inTick; }

    // Shows the login window, or brings the open one forward. Whatever arrives
    // while the window is being made (a second click, a timer tick) finds it.
    void openLoginWindow();
    frmLogin *loginWindow() const;

    // The main window's part of a successful login, in two steps around the
    // login window hiding itself: the banner and the plan timer first, then
    // the account box, caption, console pages and the keep-alive. A keep-alive
    // cycle begun before the login ends without touching the session.
    void collapseBanner();
    void enterSignedInState();

    QTimer *Timer3; // keep-alive, 60 s
    QTimer *Timer4; // one-shot plan load after login, 800 ms

signals:
    // A login has succeeded (the session globals hold the new account):
    // whatever still works for the session before it should end.
    void loggedIn();
    // Timer4's tick: load the account's plan list.
    void planLoadRequested();

private:
    void keepAliveStepDue();
    void keepAliveCheck();
    void keepAliveFinish();
    void endKeepAliveCycle();

    MainHost &m_host;
    QPointer<frmLogin> m_login;
    QTimer *m_keepAliveStep;      // the cycle's two 10 s waits
    QPointer<BrowserPane> m_keepAlivePane;
    Lease m_keepAliveLease;
    bool m_inTick = false;
    bool m_keepAliveCheckDue = false; // the first wait is running, the check follows it
};
