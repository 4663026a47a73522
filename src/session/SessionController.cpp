#include "SessionController.h"

#include "frmLogin.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "shell/MainHost.h"
#include "shell/MainLayout.h"

#include <QPointer>
#include <QTimer>

SessionController::SessionController(MainHost &host, QObject *parent)
    : QObject(parent)
    , Timer3(new QTimer(this))
    , Timer4(new QTimer(this))
    , m_host(host)
{
    setObjectName(QStringLiteral("SessionController"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(ScaledMs(60000));
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(ScaledMs(800));
    Timer4->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &SessionController::KeepAliveTick);
    connect(Timer4, &QTimer::timeout, this, &SessionController::planLoadRequested);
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
    m_inTick = true;
    QPointer<SessionController> self(this);
    QPointer<BrowserPane> keepAlive(pane);

    keepAlive->navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
    Timer3->stop();
    WaitPumping(10000);
    if (!self)
        return;
    AppSession().CurrentUserId =
        keepAlive ? UserIdFromAddress(keepAlive->currentAddress()).value_or(QString()) : QString();
    VerifyLogin();
    WaitPumping(10000);
    if (!self)
        return;
    if (keepAlive) {
        const BrowserElement link = keepAlive->element(QStringLiteral("A"), QStringLiteral("MainNavToolLink"));
        if (!self)
            return;
        if (!link.isNull() && keepAlive)
            keepAlive->click(link);
    }
    if (!self)
        return;
    Timer3->start();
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
