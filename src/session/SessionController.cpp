#include "SessionController.h"

#include "Session.h"
#include "frmLogin.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"
#include "shell/AdjustTab.h"
#include "shell/AppVersion.h"
#include "shell/ConsoleTab.h"
#include "shell/Endpoints.h"
#include "shell/MainLayout.h"
#include "shell/Settings.h"
#include "shell/frmMain.h"
#include "tools/BrowsingTab.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

SessionController::SessionController(frmMain *main)
    : QObject(main)
    , Timer3(new QTimer(main))
    , Timer4(new QTimer(main))
    , m_main(main)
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
    m_main->LogOutput(check.message);
    Timer3->stop();
    m_main->setBannerHeight(MainLayout::BannerHeight);
    return 0;
}

void SessionController::KeepAliveTick()
{
    if (m_inTick)
        return;
    m_inTick = true;
    QPointer<SessionController> self(this);
    BrowserPane *pane = m_main->WebBrowser3;

    pane->navigate(AppEndpoints().ConsoleSite + QStringLiteral("/fc-mc/spread/tool.do"));
    Timer3->stop();
    WaitPumping(10000);
    if (!self)
        return;
    AppSession().CurrentUserId = UserIdFromAddress(pane->currentAddress()).value_or(QString());
    VerifyLogin();
    WaitPumping(10000);
    if (!self)
        return;
    const BrowserElement link = pane->element(QStringLiteral("A"), QStringLiteral("MainNavToolLink"));
    if (!link.isNull())
        pane->click(link);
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
    m_login = new frmLogin(m_main);
    m_login->show();
}

void SessionController::collapseBanner()
{
    m_main->setBannerHeight(MainLayout::CollapsedBannerHeight);
    if (AppSettings().AutoLoadPlan == 1)
        Timer4->start();
}

void SessionController::enterSignedInState()
{
    const Session &session = AppSession();
    m_main->console->Text6_0->setText(session.AccountName);
    m_main->setWindowTitle(session.AccountName + QStringLiteral("-Vantrel") + AppVersion);

    const QString console = AppEndpoints().ConsoleSite;
    m_main->planTab->pane->navigate(console + QStringLiteral("/plan/planListAction.do?userid=") + session.LoginUserId);
    m_main->adjust->WebBrowser2->navigate(console + QStringLiteral("/material/wordSearchAction.do"));
    m_main->adjust->WebBrowser1->navigate(console + QStringLiteral("/fc-mc/spread/AdPreview.do"));
    m_main->adjust->WebBrowser6->navigate(console + QStringLiteral("/fc-mc/spread/AdPreview.do"));
    m_main->reportTab->pane->navigate(console + QStringLiteral("/report/defaultReportAction.do"));
    Timer3->start();
}
