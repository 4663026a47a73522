// The advertiser's side: the sign-in site and the console, with the price
// tool's faults. Both are this server under the same host name, since the
// session is a cookie.
#include "SimServerCore.h"

#include "CaptchaImage.h"
#include "ConsolePages.h"
#include "LoginPage.h"
#include "SearchPage.h"
#include "SimCatalog.h"
#include "TestPages.h"

#include <QRandomGenerator>

#include <chrono>

using namespace SimHttp;

namespace {

// The attempt cookie ties a browser to the picture code drawn for it before anyone is signed in;
// the session cookie is set after a successful sign-in.
const char *const kAttemptCookie = "sim_attempt";
const char *const kSessionCookie = "sim_session";

// The answer functions share one contract: true means the caller still has to send the price page,
// false means the request is already dealt with and the response must be left alone.
bool priceAtOnce(SimServerCore &, httplib::Response &, int)
{
    return true;
}

bool priceLate(SimServerCore &server, httplib::Response &, int slowMs)
{
    // The page follows only if the hold reports success; otherwise the connection is dropped
    // without a page.
    if (server.holdConnection(slowMs))
        return true;
    SimServerCore::dropConnection();
    return false;
}

bool priceNever(SimServerCore &server, httplib::Response &, int)
{
    // The result of the hold is ignored because the connection is dropped either way. HangLimitMs
    // bounds the wait, so the handler does not stay occupied forever.
    server.holdConnection(HangLimitMs);
    SimServerCore::dropConnection();
    return false;
}

bool priceStatus(SimServerCore &, httplib::Response &res, int)
{
    // The response is filled here, so false keeps the caller from replacing it with the price
    // page.
    sendHtml(res, TestPages::statusPage(500), 500);
    return false;
}

bool priceDrop(SimServerCore &, httplib::Response &, int)
{
    SimServerCore::dropConnection();
    return false;
}

// answerPriceTool picks the row by its mode. A new mode needs a row here, or it behaves like the
// normal one.
const SimFaults::PriceFault kPriceFaults[] = {
    {"normal", PriceToolSwitch::Mode::Normal, priceAtOnce},
    {"slow", PriceToolSwitch::Mode::Slow, priceLate},
    {"hang", PriceToolSwitch::Mode::Hang, priceNever},
    {"status", PriceToolSwitch::Mode::Status, priceStatus},
    {"drop", PriceToolSwitch::Mode::Drop, priceDrop},
};

} // namespace

SimFaults::Table<SimFaults::PriceFault> SimFaults::priceFaults()
{
    // Refers to the static array by pointer and count, so no rows are copied.
    return {kPriceFaults, std::size(kPriceFaults)};
}

// Signing in takes several requests joined by the attempt cookie. The sign-in page draws a code
// and sets the cookie, the picture request finds the code through it, and the submit hands the
// cookie and the form to m_login. Success sets the session cookie and redirects to the console; a
// failure answers with the sign-in page again.
void SimServerCore::addLoginRoutes()
{
    // A browser that is still signed in goes straight on to the console.
    // The search site, on a host name of its own, answers with its search box.
    Get("/", [this](const httplib::Request &req, httplib::Response &res) {
        // The host is tested before the session because both sites share the path "/"; the other
        // way round, a signed-in browser could be sent to the console from the search site.
        if (isHost(req, SearchPage::Host))
            return sendHtml(res, SearchPage::homePage());
        // The userid has to be in the address, since main.do sends a request without the matching
        // id back to "/".
        if (const auto account = sessionAccount(req))
            return redirect(res, QStringLiteral("/console/main.do?userid=") + account->userId);
        loginPage(req, res, QString());
    });
    // The picture belongs to the attempt cookie, not to the address; the "r" parameter is not
    // read. Route paths are regular expressions, hence the escaped dot.
    Get(R"(/login/imagecode\.png)", [this](const httplib::Request &req, httplib::Response &res) {
        const QByteArray png = CaptchaImage::png(m_login.codeOf(cookie(req, kAttemptCookie)));
        res.set_content(png.constData(), size_t(png.size()), "image/png");
    });
    Post("/login/submit", [this](const httplib::Request &req, httplib::Response &res) {
        // Counted before the delay and the check, so the count includes submits that are still
        // waiting or will fail.
        ++m_loginSubmits;
        // Zero means no delay. The sleep holds up this request's own handler thread, and the
        // credentials are checked only after it.
        if (const int delay = m_loginDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // Form encoding: a blank arrives as "+".
        const Params form = parsePairs(QByteArray::fromStdString(req.body), true);
        // Missing fields are passed on as empty strings, so an incomplete form still goes through
        // the same check and gets one of the outcomes below.
        const SimLogin::Result result =
            m_login.submit(cookie(req, kAttemptCookie), param(form, "entered_login").value_or(QString()),
                           param(form, "entered_password").value_or(QString()),
                           param(form, "entered_imagecode").value_or(QString()));
        switch (result.outcome) {
        case SimLogin::Outcome::Success:
            // The cookie travels with the redirect, so the browser already has its session when it
            // asks for the console page.
            setCookie(res, kSessionCookie, result.sessionToken);
            return redirect(res, QStringLiteral("/console/main.do?userid=") + result.userId);
        case SimLogin::Outcome::WrongCode:
            // Each failure is answered directly, without a redirect, and loginPage calls drawCode
            // again before showing the message.
            return loginPage(req, res, QStringLiteral("验证码错误"));
        case SimLogin::Outcome::WrongPassword:
            return loginPage(req, res, QStringLiteral("用户名或密码错误"));
        case SimLogin::Outcome::Locked:
            return loginPage(req, res, QStringLiteral("帐号已被冻结"));
        }
    });
    // Opening the submit address directly carries no form, so it leads to the start page instead
    // of counting as an attempt.
    Get("/login/submit", [](const httplib::Request &, httplib::Response &res) { redirect(res, QStringLiteral("/")); });
}

void SimServerCore::loginPage(const httplib::Request &req, httplib::Response &res, const QString &error)
{
    const QString known = cookie(req, kAttemptCookie);
    QString attempt = known;
    // drawCode takes the attempt by reference and may replace it. The old value is kept so that a
    // cookie is sent only when it changed; without that cookie the picture request could not find
    // the new code.
    m_login.drawCode(attempt);
    if (attempt != known)
        setCookie(res, kAttemptCookie, attempt);
    // A random nine-digit number makes each picture address differ, so the browser does not show a
    // cached picture of an earlier code.
    const QString picture = QStringLiteral("/login/imagecode.png?r=")
                            + QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
    sendHtml(res, LoginPage::html(error, picture));
}

// Only looks the session up and leaves the response to the caller, which suits requests that must
// not be redirected.
std::optional<SimAccount> SimServerCore::sessionAccount(const httplib::Request &req) const
{
    return m_login.sessionAccount(cookie(req, kSessionCookie));
}

// An empty result means the redirect to "/" is already in the response, so the caller has to
// return without writing anything.
std::optional<SimAccount> SimServerCore::requireSession(const httplib::Request &req, httplib::Response &res) const
{
    auto account = sessionAccount(req);
    if (!account)
        redirect(res, QStringLiteral("/"));
    return account;
}

std::optional<SimAccount> SimServerCore::requireOwnPage(const httplib::Request &req, httplib::Response &res) const
{
    auto account = requireSession(req, res);
    // The account is tested first, since without one there is nothing to compare and the redirect
    // is already set. A missing userid compares unequal to any id and so counts as another
    // account's page.
    if (account && param(parseQuery(req.target, false), "userid") != account->userId) {
        redirect(res, QStringLiteral("/"));
        return std::nullopt;
    }
    return account;
}

void SimServerCore::addConsoleRoutes()
{
    Get(R"(/console/main\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        if (const auto account = requireOwnPage(req, res))
            sendHtml(res, ConsolePages::home(*account));
    });
    // The list pages get the check that redirects, their data requests the silent lookup, so that
    // a data request without a session can be answered with 401. The last two callbacks let the
    // list faults end sessions and connections without AccountConsole knowing this class.
    m_accounts.addRoutes(
        *this, [this](const httplib::Request &req, httplib::Response &res) { return requireOwnPage(req, res); },
        [this](const httplib::Request &req) { return sessionAccount(req); }, [this] { m_login.expireSessions(); },
        [] { dropConnection(); });
    Get(R"(/material/wordSearchAction\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        // The page's own form sends the keyword form-encoded.
        const QString keyword = param(parseQuery(req.target, true), "WordInput").value_or(QString());
        const auto account = requireSession(req, res);
        // The session comes first: a request without one has its redirect already and must not run
        // into a price fault, which could overwrite that answer or hold the connection.
        if (account && answerPriceTool(res))
            sendHtml(res, ConsolePages::wordSearch(*account, keyword));
    });
    Get(R"(/fc-mc/spread/AdPreview\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        if (const auto account = requireSession(req, res))
            sendHtml(res, ConsolePages::adPreviewHome(*account));
    });
    Get(R"(/report/defaultReportAction\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        if (const auto account = requireSession(req, res))
            sendHtml(res, ConsolePages::report(*account));
    });
    // The keep-alive's page: the console answers with the account's id in
    // the address, which is how the program learns who is signed in.
    Get(R"(/fc-mc/spread/tool\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        const auto account = requireSession(req, res);
        if (!account)
            return;
        // A missing or different userid is corrected by a redirect here, not sent to "/" as
        // requireOwnPage would do. The second request carries the matching id and gets the page,
        // so this does not loop.
        if (param(parseQuery(req.target, false), "userid") != account->userId)
            return redirect(res, QStringLiteral("/fc-mc/spread/tool.do?userid=") + account->userId);
        sendHtml(res, ConsolePages::tool(*account));
    });
    Get(R"(/fc-mc/spread/preview\.do)", [this](const httplib::Request &req, httplib::Response &res) {
        if (!requireOwnPage(req, res))
            return;
        // "+" is a plus here: the program writes a blank as %20.
        const Params params = parseQuery(req.target, false);
        const QString keyword = param(params, "keyword").value_or(QString());
        const auto area = intParam(params, "area");
        // An area that is absent or not above zero gives status 400 before any ads are looked up.
        if (!area || *area <= 0)
            return sendHtml(res, QStringLiteral("<p>area missing</p>"), 400);
        serveResults(res, keyword, SearchPage(keyword, SimCatalog::previewAds(keyword, *area), baseUrl()));
    });
}

// Runs the answer function of the current mode and passes on its verdict: true asks the caller to
// send the price page, false means the request is finished.
bool SimServerCore::answerPriceTool(httplib::Response &res)
{
    // Read once, so a switch changed by another request during the search cannot make the rows be
    // compared with different modes.
    const PriceToolSwitch::Mode mode = m_priceTool.mode();
    for (const SimFaults::PriceFault &fault : SimFaults::priceFaults()) {
        if (fault.mode == mode)
            return fault.answer(*this, res, m_priceTool.slowMs());
    }
    // A mode without a row in the table gets the normal page.
    return true;
}
