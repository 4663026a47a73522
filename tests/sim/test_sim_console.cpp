// The simulator's login and console over plain HTTP, without the browser
// engine. The client keeps no cookies of its own: each request names the ones
// it sends, as a browser would after the answers before it.
#include "BlockScan.h"
#include "CaptchaImage.h"
#include "ConsolePages.h"
#include "SearchPage.h"
#include "SimCatalog.h"
#include "SimServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

// These must stay equal to 81234567 and 87654321, since the tests also write the ids out in the
// addresses they request and expect.
const QString kDemoId = QLatin1String(SimServer::DemoUserId);
const QString kOtherId = QLatin1String(SimServer::OtherUserId);

QString body(const httplib::Result &r)
{
    // A failed request gives an empty string instead of a dereferenced null result, so a following
    // contains() check fails normally. Where a failure must be told apart from an empty page, test
    // the result itself.
    return r ? QString::fromStdString(r->body) : QString();
}

QString location(const httplib::Result &r)
{
    return r ? QString::fromStdString(r->get_header_value("Location")) : QString();
}

// The whole Set-Cookie header that sets `name`; empty when none does.
QString setCookieHeader(const httplib::Result &r, const char *name)
{
    if (!r)
        return {};
    // The "=" belongs to the prefix so that a cookie whose name merely begins with `name` is not
    // taken for it.
    const QString prefix = QLatin1String(name) + QLatin1Char('=');
    for (size_t i = 0; i < r->get_header_value_count("Set-Cookie"); ++i) {
        const QString header = QString::fromStdString(r->get_header_value("Set-Cookie", i));
        if (header.startsWith(prefix))
            return header;
    }
    return {};
}

// "name=value" as a Cookie header carries it.
QString cookiePair(const httplib::Result &r, const char *name)
{
    // Cuts at the first semicolon: "sim_session=ab; Path=/; HttpOnly" becomes "sim_session=ab".
    // Without such a header the result is empty, and get() and submit() then send no Cookie
    // header.
    return setCookieHeader(r, name).section(QLatin1Char(';'), 0, 0);
}

// The login page's error marker, as the page writes it.
QString errorMarker(const QString &text)
{
    return QStringLiteral("<div id=\"E\" title=\"") + text + QStringLiteral("\">");
}

std::string enc(const QString &text)
{
    // Encodes the UTF-8 bytes, with a plus as %2B and a blank as %20, so the text comes through
    // both form bodies and query strings unchanged.
    return QUrl::toPercentEncoding(text).toStdString();
}

std::string previewPath(const QString &userId, const QString &keyword, int area)
{
    return "/fc-mc/spread/preview.do?userid=" + userId.toStdString() + "&vcode=&keyword=" + enc(keyword)
           + "&area=" + std::to_string(area);
}

// Reads the code back out of a picture: every glyph of the font is tried at
// every place, taking dark pixels as ink and sampling the middle of each
// tripled glyph pixel.
QString readPicture(const QImage &image)
{
    // The result is the characters from left to right. It is empty when no glyph is found, which
    // is how the tests recognise a picture without a code.
    const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    auto ink = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // A glyph is 5 by 7 pixels, one byte per row with bit 0x10 as the leftmost column. Blank
    // pixels must agree as well as inked ones, otherwise a glyph whose strokes are part of
    // another's would match in its place.
    auto matches = [&ink](const quint8 *rows, int x, int y) {
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (ink(x + c * 3 + 1, y + r * 3 + 1) != bool(rows[r] & (0x10 >> c)))
                    return false;
            }
        }
        return true;
    };
    QString out;
    for (int x = 0; x + 15 <= image.width(); ++x) {
        bool found = false;
        // Each height is tried, so the characters need not stand on one line. A tripled glyph
        // takes 15 by 21 pixels, which sets the limits of both loops.
        for (int y = 0; y + 21 <= image.height() && !found; ++y) {
            for (const QChar c : chars) {
                if (matches(CaptchaImage::glyph(c), x, y)) {
                    out += c;
                    found = true;
                    break;
                }
            }
        }
        // With the loop's own ++x this moves on by 15, the full width of the glyph just read, so
        // it is not scanned again.
        if (found)
            x += 14;
    }
    return out;
}

// Runs a SimServer for each test and offers the requests a browser would make. GoogleTest builds a
// new fixture object per test, so each has its own m_server. The usual path is openLogin() for an
// attempt cookie and its code, submit() with both, then get() with the session cookie that came
// back; signIn() does the first two in one call.
class SimConsoleTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test sends requests to a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    // Never follows redirects: the tests look at each answer.
    httplib::Result get(const std::string &path, const QString &cookies = QString())
    {
        httplib::Client c("127.0.0.1", m_server.port());
        // Paths go out exactly as the test wrote them. The tests depend on the difference between
        // "+" and "%2B", and on text that enc() has already encoded.
        c.set_url_encode(false);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        httplib::Headers headers;
        if (!cookies.isEmpty())
            headers.emplace("Cookie", cookies.toStdString());
        return c.Get(path, headers);
    }

    httplib::Result submit(const QString &attemptCookie, const QString &user, const QString &password,
                           const QString &code)
    {
        httplib::Client c("127.0.0.1", m_server.port());
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        httplib::Headers headers;
        if (!attemptCookie.isEmpty())
            headers.emplace("Cookie", attemptCookie.toStdString());
        // Each value is encoded before joining, so that "&", "=" or "+" inside a password cannot
        // break up the form.
        const std::string form = "entered_login=" + enc(user) + "&entered_password=" + enc(password)
                                 + "&entered_imagecode=" + enc(code);
        return c.Post("/login/submit", headers, form, "application/x-www-form-urlencoded");
    }

    // A cookie and the code drawn for it. The two belong together: the code is lost once it is
    // submitted or the login page is drawn again for the same cookie.
    struct Attempt {
        QString cookie; // "sim_attempt=..."
        QString code;
    };

    // Opens the login page as a new browser would.
    Attempt openLogin()
    {
        const auto r = get("/");
        EXPECT_TRUE(r && r->status == 200);
        // lastCaptcha() is asked of the server and not of this browser, so it has to be read
        // before another login page is opened.
        return {cookiePair(r, "sim_attempt"), m_server.lastCaptcha()};
    }

    // Signs in and returns the session cookie ("sim_session=...").
    QString signIn(const char *user = SimServer::DemoUser, const char *password = SimServer::DemoPassword)
    {
        // A failed sign-in is recorded but does not stop the test; the caller then gets an empty
        // cookie and its later requests count as signed out.
        const Attempt a = openLogin();
        const auto r = submit(a.cookie, QLatin1String(user), QLatin1String(password), a.code);
        EXPECT_TRUE(r && r->status == 302) << body(r).toStdString();
        return cookiePair(r, "sim_session");
    }

    SimServer m_server;
};

TEST_F(SimConsoleTest, LoginPageOffersTheFormAndDrawsAFreshCodeEachTime)
{
    const auto first = get("/");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const QString page = body(first);
    for (const char *part :
         {"<form id=\"loginform\" name=\"loginform\" action=\"/login/submit\" method=\"post\">",
          "<input type=\"text\" name=\"entered_login\"", "<input type=\"password\" name=\"entered_password\"",
          "<input type=\"text\" name=\"entered_imagecode\" id=\"entered_imagecode\" maxlength=\"4\"",
          "<a name=\"Submit\" href=\"#\" onclick=\"document.getElementById('loginform').submit(); return false;\">登录</a>",
          "<img id=\"imagecode\" src=\"/login/imagecode.png?r=", "onload=\"this.style.visibility='visible'\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    EXPECT_EQ(page.count(QStringLiteral("onload=")), 1); // the program copies every image whose onload names "this"
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"E\"")));

    const QString attemptHeader = setCookieHeader(first, "sim_attempt");
    EXPECT_TRUE(attemptHeader.endsWith(QStringLiteral("; Path=/; HttpOnly"))) << attemptHeader.toStdString();
    const QString attempt = cookiePair(first, "sim_attempt");

    // The same browser keeps its attempt and gets a new code and picture address each time.
    const QRegularExpression pictureAddress(QStringLiteral("src=\"(/login/imagecode\\.png\\?r=\\d+)\""));
    // Five pages are collected, the first and four more. Their picture addresses must all differ,
    // while the codes are drawn at random, so one repeat among the five is tolerated below.
    QSet<QString> codes, addresses;
    codes.insert(m_server.lastCaptcha());
    addresses.insert(pictureAddress.match(page).captured(1));
    for (int i = 0; i < 4; ++i) {
        const auto again = get("/", attempt);
        ASSERT_TRUE(again);
        // A browser that already sends its attempt cookie is not given another one.
        EXPECT_TRUE(setCookieHeader(again, "sim_attempt").isEmpty());
        codes.insert(m_server.lastCaptcha());
        addresses.insert(pictureAddress.match(body(again)).captured(1));
    }
    EXPECT_GE(codes.size(), 4);
    EXPECT_EQ(addresses.size(), 5);
    for (const QString &code : codes) {
        ASSERT_EQ(code.size(), 4);
        for (const QChar c : code)
            EXPECT_TRUE(CaptchaImage::alphabet().contains(c)) << code.toStdString();
    }
}

// One refused login: what is sent and the message expected on the page.
struct RefusalCase {
    const char *name;
    const char *user;
    const char *password;
    // NoAttempt sends the right code but leaves out the cookie, which shows that a code counts
    // only together with the attempt it was drawn for.
    enum { RightCode, WrongCode, NoAttempt } code;
    const char *error;
};

TEST_F(SimConsoleTest, RefusedSubmitsShowTheirErrorWithANewCode)
{
    // An unknown user and a wrong password share one message, so the page does not tell which was
    // wrong. The frozen message appears only with the locked account's right password.
    const RefusalCase cases[] = {
        {"WrongCode", "demo", "demo123", RefusalCase::WrongCode, "验证码错误"},
        {"NoAttemptCookie", "demo", "demo123", RefusalCase::NoAttempt, "验证码错误"},
        {"WrongPassword", "demo", "demo124", RefusalCase::RightCode, "用户名或密码错误"},
        {"UnknownUser", "nobody", "demo123", RefusalCase::RightCode, "用户名或密码错误"},
        {"AnotherAccountsPassword", "demo", "other123", RefusalCase::RightCode, "用户名或密码错误"},
        {"UserNameIsCaseSensitive", "Demo", "demo123", RefusalCase::RightCode, "用户名或密码错误"},
        {"LockedAccount", "locked", "locked123", RefusalCase::RightCode, "帐号已被冻结"},
        {"LockedAccountWrongPassword", "locked", "x", RefusalCase::RightCode, "用户名或密码错误"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Attempt a = openLogin();
        QString code = a.code;
        // The wrong code must never happen to be the drawn one, so EFGH stands in when ABCD was
        // drawn.
        if (c.code == RefusalCase::WrongCode)
            code = a.code == QLatin1String("ABCD") ? QStringLiteral("EFGH") : QStringLiteral("ABCD");
        const auto r = submit(c.code == RefusalCase::NoAttempt ? QString() : a.cookie, QString::fromUtf8(c.user),
                              QString::fromUtf8(c.password), code);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_TRUE(setCookieHeader(r, "sim_session").isEmpty());
        const QString page = body(r);
        EXPECT_TRUE(page.contains(errorMarker(QString::fromUtf8(c.error)))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("name=\"entered_imagecode\"")));
        EXPECT_EQ(page.count(QStringLiteral("id=\"E\"")), 1);
    }
}

TEST_F(SimConsoleTest, ACodeCountsForOneSubmit)
{
    const Attempt a = openLogin();
    // The code is right here and only the password is wrong, which shows that a submit uses up its
    // code even when the login fails. The page that answers has already drawn the next code for
    // the same attempt.
    auto r = submit(a.cookie, QStringLiteral("demo"), QStringLiteral("wrong"), a.code);
    ASSERT_TRUE(body(r).contains(errorMarker(QStringLiteral("用户名或密码错误"))));
    // The old code is spent even with the right password ...
    r = submit(a.cookie, QStringLiteral("demo"), QStringLiteral("demo123"), a.code);
    EXPECT_TRUE(body(r).contains(errorMarker(QStringLiteral("验证码错误"))));
    // ... and the one the error page drew works, in any letter case.
    r = submit(a.cookie, QStringLiteral("demo"), QStringLiteral("demo123"), m_server.lastCaptcha().toLower());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302);
}

TEST_F(SimConsoleTest, SignInSetsTheSessionAndForwardsToTheConsole)
{
    const Attempt a = openLogin();
    const auto r = submit(a.cookie, QStringLiteral("demo"), QStringLiteral("demo123"), a.code);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 302);
    EXPECT_EQ(location(r), QStringLiteral("/console/main.do?userid=81234567"));
    const QString header = setCookieHeader(r, "sim_session");
    // The session value is 32 lower-case hex digits, and the anchored pattern allows no further
    // cookie attributes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^sim_session=[0-9a-f]{32}; Path=/; HttpOnly$")).match(header).hasMatch())
        << header.toStdString();
    const QString session = cookiePair(r, "sim_session");

    // Already signed in: the login page forwards to the console home, which shows the account.
    const auto again = get("/", session);
    EXPECT_EQ(again->status, 302);
    EXPECT_EQ(location(again), QStringLiteral("/console/main.do?userid=81234567"));
    const QString home = body(get("/console/main.do?userid=81234567", session));
    EXPECT_TRUE(home.contains(QStringLiteral("<span id=\"userid\">81234567</span>")));

    // The second account signs in to its own id; the first session stays valid.
    const QString other = signIn(SimServer::OtherUser, SimServer::OtherPassword);
    EXPECT_EQ(location(get("/", other)), QStringLiteral("/console/main.do?userid=87654321"));
    // Asked again after the second sign-in, to show that sessions live side by side and each leads
    // to its own account.
    EXPECT_EQ(location(get("/", session)), QStringLiteral("/console/main.do?userid=81234567"));
}

TEST_F(SimConsoleTest, ConsolePagesNeedASessionAndTheirOwnAccount)
{
    // Each marker is text from the page itself, so a 200 that carries a different page does not
    // pass.
    const struct {
        std::string path;
        const char *marker;
    } pages[] = {
        {"/console/main.do?userid=81234567", "<h1 id=\"welcome\">"},
        {"/plan/planListAction.do?userid=81234567", "<div id=\"listArea\">"},
        {"/material/wordSearchAction.do", "<input type=\"text\" name=\"WordInput\" id=\"WordInput\""},
        {"/fc-mc/spread/AdPreview.do", "<form id=\"previewform\""},
        {"/report/defaultReportAction.do", "<table id=\"report\""},
        {"/fc-mc/spread/tool.do?userid=81234567", "<h2 id=\"toolcenter\">"},
        {previewPath(kDemoId, QStringLiteral("鲜花"), 1), "/c.gif?t="},
    };
    const QString session = signIn();
    for (const auto &p : pages) {
        SCOPED_TRACE(p.path);
        // Three ways of having no session: no cookie, a well-formed session id the server never
        // gave out, and a login attempt that was not completed.
        for (const QString &cookies : {QString(), QStringLiteral("sim_session=0123456789abcdef0123456789abcdef"),
                                       QStringLiteral("sim_attempt=x")}) {
            const auto r = get(p.path, cookies);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, 302);
            EXPECT_EQ(location(r), QStringLiteral("/"));
        }
        // The session is placed behind another cookie, so the server has to find it in the list
        // and not just at the start of the header.
        const auto r = get(p.path, QStringLiteral("a=b; ") + session);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_TRUE(body(r).contains(QString::fromUtf8(p.marker)));
    }

    // An address naming another account goes to the login page, which forwards home.
    for (const std::string &path : {std::string("/console/main.do?userid=87654321"),
                                    std::string("/plan/planListAction.do?userid=87654321"),
                                    std::string("/console/main.do"), previewPath(kOtherId, QStringLiteral("鲜花"), 1),
                                    previewPath(QString(), QStringLiteral("鲜花"), 1)}) {
        SCOPED_TRACE(path);
        // A missing or empty userid is refused like a foreign one on these pages. Pages such as
        // /report/defaultReportAction.do, requested above without a userid, need only the session.
        EXPECT_EQ(location(get(path, session)), QStringLiteral("/"));
    }
}

TEST_F(SimConsoleTest, KeepAlivePageNamesTheAccountInItsAddress)
{
    const QString session = signIn();
    const std::string keepAlive = "/fc-mc/spread/tool.do";
    // Without a userid this page redirects to its own address with the session's account added, so
    // the final address shows who is signed in.
    auto r = get(keepAlive, session);
    EXPECT_EQ(r->status, 302);
    EXPECT_EQ(location(r), QStringLiteral("/fc-mc/spread/tool.do?userid=81234567"));
    const QString page = body(get(location(r).toStdString(), session));
    EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"MainNavToolLink\" href=\"/fc-mc/spread/tool.do\">工具</a>")));

    // Signed in elsewhere as the other account: the same session answers as that one.
    ASSERT_EQ(body(get("/sim/control?account=other")), QStringLiteral("ok"));
    EXPECT_EQ(location(get(keepAlive, session)), QStringLiteral("/fc-mc/spread/tool.do?userid=87654321"));
    // Unlike the console pages, which send a foreign userid to the login page, this one corrects
    // the address to the account now in force.
    EXPECT_EQ(location(get("/fc-mc/spread/tool.do?userid=81234567", session)),
              QStringLiteral("/fc-mc/spread/tool.do?userid=87654321"));
    EXPECT_EQ(location(get("/", session)), QStringLiteral("/console/main.do?userid=87654321"));
    ASSERT_EQ(body(get("/sim/control?account=same")), QStringLiteral("ok"));
    EXPECT_EQ(location(get(keepAlive, session)), QStringLiteral("/fc-mc/spread/tool.do?userid=81234567"));

    // Expired: the console sends the browser to the login page, which shows the form again.
    ASSERT_EQ(body(get("/sim/control?session=expire")), QStringLiteral("ok"));
    EXPECT_EQ(location(get(keepAlive, session)), QStringLiteral("/"));
    // The cookie is still sent but no longer counts, so the login page answers 200 with its form
    // instead of forwarding to the console.
    r = get("/", session);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(body(r).contains(QStringLiteral("name=\"entered_login\"")));
    // A new sign-in works as before.
    EXPECT_EQ(location(get(keepAlive, signIn())), QStringLiteral("/fc-mc/spread/tool.do?userid=81234567"));
}

TEST_F(SimConsoleTest, InProcessSwitchesActLikeTheControlOnes)
{
    // Given in lower case and kept in upper case, as the next check shows. The fixed code then
    // applies to every new attempt until it is taken back.
    m_server.setFixedCaptcha(QStringLiteral("k7m2"));
    const Attempt a = openLogin();
    EXPECT_EQ(a.code, QStringLiteral("K7M2"));
    EXPECT_EQ(openLogin().code, QStringLiteral("K7M2"));
    const auto r = submit(a.cookie, QStringLiteral("demo"), QStringLiteral("demo123"), QStringLiteral("K7M2"));
    const QString session = cookiePair(r, "sim_session");
    // Without a session the address checks below would fail for a reason unrelated to the
    // switches, so the test stops here.
    ASSERT_FALSE(session.isEmpty());
    // An empty string ends the fixed code and brings back random ones, like captcha=random in the
    // control address.
    m_server.setFixedCaptcha(QString());
    EXPECT_NE(openLogin().code, QStringLiteral("K7M2"));

    // The setters are called directly on the running server, and the session obtained earlier sees
    // the change on its next request.
    m_server.setAnswerAsOtherAccount(true);
    EXPECT_EQ(location(get("/fc-mc/spread/tool.do", session)), QStringLiteral("/fc-mc/spread/tool.do?userid=87654321"));
    m_server.setAnswerAsOtherAccount(false);
    EXPECT_EQ(location(get("/fc-mc/spread/tool.do", session)), QStringLiteral("/fc-mc/spread/tool.do?userid=81234567"));
    m_server.expireSessions();
    EXPECT_EQ(location(get("/fc-mc/spread/tool.do", session)), QStringLiteral("/"));
}

TEST_F(SimConsoleTest, ControlRejectsUnknownSessionSwitches)
{
    // A code must be exactly four letters or digits. The last address holds twelve encoded bytes
    // that form four characters, so its length is right and it is refused for the characters
    // themselves.
    for (const char *bad : {"/sim/control?session=later", "/sim/control?account=maybe", "/sim/control?captcha=",
                            "/sim/control?captcha=12345", "/sim/control?captcha=ab_d",
                            "/sim/control?captcha=%E9%AA%8C%E8%AF%81%E7%A0%81%E5%90%97"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(get(bad)->status, 400);
    }
    // A fixed code may mix 0 with O and 1 with I, and its lower-case letter is raised like the
    // others.
    ASSERT_EQ(body(get("/sim/control?captcha=0o1I")), QStringLiteral("ok"));
    EXPECT_EQ(openLogin().code, QStringLiteral("0O1I"));
    ASSERT_EQ(body(get("/sim/control?captcha=random")), QStringLiteral("ok"));
    EXPECT_NE(openLogin().code, QStringLiteral("0O1I"));
}

TEST_F(SimConsoleTest, PicturesShowTheAttemptsCode)
{
    // Fetches the picture for one attempt cookie and checks that it is a PNG of the fixed size
    // which must not be stored; a stored one could show an earlier code.
    auto picture = [this](const QString &attemptCookie) {
        const auto r = get("/login/imagecode.png?r=1", attemptCookie);
        EXPECT_TRUE(r);
        EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
        QImage image;
        EXPECT_TRUE(image.loadFromData(QByteArray::fromStdString(r->body)));
        EXPECT_EQ(image.size(), QSize(CaptchaImage::Width, CaptchaImage::Height));
        return image;
    };

    ASSERT_EQ(body(get("/sim/control?captcha=k7m2")), QStringLiteral("ok"));
    Attempt a = openLogin();
    EXPECT_EQ(readPicture(picture(a.cookie)), QStringLiteral("K7M2"));
    ASSERT_EQ(body(get("/sim/control?captcha=random")), QStringLiteral("ok"));
    // Twenty random codes give the glyph reader many characters and positions to cope with.
    // Fetching the picture must not draw a new code, or it would no longer agree with
    // lastCaptcha().
    for (int i = 0; i < 20; ++i) {
        get("/", a.cookie);
        EXPECT_EQ(readPicture(picture(a.cookie)), m_server.lastCaptcha());
    }
    // A browser without an attempt, and a spent code, get a picture without characters.
    EXPECT_EQ(readPicture(picture(QString())), QString());
    submit(a.cookie, QStringLiteral("demo"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_NE(readPicture(picture(a.cookie)), QString()); // the error page drew a new one
    a = openLogin();
    // A successful login uses up the code and answers with a redirect, so no login page draws
    // another and the attempt's picture stays without characters.
    submit(a.cookie, QStringLiteral("demo"), QStringLiteral("demo123"), a.code);
    EXPECT_EQ(readPicture(picture(a.cookie)), QString());
}

TEST_F(SimConsoleTest, PricePageShowsTheTypedKeywordsPrices)
{
    const QString session = signIn();
    // Opened without a WordInput parameter, the page offers only the form; the price table appears
    // once a keyword is sent.
    const QString empty = body(get("/material/wordSearchAction.do", session));
    EXPECT_TRUE(empty.contains(QStringLiteral("<button type=\"submit\" name=\"WordSearchBtn\" id=\"WordSearchBtn\">查询</button>")));
    EXPECT_FALSE(empty.contains(QStringLiteral("id=\"priceTable\"")));

    // As the page's form sends it: a blank as "+", a plus as %2B.
    const std::string path = "/material/wordSearchAction.do?WordInput=c%2B%2B+%E6%95%99%E7%A8%8B&WordSearchBtn=";
    // The query decodes to "c++ 教程": each %2B becomes a plus and the bare "+" a blank. The preview
    // page reads "+" differently, as a literal plus.
    const QString page = body(get(path, session));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"WordInput\" value=\"c++ 教程\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"word\">c++ 教程</td>")));
    // The expected price comes from the same function as the page's, in fixed notation with two
    // decimals, so the test holds no price of its own.
    const QString first = QString::number(ConsolePages::pricesOf(QStringLiteral("c++ 教程")).first, 'f', 2);
    EXPECT_TRUE(page.contains(QStringLiteral("</td><td>") + first + QStringLiteral("</td>"))) << page.toStdString();
    // A repeated request must give the identical page, so prices may depend on the keyword but not
    // on time or chance.
    EXPECT_EQ(page, body(get(path, session)));
}

TEST_F(SimConsoleTest, PricePageAnswersLateOrNeverOnRequest)
{
    const QString session = signIn();
    // Has its own client because get() waits up to ten seconds, too long for the hang case. The
    // timeout's second argument is in microseconds, so 500 ms is passed as 500000.
    auto timedGet = [&](int readTimeoutMs) {
        httplib::Client c("127.0.0.1", m_server.port());
        c.set_connection_timeout(5);
        c.set_read_timeout(0, readTimeoutMs * 1000);
        return c.Get("/material/wordSearchAction.do", {{"Cookie", session.toStdString()}});
    };

    ASSERT_EQ(body(get("/sim/control?price=slow&ms=300")), QStringLiteral("ok"));
    QElapsedTimer clock;
    clock.start();
    const auto late = timedGet(5000);
    // The server counts whole milliseconds: allow it the last one.
    EXPECT_GE(clock.elapsed(), 299);
    EXPECT_TRUE(body(late).contains(QStringLiteral("name=\"WordInput\"")));

    ASSERT_EQ(body(get("/sim/control?price=hang")), QStringLiteral("ok"));
    // The server sends nothing, so the client gives up after half a second and the result is null.
    EXPECT_FALSE(timedGet(500));
    // Without a session the login page is still the answer, at once.
    EXPECT_EQ(location(get("/material/wordSearchAction.do")), QStringLiteral("/"));
    // Other pages are not touched.
    EXPECT_EQ(get("/console/main.do?userid=" + kDemoId.toStdString(), session)->status, 200);

    // Ends the hang from inside the process. The request after it proves that the page answers
    // again on the same server and session.
    m_server.setPriceTool(PriceToolSwitch::Mode::Normal);
    EXPECT_TRUE(body(timedGet(5000)).contains(QStringLiteral("name=\"WordSearchBtn\"")));
    EXPECT_EQ(get("/sim/control?price=later")->status, 400);
}

TEST_F(SimConsoleTest, AreaOnePreviewIsThePublicPage)
{
    const QString session = signIn();
    QStringList keywords;
    for (const SimCatalogEntry &entry : SimCatalog::builtIn())
        keywords << entry.keyword;
    keywords << QStringLiteral("律师事务所");
    for (const QString &keyword : keywords) {
        SCOPED_TRACE(keyword.toStdString());
        const auto r = get(previewPath(kDemoId, keyword, 1), session);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        // The whole bodies are compared, so any difference between the preview and the public page
        // fails, not only one in the advertisements. The status is checked first, because two
        // failed requests would both give empty text.
        EXPECT_EQ(body(r), body(get("/s?wd=" + enc(keyword))));
    }
    // "+" is a plus, as on the public page.
    EXPECT_EQ(body(get("/fc-mc/spread/preview.do?userid=81234567&vcode=&keyword=a+b&area=1", session)),
              SearchPage(QStringLiteral("a+b"), SimCatalog::adsFor(QStringLiteral("a+b")), m_server.baseUrl()).html());
}

TEST_F(SimConsoleTest, OtherAreasShowTheirOwnStableVariant)
{
    const QString session = signIn();
    // The pages come straight from the server and no engine has rewritten them, so the markers in
    // the source spelling are the ones that match.
    const BlockScan::PageMarkers m = BlockScan::sourceMarkers(m_server.baseUrl());
    for (const QString &keyword : {QStringLiteral("鲜花"), QStringLiteral("英语培训"), QStringLiteral("律师事务所")}) {
        SCOPED_TRACE(keyword.toStdString());
        const QString areaOne = body(get(previewPath(kDemoId, keyword, 1), session));
        QSet<QString> variants;
        for (int area = 2; area <= 37; ++area) {
            SCOPED_TRACE(area);
            const QString page = body(get(previewPath(kDemoId, keyword, area), session));
            // The catalogue supplies the expected advertisements for this keyword and area, and
            // the page must show the same ones in the same order.
            const SimAdBlocks ads = SimCatalog::previewAds(keyword, area);
            EXPECT_TRUE(page.contains(m.counter + QStringLiteral("?t=")));
            EXPECT_EQ(BlockScan::entries(page, m.promoted), BlockScan::displays(ads.promoted));
            EXPECT_EQ(BlockScan::entries(page, m.right), BlockScan::displays(ads.right));
            // Only the number is compared: entries() returns this block in upper case, so the
            // texts would not equal the catalogue's.
            EXPECT_EQ(BlockScan::entries(page, m.link).size(), ads.link.size());
            // The repeat request is limited to areas 2 to 4, which saves a second fetch for the
            // other 33 areas of each keyword.
            if (area <= 4) {
                EXPECT_EQ(page, body(get(previewPath(kDemoId, keyword, area), session)));
            }
            variants.insert(page);
        }
        // Areas may share a page, so the set holds the distinct ones. With the area 1 page taken
        // out, at least five different variants must remain among the 36 areas.
        variants.remove(areaOne);
        EXPECT_GE(variants.size(), 5);
    }
    for (const char *area : {"0", "-3", "x", ""}) {
        SCOPED_TRACE(area);
        // Zero, a negative number, a word and an empty value are all refused with 400. The session
        // and userid are valid, so the area alone is the cause.
        const auto r = get(std::string("/fc-mc/spread/preview.do?userid=81234567&vcode=&keyword=a&area=") + area, session);
        EXPECT_EQ(r->status, 400);
    }
}

TEST_F(SimConsoleTest, PreviewFollowsTheSearchSwitches)
{
    const QString session = signIn();
    const std::string path = previewPath(kDemoId, QStringLiteral("鲜花"), 3);
    const QString counter = m_server.baseUrl() + QStringLiteral("/c.gif");

    // The search switches also govern the preview. Here the advertisement container is still there
    // and only the counter address is gone, so the page is otherwise served.
    ASSERT_EQ(body(get("/sim/control?search=nocounter")), QStringLiteral("ok"));
    QString page = body(get(path, session));
    EXPECT_TRUE(page.contains(QStringLiteral("ec_im_container")));
    EXPECT_FALSE(page.contains(counter));

    ASSERT_EQ(body(get("/sim/control?search=status&code=503")), QStringLiteral("ok"));
    // The switch replaces the one before it, so each step below sets a single mode and need not
    // return to normal first.
    EXPECT_EQ(get(path, session)->status, 503);
    EXPECT_EQ(get(path)->status, 302); // the session comes first

    ASSERT_EQ(body(get("/sim/control?search=drop")), QStringLiteral("ok"));
    // The connection ends without an answer, so the client has no status to look at and the result
    // itself is false.
    EXPECT_FALSE(get(path, session));

    // The counter coming back shows that the earlier modes left nothing behind for this session.
    ASSERT_EQ(body(get("/sim/control?search=normal")), QStringLiteral("ok"));
    EXPECT_TRUE(body(get(path, session)).contains(counter));
}

} // namespace
