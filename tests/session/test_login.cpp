#include "SimServer.h"
#include "app/frmMain.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/PageScripts.h"
#include "common/Endpoints.h"
#include "common/Gb18030.h"
#include "common/IniFile.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "session/frmLogin.h"
#include "session/SessionController.h"
#include "shell/AdjustTab.h"
#include "shell/ConsoleTab.h"
#include "shell/Dialogs.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"
#include "tools/BrowsingTab.h"
#include "widgets/lvButtons_H.h"
#include "widgets/ProgressBar.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kCode = QStringLiteral("AB12");

// The login window and the session check against the simulator's login page.
// One browser profile serves the whole process, so every test starts by
// ending the simulator's sessions.
class LoginTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        useSuiteSettings();
        writeSettings(QStringLiteral("[选项]\r\nAutoLoadPlan=1\r\n"));
        AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
        LoadSettings();
        s_sim->expireSessions();
        s_sim->setAnswerAsOtherAccount(false);
        s_sim->setFixedCaptcha(kCode);
        m_main = TestSupport::MainWindowWithoutStartup();
        m_main->maximize();
    }

    void TearDown() override
    {
        m_main.reset();
        SimSuite::TearDown();
    }

    static void writeSettings(const QString &text)
    {
        TestSupport::writeFile(AppPaths::settingsFile(),
                               Gb18030::encode(text) + s_sim->endpointsIni().toLatin1());
    }

    frmLogin *openLogin()
    {
        m_main->session->openLoginWindow();
        frmLogin *login = m_main->session->loginWindow();
        EXPECT_NE(login, nullptr);
        return login;
    }

    // Waits until the login page is there and its picture has been copied.
    bool pageReady(frmLogin *login)
    {
        return WaitUntil([login] { return !login->Image5->pixmap().isNull(); }, QDeadlineTimer(20000));
    }

    void type(frmLogin *login, const QString &user, const QString &password, const QString &code)
    {
        login->Text1->setText(user);
        login->Text2->setText(password);
        login->Text3->setText(code);
    }

    bool signIn()
    {
        QPointer<frmLogin> login = openLogin();
        if (!pageReady(login))
            return false;
        type(login, QStringLiteral("demo"), QStringLiteral("demo123"), kCode);
        login->SubmitLogin();
        return WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(20000)) && AppSession().isValid();
    }

    // One whole keep-alive cycle: its page, its check and its link.
    bool keepAliveCycle()
    {
        m_main->session->KeepAliveTick();
        return WaitUntil([this] { return !m_main->session->keepAliveRunning(); }, QDeadlineTimer(20000));
    }

    std::unique_ptr<frmMain> m_main;
};


TEST_F(LoginTest, WrongPictureCodeOnceThenSuccess)
{
    QSignalSpy planLoads(m_main->session, &SessionController::planLoadRequested);
    QPointer<frmLogin> login = openLogin();
    EXPECT_EQ(login->Label2->text(), QStringLiteral("帐号登录-VantrelV1.3"));
    ASSERT_TRUE(pageReady(login));

    type(login, QStringLiteral("  demo "), QStringLiteral("demo123"), QStringLiteral("ZZ99"));
    EXPECT_EQ(login->Text2->displayText(), QStringLiteral("*******"));
    // A restored window is maximised again once signed in.
    m_main->showNormal();
    login->SubmitLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_main->logText().contains(QStringLiteral("验证码错误")); }, QDeadlineTimer(20000)));
    // The attempt starts over: a fresh page and picture, the typed boxes kept.
    ASSERT_TRUE(WaitUntil([&] { return login->Label6->text().isEmpty() && !login->Image5->pixmap().isNull(); }, QDeadlineTimer(20000)));
    EXPECT_EQ(login->Text1->text(), QStringLiteral("  demo "));

    login->Text3->setText(kCode);
    login->SubmitLogin();
    ASSERT_TRUE(WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(20000)));

    const Session &session = AppSession();
    EXPECT_EQ(session.AccountName, QStringLiteral("demo"));
    EXPECT_EQ(session.CurrentUserId, QStringLiteral("81234567"));
    EXPECT_EQ(session.LoginUserId, QStringLiteral("81234567"));
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("demo-VantrelV1.3"));
    EXPECT_EQ(m_main->ProgressBar1->height(), twipsToPixels(30));
    EXPECT_EQ(m_main->console->Text6_0->text(), QStringLiteral("demo"));
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("帐号 demo 登录成功!")));
    EXPECT_TRUE(m_main->session->Timer3->isActive());
    EXPECT_TRUE(WaitUntil([&] { return planLoads.count() == 1; }, QDeadlineTimer(20000)));
    EXPECT_TRUE(WaitUntil([&] { return m_main->isMaximized(); }, QDeadlineTimer(20000)));
    // The name is remembered for the next login, the password nowhere.
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("LastUser"), AppPaths::settingsFile()),
              QStringLiteral("demo"));

    const QString console = AppEndpoints().ConsoleSite;
    const struct {
        BrowserPane *pane;
        QString address;
    } panes[] = {
        {m_main->planTab->pane, console + "/plan/planListAction.do?userid=81234567"},
        {m_main->adjust->WebBrowser2, console + "/material/wordSearchAction.do"},
        {m_main->adjust->WebBrowser1, console + "/fc-mc/spread/AdPreview.do"},
        {m_main->adjust->WebBrowser6, console + "/fc-mc/spread/AdPreview.do"},
        {m_main->reportTab->pane, console + "/report/defaultReportAction.do"},
    };
    for (const auto &p : panes)
        EXPECT_TRUE(WaitUntil([&] { return p.pane->currentAddress() == p.address; }, QDeadlineTimer(20000))) << p.address.toStdString();
}

TEST_F(LoginTest, ValidationMessages)
{
    const struct {
        const char *user, *password, *code;
        QString message;
    } cases[] = {
        {"   ", "demo123", "AB12", QStringLiteral("各项信息需填写完整!")},
        {"demo", "  ", "AB12", QStringLiteral("各项信息需填写完整!")},
        {"demo", "demo123", "", QStringLiteral("各项信息需填写完整!")},
        {"demo", "demo123", "AB1 ", QStringLiteral("验证码为4位")},
        {"demo", "demo123", " AB", QStringLiteral("验证码为4位")},
    };
    QPointer<frmLogin> login = openLogin();
    ASSERT_TRUE(pageReady(login));
    for (const auto &c : cases) {
        type(login, QString::fromUtf8(c.user), QString::fromUtf8(c.password), QString::fromUtf8(c.code));
        QString seen;
        QTimer::singleShot(0, login, [&] { seen = login->Label9->text(); });
        login->SubmitLogin();
        EXPECT_EQ(seen, c.message) << c.user << "/" << c.code;
        EXPECT_TRUE(login->Label9->text().isEmpty());
        EXPECT_NE(login->Label6->text(), QStringLiteral("登录中,请稍等…"));
    }
    // Four characters with a blank inside go out as typed; the page judges them.
    type(login, QStringLiteral("demo"), QStringLiteral("demo123"), QStringLiteral("A B1"));
    login->SubmitLogin();
    EXPECT_TRUE(WaitUntil([&] { return m_main->logText().contains(QStringLiteral("验证码错误")); }, QDeadlineTimer(20000)));
    EXPECT_EQ(login->Text3->maxLength(), 4);
}

TEST_F(LoginTest, UnknownErrorTextIsShownWithoutAReset)
{
    QPointer<frmLogin> login = openLogin();
    ASSERT_TRUE(pageReady(login));
    type(login, QStringLiteral("locked"), QStringLiteral("locked123"), kCode);
    login->SubmitLogin();
    ASSERT_TRUE(WaitUntil([&] { return login->Label6->text() == QStringLiteral("帐号已被冻结"); }, QDeadlineTimer(20000)));
    // Several watch ticks later it still stands, and nothing went to the log.
    WaitPumping(1000);
    EXPECT_EQ(login->Label6->text(), QStringLiteral("帐号已被冻结"));
    EXPECT_FALSE(m_main->logText().contains(QStringLiteral("帐号已被冻结")));
    EXPECT_FALSE(AppSession().isValid());
}

TEST_F(LoginTest, PageWithoutTheFormSendsNothing)
{
    QPointer<frmLogin> login = openLogin();
    ASSERT_TRUE(pageReady(login));
    login->Timer1->stop();
    login->WebBrowser1->navigate(s_sim->baseUrl() + QStringLiteral("/test/echo"));
    ASSERT_TRUE(login->WebBrowser1->waitUntilLoaded(10000));
    type(login, QStringLiteral("demo"), QStringLiteral("demo123"), kCode);
    login->SubmitLogin();
    EXPECT_EQ(login->Label6->text(), frmLogin::pageNotReadyText());
    EXPECT_TRUE(login->Timer1->isActive());
    EXPECT_FALSE(AppSession().isValid());
}

// Each way the login page can fail to come: the window stays usable, a
// submit sends nothing and says why, what was typed stays in the boxes, and
// once the page is back the same window signs in.
TEST_F(LoginTest, LoginPageFaultsSendNothingAndKeepWhatWasTyped)
{
    const QString site = AppEndpoints().LoginSite;
    const struct {
        const char *name;
        QString loginSite;
    } cases[] = {
        {"Refused", QStringLiteral("http://127.0.0.1:9")},
        {"NeverEnds", s_sim->baseUrl() + QStringLiteral("/test/hang")},
        {"Dropped", s_sim->baseUrl() + QStringLiteral("/test/drop")},
        {"NotFound", s_sim->baseUrl() + QStringLiteral("/nowhere")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppEndpoints().LoginSite = c.loginSite;
        const int submits = s_sim->loginSubmits();
        QPointer<frmLogin> login = openLogin();
        ASSERT_TRUE(login);
        WaitPumping(1000);
        type(login, QStringLiteral("demo"), QStringLiteral("demo123"), kCode);
        login->SubmitLogin();
        EXPECT_EQ(login->Label6->text(), frmLogin::pageNotReadyText());
        EXPECT_EQ(s_sim->loginSubmits(), submits);
        EXPECT_FALSE(AppSession().isValid());
        EXPECT_EQ(login->Text1->text(), QStringLiteral("demo"));
        EXPECT_EQ(login->Text3->text(), kCode);

        // The page is back: a new picture, and the same typing signs in.
        AppEndpoints().LoginSite = site;
        login->ReloadLoginPage();
        ASSERT_TRUE(pageReady(login));
        login->SubmitLogin();
        ASSERT_TRUE(WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(20000)));
        EXPECT_TRUE(AppSession().isValid());
        AppSession() = Session();
        s_sim->expireSessions();
    }
}

TEST_F(LoginTest, SignedInProfileCompletesAtTheNextTickWithTheRememberedName)
{
    ASSERT_TRUE(signIn());
    AppSession() = Session();
    // The browser session still holds: the login page forwards to the console,
    // and the box holds the name of the last login.
    QPointer<frmLogin> login = openLogin();
    EXPECT_EQ(login->Text1->text(), QStringLiteral("demo"));
    ASSERT_TRUE(WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(20000)));
    EXPECT_EQ(AppSession().CurrentUserId, QStringLiteral("81234567"));
    EXPECT_EQ(AppSession().AccountName, QStringLiteral("demo"));
    EXPECT_EQ(m_main->windowTitle(), QStringLiteral("demo-VantrelV1.3"));
}

TEST_F(LoginTest, OnlySpacesAreTrimmed)
{
    // A tab or a full-width space is part of what the user typed.
    QPointer<frmLogin> login = openLogin();
    ASSERT_TRUE(pageReady(login));
    type(login, QStringLiteral(" demo "), QStringLiteral("demo123\t"), kCode);
    login->SubmitLogin();
    EXPECT_TRUE(WaitUntil([&] { return m_main->logText().contains(QStringLiteral("用户名或密码错误")); }, QDeadlineTimer(20000)));
    EXPECT_FALSE(AppSession().isValid());
    ASSERT_TRUE(WaitUntil([&] { return login->Label6->text().isEmpty() && !login->Image5->pixmap().isNull(); }, QDeadlineTimer(20000)));
    type(login, QStringLiteral("\u3000demo"), QStringLiteral("demo123"), kCode);
    login->SubmitLogin();
    ASSERT_TRUE(WaitUntil([&] { return m_main->logText().count(QStringLiteral("用户名或密码错误")) == 2; }, QDeadlineTimer(20000)));
    EXPECT_FALSE(AppSession().isValid());
}

TEST_F(LoginTest, OneLoginWindowAtATime)
{
    m_main->lvButtons_H1->Click();
    frmLogin *first = m_main->session->loginWindow();
    m_main->MenuLogin->trigger();
    EXPECT_EQ(m_main->session->loginWindow(), first);
    EXPECT_EQ(m_main->findChildren<frmLogin *>().size(), 1);
}

TEST_F(LoginTest, RequestsDuringTheWindowsConstructionFindTheSameWindow)
{
    // The window loads its page while events run: a second click, a menu
    // trigger and a tick that arrive meanwhile find the window being made.
    int requests = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, m_main.get(), [&] {
        if (++requests > 3)
            return ticks.stop();
        if (requests % 2)
            m_main->lvButtons_H1->Click();
        else
            m_main->MenuLogin->trigger();
    });
    ticks.start();
    m_main->session->openLoginWindow();
    ASSERT_TRUE(WaitUntil([&] { return requests > 3; }, QDeadlineTimer(20000)));
    EXPECT_EQ(m_main->findChildren<frmLogin *>().size(), 1);
}

TEST_F(LoginTest, EnterTwiceSendsTheFormOnce)
{
    QPointer<frmLogin> login = openLogin();
    ASSERT_TRUE(pageReady(login));
    type(login, QStringLiteral("demo"), QStringLiteral("demo123"), kCode);
    const int before = s_sim->loginSubmits();
    // The second Enter arrives while the first is filling in the page, a
    // click right after the first has sent it, while the page still answers.
    s_sim->setLoginDelay(1500);
    QTimer::singleShot(0, login, [login] { login->Command2->click(); });
    login->Command2->click();
    if (login)
        login->SubmitLogin();
    const bool closed = WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(20000));
    s_sim->setLoginDelay(0);
    ASSERT_TRUE(closed);
    EXPECT_EQ(s_sim->loginSubmits() - before, 1);
    EXPECT_TRUE(AppSession().isValid());
    EXPECT_FALSE(m_main->logText().contains(QStringLiteral("验证码错误")));
}

TEST_F(LoginTest, VerifyLoginRows)
{
    const struct {
        const char *current, *login;
        int result;
        QString message;
    } rows[] = {
        {"81234567", "81234567", 1, QString()},
        {"", "", 0, QStringLiteral("请先登录百度帐号")},
        {"", "81234567", 0, QStringLiteral("请先登录百度帐号")},
        {"87654321", "81234567", 0, QStringLiteral("请不要登录其他帐户,请重新登录")},
    };
    for (const auto &row : rows) {
        m_main->setBannerHeight(30);
        m_main->session->Timer3->start();
        const QString before = m_main->logText();
        AppSession().CurrentUserId = QString::fromLatin1(row.current);
        AppSession().LoginUserId = QString::fromLatin1(row.login);
        EXPECT_EQ(m_main->VerifyLogin(), row.result) << row.current;
        const QString added = m_main->logText().mid(before.size());
        if (row.result == 1) {
            EXPECT_TRUE(added.isEmpty());
            EXPECT_TRUE(m_main->session->Timer3->isActive());
            EXPECT_EQ(m_main->layout().ProgressBar1.height, 30);
        } else {
            EXPECT_TRUE(added.endsWith(row.message + QStringLiteral("\r\n"))) << row.current;
            EXPECT_FALSE(m_main->session->Timer3->isActive());
            EXPECT_EQ(m_main->layout().ProgressBar1.height, 705);
            EXPECT_EQ(m_main->layout().SSTab1.top, 735);
        }
    }
}

TEST_F(LoginTest, KeepAliveReportsALostSessionAndAnotherAccount)
{
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(keepAliveCycle());
    EXPECT_TRUE(AppSession().isValid());
    EXPECT_TRUE(m_main->session->Timer3->isActive());

    s_sim->setAnswerAsOtherAccount(true);
    ASSERT_TRUE(keepAliveCycle());
    EXPECT_EQ(AppSession().CurrentUserId, QStringLiteral("87654321"));
    EXPECT_TRUE(m_main->logText().endsWith(QStringLiteral("请不要登录其他帐户,请重新登录\r\n")));
    EXPECT_EQ(m_main->layout().ProgressBar1.height, 705);
    EXPECT_TRUE(m_main->session->Timer3->isActive());

    s_sim->setAnswerAsOtherAccount(false);
    s_sim->expireSessions();
    ASSERT_TRUE(keepAliveCycle());
    EXPECT_EQ(AppSession().CurrentUserId, QString());
    EXPECT_TRUE(m_main->logText().endsWith(QStringLiteral("请先登录百度帐号\r\n")));
    EXPECT_TRUE(m_main->session->Timer3->isActive());
}

// A new login completes while a keep-alive cycle waits for a page asked for
// before it (here one that answers for another account): the cycle ends
// without a word and the new session stands.
TEST_F(LoginTest, ALoginDuringAKeepAliveWaitWins)
{
    ASSERT_TRUE(signIn());
    s_sim->setAnswerAsOtherAccount(true);
    SessionController *session = m_main->session;
    const int logged = m_main->logText().size();
    session->KeepAliveTick();

    // The main window's part of the login, as the login window runs it.
    TestSupport::UseDemoSession();
    session->collapseBanner();
    session->enterSignedInState();
    EXPECT_TRUE(WaitUntil([&] { return m_main->WebBrowser3->currentAddress().contains(QLatin1String("userid=87654321")); }, QDeadlineTimer(20000)));
    s_sim->setAnswerAsOtherAccount(false);
    // Well past both of the cycle's waits.
    WaitPumping(25000);

    EXPECT_FALSE(session->keepAliveRunning());
    EXPECT_TRUE(AppSession().isValid());
    const QString added = m_main->logText().mid(logged);
    EXPECT_FALSE(added.contains(QStringLiteral("请不要登录其他帐户"))) << added.toStdString();
    EXPECT_FALSE(added.contains(QStringLiteral("请先登录百度帐号"))) << added.toStdString();
    EXPECT_EQ(m_main->layout().ProgressBar1.height, 30);
    EXPECT_TRUE(session->Timer3->isActive());
    EXPECT_FALSE(m_main->WebBrowser3->holdable()->isHeld());
}

// A long command started inside the cycle's wait (a ranking run, a loader)
// does not hold the cycle up: it checks and ends on time, and the keep-alive
// runs on while the command still waits.
TEST_F(LoginTest, ACommandStartedInAKeepAliveWaitLeavesItsRhythm)
{
    ASSERT_TRUE(signIn());
    SessionController *session = m_main->session;
    bool commandEnded = false;
    bool cycleEndedInside = false;
    bool keepAliveOnInside = false;
    QTimer::singleShot(100, m_main.get(), [&] {
        cycleEndedInside = WaitUntil([&] { return !session->keepAliveRunning(); }, QDeadlineTimer(15000));
        keepAliveOnInside = session->Timer3->isActive();
        commandEnded = true;
    });
    session->KeepAliveTick();
    ASSERT_TRUE(WaitUntil([&] { return commandEnded; }, QDeadlineTimer(30000)));
    EXPECT_TRUE(cycleEndedInside);
    EXPECT_TRUE(keepAliveOnInside);
    EXPECT_TRUE(AppSession().isValid());
    EXPECT_FALSE(m_main->WebBrowser3->holdable()->isHeld());
}

TEST_F(LoginTest, PasswordIsKeptNowhere)
{
    const QByteArray password = "demo123";
    // Every script sent to a page: the password may travel as data, never as code.
    int passwordAsData = 0;
    PageScripts::setCallObserver([&](const QString &code, const QString &data) {
        EXPECT_FALSE(code.contains(QLatin1String(password)));
        passwordAsData += data.contains(QLatin1String(password));
    });
    ASSERT_TRUE(signIn());
    PageScripts::setCallObserver(nullptr);
    EXPECT_EQ(passwordAsData, 1);
    m_main->close();
    EXPECT_FALSE(m_main->logText().contains(QString::fromLatin1(password)));
    EXPECT_FALSE(TestSupport::readFile(AppPaths::settingsFile()).contains(password));

    QDirIterator files(AppPaths::browserProfileDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        const QByteArray bytes = TestSupport::readFile(file);
        ++seen;
        EXPECT_FALSE(bytes.contains(password)) << file.toStdString();
        EXPECT_FALSE(bytes.contains(QByteArray("d\0e\0m\0o\0" "1\0" "2\0" "3\0", 14))) << file.toStdString();
    }
    EXPECT_GT(seen, 0);
}

} // namespace
