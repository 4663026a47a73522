#include "SessionController.h"

#include "frmLogin.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/TimeScale.h"
#include "shell/MainHost.h"
#include "shell/MainLayout.h"

#include <QPointer>
#include <QTimer>

SessionController::SessionController(MainHost &host, QObject *parent)
    : QObject(parent)
    , Timer3(new QTimer(this))
    , Timer4(new QTimer(this))
    , m_host(host)
    , m_keepAliveStep(new QTimer(this))
{
    setObjectName(QStringLiteral("SessionController"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(ScaledMs(60000));
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(ScaledMs(800));
    Timer4->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &SessionController::KeepAliveTick);
    connect(Timer4, &QTimer::timeout, this, &SessionController::planLoadRequested);
    m_keepAliveStep->setInterval(ScaledMs(10000));
    m_keepAliveStep->setSingleShot(true);
    connect(m_keepAliveStep, &QTimer::timeout, this, &SessionController::keepAliveStepDue);
}

QString SessionController::loginPage()
{
    return AppEndpoints().LoginSite + QStringLiteral("/");
}

int SessionController::VerifyLogin()
{
    const SessionCheck check = CheckSession(AppSession());
    if (check.valid)
        return 1;
    m_host.LogOutput(check.message);
    Timer3->stop();
    m_host.setBannerHeight(MainLayout::BannerHeight);
    return 0;
}

void SessionController::KeepAliveTick()
{
    BrowserPane *pane = m_host.pane(QStringLiteral("WebBrowser3"));
    if (m_inTick || !pane)
        return;
    Lease lease = Lease::take({pane->holdable()}, QStringLiteral("保持登录"));
    if (!lease.isValid())
        return;
    m_keepAliveLease = std::move(lease);
    m_keepAlivePane = pane;
    m_inTick = true;

    pane->navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
    Timer3->stop();
    // The waits are timer steps rather than pumped waits: a ranking run or a
    // loader started meanwhile would otherwise hold the cycle inside its own
    // wait for its whole length, with the keep-alive stopped.
    m_keepAliveCheckDue = true;
    m_keepAliveStep->start();
}

void SessionController::keepAliveStepDue()
{
    if (!m_inTick)
        return;
    if (m_keepAliveCheckDue) {
        m_keepAliveCheckDue = false;
        keepAliveCheck();
        if (m_inTick)
            m_keepAliveStep->start();
        return;
    }
    keepAliveFinish();
}

void SessionController::keepAliveCheck()
{
    AppSession().CurrentUserId =
        m_keepAlivePane ? UserIdFromAddress(m_keepAlivePane->currentAddress()).value_or(QString()) : QString();
    VerifyLogin();
}

void SessionController::keepAliveFinish()
{
    const QPointer<BrowserPane> pane = m_keepAlivePane;
    endKeepAliveCycle();
    Timer3->start();
    // The link is found and clicked through page scripts, whose answers are
    // waited for with events running: the cycle is over before them, so
    // whatever starts in those waits finds the keep-alive in its rhythm.
    if (!pane)
        return;
    const BrowserElement link = pane->element(QStringLiteral("A"), QStringLiteral("MainNavToolLink"));
    if (pane && !link.isNull())
        pane->click(link);
}

void SessionController::endKeepAliveCycle()
{
    m_keepAliveStep->stop();
    m_keepAliveLease.release();
    m_keepAlivePane.clear();
    m_inTick = false;
}

void SessionController::openLoginWindow()
{
    if (m_login) {
        m_login->show();
        m_login->raise();
        m_login->activateWindow();
        return;
    }
    // Known before the window loads its page: the load lets events run.
    m_login = new frmLogin(m_host, this, m_host.mainWindow());
    m_login->show();
    m_login->Open();
}

frmLogin *SessionController::loginWindow() const
{
    return m_login;
}

void SessionController::collapseBanner()
{
    // What a cycle begun before this login has read or is loading belongs to
    // the session before it: the new login wins. enterSignedInState starts
    // the keep-alive afresh.
    if (m_inTick)
        endKeepAliveCycle();
    emit loggedIn();
    m_host.setBannerHeight(MainLayout::CollapsedBannerHeight);
    if (AppSettings().AutoLoadPlan == 1)
        Timer4->start();
}

void SessionController::enterSignedInState()
{
    const Session &session = AppSession();
    m_host.showSignedIn(session.AccountName);

    // Panes a long operation holds are left to it.
    const QString console = AppEndpoints().ConsoleSite;
    const struct {
        const char *pane;
        QString address;
    } pages[] = {
        {"WebBrowser5", console + QStringLiteral("/plan/planListAction.do?userid=") + session.LoginUserId},
        {"WebBrowser2", console + QStringLiteral("/material/wordSearchAction.do")},
        {"WebBrowser1", console + QStringLiteral("/fc-mc/spread/AdPreview.do")},
        {"WebBrowser6", console + QStringLiteral("/fc-mc/spread/AdPreview.do")},
        {"brwWebBrowser", console + QStringLiteral("/report/defaultReportAction.do")},
    };
    for (const auto &page : pages) {
        BrowserPane *pane = m_host.pane(QLatin1String(page.pane));
        if (pane && !pane->holdable()->isHeld())
            pane->navigate(page.address);
    }
    Timer3->start();
}
