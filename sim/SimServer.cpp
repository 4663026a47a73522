#include "SimServer.h"

#include "AccountConsole.h"
#include "CaptchaImage.h"
#include "ConsolePages.h"
#include "LoginPage.h"
#include "PublisherPages.h"
#include "SearchPage.h"
#include "SimCatalog.h"
#include "SimHtml.h"
#include "SimLogin.h"
#include "TestPages.h"
#include "ToolSitePages.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <map>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Params = QList<QPair<QString, QString>>;

constexpr int kWorkers = 32;
constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 5000;
constexpr size_t kKeepAliveMaxRequests = 100;
constexpr int kHangLimitMs = 10 * 60 * 1000;
constexpr int kSlowLimitMs = 10 * 60 * 1000;
const char *const kHtml = "text/html; charset=utf-8";
// Where search=abort sends a results page: an app link, no web address.
const char *const kAppLink = "vantrelsim-app://search";
const char *const kText = "text/plain; charset=utf-8";
const char *const kAttemptCookie = "sim_attempt";
const char *const kSessionCookie = "sim_session";

// One accepted connection. Its socket is closed only after it has left the
// server's list, so stop() can shut down every listed socket safely.
struct Connection {
    int fd = -1;
    std::atomic<bool> dropped{false};
};

// The connection the current worker thread is answering.
thread_local Connection *t_connection = nullptr;

// Waits until `fd` has one of `events` (or hangs up); false on timeout.
bool waitFor(int fd, short events, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::max<long long>(0, left)));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

void addressOf(int fd, bool peer, std::string &ip, int &port)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len)
                       : ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    if (r != 0 || addr.sin_family != AF_INET)
        return;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(addr.sin_port);
}

// httplib's stream over our own socket handling: reads are buffered like its
// own, every wait is bounded, and writes never raise SIGPIPE.
class ConnectionStream : public httplib::Stream
{
public:
    explicit ConnectionStream(Connection &c) : m_c(c) {}

    bool is_readable() const override
    {
        return m_pos < m_len || waitFor(m_c.fd, POLLIN, kReadTimeoutMs);
    }
    bool is_writable() const override
    {
        return !m_c.dropped && waitFor(m_c.fd, POLLOUT, kWriteTimeoutMs);
    }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_pos >= m_len) {
            if (!waitFor(m_c.fd, POLLIN, kReadTimeoutMs))
                return -1;
            ssize_t n;
            do {
                n = ::recv(m_c.fd, m_buf, sizeof m_buf, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_pos = 0;
            m_len = size_t(n);
        }
        const size_t n = std::min(size, m_len - m_pos);
        std::memcpy(ptr, m_buf + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        for (;;) {
            if (m_c.dropped)
                return -1;
            const ssize_t n = ::send(m_c.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(m_c.fd, POLLOUT, kWriteTimeoutMs))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressOf(m_c.fd, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressOf(m_c.fd, false, ip, port); }
    socket_t socket() const override { return m_c.fd; }

private:
    Connection &m_c;
    char m_buf[4096];
    size_t m_pos = 0;
    size_t m_len = 0;
};

// Splits a raw query or form body ("a=1&b=%E4%B8%AD") into decoded pairs.
Params parsePairs(const QByteArray &query, bool plusIsBlank)
{
    Params params;
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        const QByteArray name = eq < 0 ? item : item.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
        params.append({SimHtml::decodeComponent(name, plusIsBlank), SimHtml::decodeComponent(value, plusIsBlank)});
    }
    return params;
}

Params parseQuery(const std::string &target, bool plusIsBlank)
{
    const size_t q = target.find('?');
    if (q == std::string::npos)
        return {};
    return parsePairs(QByteArray::fromStdString(target.substr(q + 1)), plusIsBlank);
}

std::optional<QString> param(const Params &params, const char *name)
{
    for (const auto &p : params) {
        if (p.first == QLatin1String(name))
            return p.second;
    }
    return std::nullopt;
}

std::optional<int> intParam(const Params &params, const char *name)
{
    const auto text = param(params, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Whether the request was addressed to `host` (any port).
bool isHost(const httplib::Request &req, const char *host)
{
    const QString named = QString::fromStdString(req.get_header_value("Host")).section(QLatin1Char(':'), 0, 0);
    return named.compare(QLatin1String(host), Qt::CaseInsensitive) == 0;
}

void sendHtml(httplib::Response &res, const QString &html, int status = 200)
{
    res.status = status;
    res.set_content(html.toStdString(), kHtml);
}

void sendText(httplib::Response &res, const QString &text, int status = 200)
{
    res.status = status;
    res.set_content(text.toStdString(), kText);
}

// The simulator's own redirects use paths, so its pages work under whatever
// host name reached them.
void redirect(httplib::Response &res, const QString &location)
{
    res.set_redirect(location.toStdString(), 302);
    sendHtml(res, QStringLiteral("<p>moved</p>"), 302);
}

void setCookie(httplib::Response &res, const char *name, const QString &value)
{
    res.set_header("Set-Cookie", (QLatin1String(name) + QLatin1Char('=') + value + QStringLiteral("; Path=/; HttpOnly"))
                                     .toStdString());
}

// The value of one cookie of the request; empty when it has none by that name.
QString cookie(const httplib::Request &req, const char *name)
{
    const QString prefix = QLatin1String(name) + QLatin1Char('=');
    for (size_t i = 0; i < req.get_header_value_count("Cookie"); ++i) {
        const QString header = QString::fromStdString(req.get_header_value("Cookie", i));
        for (const QString &item : header.split(QLatin1Char(';'))) {
            const QString trimmed = item.trimmed();
            if (trimmed.startsWith(prefix))
                return trimmed.mid(prefix.size());
        }
    }
    return {};
}

// A status a client takes as the final answer: informational codes would
// leave it waiting for another status line.
int finalStatus(int code)
{
    return std::clamp(code, 200, 599);
}

bool bodyAllowed(int status)
{
    return status != 204 && status != 205 && status != 304;
}

// RFC 6265: a cookie name is a token, a value is cookie-octets.
bool isCookieName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || QStringLiteral("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

bool isCookieValue(const QString &value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || u == '"' || u == ',' || u == ';' || u == '\\')
            return false;
    }
    return true;
}

} // namespace

// The server's state and its routes. The mutex guards the switches and the
// connection list; handlers run on httplib's worker threads.
class SimServerCore : public httplib::Server
{
public:
    enum class SearchMode { Normal, Slow, Hang, Status, Drop, NoCounter, Random, Download, Abort };

    SimServerCore()
    {
        new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        // Only for the Keep-Alive header httplib writes; the loop below applies them.
        set_keep_alive_max_count(kKeepAliveMaxRequests);
        set_keep_alive_timeout(kReadTimeoutMs / 1000);
        set_default_headers({{"Cache-Control", "no-store"}});
        // httplib would add SO_REUSEPORT, letting a second server share the port.
        set_socket_options([](socket_t sock) {
            const int on = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        });
        addRoutes();
    }

    quint16 m_port = 0;
    std::thread m_thread;
    SimLogin m_login; // has its own lock
    AccountConsole m_accounts; // has its own lock
    std::atomic<int> m_loginSubmits{0};
    std::atomic<int> m_loginDelayMs{0};
    PriceToolSwitch m_priceTool;

    void shutDownConnections()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (Connection *c : m_connections)
            ::shutdown(c->fd, SHUT_RDWR);
    }

private:
    // Replaces httplib's own connection loop so that every socket is known
    // (stop() shuts them all down) and the handlers can reach theirs.
    bool process_and_close_socket(socket_t sock) override
    {
        Connection c;
        c.fd = sock;
        bool ret = false;
        if (enter(&c)) {
            const int on = 1;
            ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            t_connection = &c;
            ConnectionStream stream(c);
            const std::function<void(httplib::Request &)> setup = [](httplib::Request &req) {
                // Never compressed: a compressor would hold back the first
                // part of a slow page, and sizes stay what the pages are.
                req.headers.erase("Accept-Encoding");
            };
            for (size_t left = kKeepAliveMaxRequests; left > 0; --left) {
                // Waits for the next request (up to the read timeout); stop() wakes it.
                if (!stream.is_readable() || m_stopping)
                    break;
                bool closed = false;
                ret = process_request(stream, left == 1, closed, setup);
                if (!ret || closed || c.dropped)
                    break;
            }
            t_connection = nullptr;
            leave(&c);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ret;
    }

    bool enter(Connection *c)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false;
        m_connections.insert(c);
        return true;
    }

    void leave(Connection *c)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.erase(c);
    }

    // Ends the current connection without a word; whatever httplib writes next fails.
    static void dropConnection()
    {
        if (Connection *c = t_connection) {
            c->dropped = true;
            ::shutdown(c->fd, SHUT_RDWR);
        }
    }

    // Holds the current connection for up to `ms`; false when the server
    // stops or the client goes away first.
    bool holdConnection(int ms) const
    {
        const Connection *c = t_connection;
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!m_stopping) {
            // Rounded up: a hold never ends before its time.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return true;
            const int slice = int(std::min<long long>(left, 100));
            if (!c) {
                std::this_thread::sleep_for(std::chrono::milliseconds(slice));
                continue;
            }
            pollfd p{c->fd, POLLRDHUP, 0};
            if (::poll(&p, 1, slice) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
                return false;
        }
        return false;
    }

    // Sends `first` at once and `last` after `ms` (never when ms < 0) as one chunked answer.
    void sendInTwoParts(httplib::Response &res, const QString &first, const QString &last, int ms)
    {
        res.set_chunked_content_provider(
            kHtml, [this, a = first.toStdString(), b = last.toStdString(), ms](size_t offset, httplib::DataSink &sink) {
                if (offset == 0)
                    return sink.write(a.data(), a.size());
                if (ms < 0) {
                    holdConnection(kHangLimitMs);
                    return false;
                }
                if (!holdConnection(ms))
                    return false;
                sink.write(b.data(), b.size());
                sink.done();
                return true;
            });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

    void addRoutes()
    {
        Get("/s", [this](const httplib::Request &req, httplib::Response &res) { searchPage(req, res); });
        Get(R"(/c\.gif)", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray gif = TestPages::counterGif();
            res.set_content(gif.constData(), size_t(gif.size()), "image/gif");
        });
        Get("/landing", [](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, SearchPage::landingPage(param(parseQuery(req.target, false), "to").value_or(QString())));
        });
        Get(R"(/sim/control)", [this](const httplib::Request &req, httplib::Response &res) { control(req, res); });
        // How the search switches answer one keyword's page now: a long run
        // can tell the keywords whose pages misbehaved.
        Get(R"(/sim/fault)", [this](const httplib::Request &req, httplib::Response &res) {
            const QString keyword = param(parseQuery(req.target, false), "wd").value_or(QString());
            SearchMode mode;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const auto own = m_keywordSearch.find(keyword);
                const SearchSwitch &s = own != m_keywordSearch.end() ? own->second : m_search;
                mode = s.mode == SearchMode::Random ? randomMode(keyword, s.seed, s.oneIn) : s.mode;
            }
            static const char *const kNames[] = {"normal", "slow",   "hang",     "status", "drop",
                                                 "nocounter", "random", "download", "abort"};
            sendText(res, QLatin1String(kNames[int(mode)]));
        });
        // The line the program must write for a keyword of the public search
        // and a display address, from the ads its page shows.
        Get(R"(/sim/expect)", [](const httplib::Request &req, httplib::Response &res) {
            const Params params = parseQuery(req.target, false);
            const QString keyword = param(params, "wd").value_or(QString());
            const QString address = param(params, "address").value_or(QString());
            sendText(res, SimCatalog::resultLine(SimCatalog::adsFor(keyword), address));
        });
        addLoginRoutes();
        addConsoleRoutes();
        addToolSiteRoutes();
        Get(R"(/publisher/ver\.txt)", [this](const httplib::Request &, httplib::Response &res) {
            QString latest;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                latest = m_latest;
            }
            const QByteArray doc = PublisherPages::versionDocument(latest);
            res.set_content(doc.constData(), size_t(doc.size()), "text/plain; charset=gb18030");
        });
        Get(R"(/publisher(/.*))", [](const httplib::Request &req, httplib::Response &res) {
            const QString page = PublisherPages::page(QString::fromStdString(req.matches[1].str()));
            if (page.isEmpty())
                notFound(res);
            else
                sendHtml(res, page);
        });
        addTestRoutes();
        Get(".*", [](const httplib::Request &, httplib::Response &res) { notFound(res); });
    }

    static void notFound(httplib::Response &res)
    {
        sendHtml(res, QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>404</title></head>"
                                     "<body><p>404 not found</p></body></html>\n"), 404);
    }

    void addLoginRoutes()
    {
        // A browser that is still signed in goes straight on to the console.
        // The search site, on a host name of its own, answers with its search box.
        Get("/", [this](const httplib::Request &req, httplib::Response &res) {
            if (isHost(req, SearchPage::Host))
                return sendHtml(res, SearchPage::homePage());
            if (const auto account = sessionAccount(req))
                return redirect(res, QStringLiteral("/console/main.do?userid=") + account->userId);
            loginPage(req, res, QString());
        });
        Get(R"(/login/imagecode\.png)", [this](const httplib::Request &req, httplib::Response &res) {
            const QByteArray png = CaptchaImage::png(m_login.codeOf(cookie(req, kAttemptCookie)));
            res.set_content(png.constData(), size_t(png.size()), "image/png");
        });
        Post("/login/submit", [this](const httplib::Request &req, httplib::Response &res) {
            ++m_loginSubmits;
            if (const int delay = m_loginDelayMs.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // Form encoding: a blank arrives as "+".
            const Params form = parsePairs(QByteArray::fromStdString(req.body), true);
            const SimLogin::Result result =
                m_login.submit(cookie(req, kAttemptCookie), param(form, "entered_login").value_or(QString()),
                               param(form, "entered_password").value_or(QString()),
                               param(form, "entered_imagecode").value_or(QString()));
            switch (result.outcome) {
            case SimLogin::Outcome::Success:
                setCookie(res, kSessionCookie, result.sessionToken);
                return redirect(res, QStringLiteral("/console/main.do?userid=") + result.userId);
            case SimLogin::Outcome::WrongCode:
                return loginPage(req, res, QStringLiteral("验证码错误"));
            case SimLogin::Outcome::WrongPassword:
                return loginPage(req, res, QStringLiteral("用户名或密码错误"));
            case SimLogin::Outcome::Locked:
                return loginPage(req, res, QStringLiteral("帐号已被冻结"));
            }
        });
        Get("/login/submit", [](const httplib::Request &, httplib::Response &res) { redirect(res, QStringLiteral("/")); });
    }

    // The login page with a newly drawn picture code for this browser's attempt.
    void loginPage(const httplib::Request &req, httplib::Response &res, const QString &error)
    {
        const QString known = cookie(req, kAttemptCookie);
        QString attempt = known;
        m_login.drawCode(attempt);
        if (attempt != known)
            setCookie(res, kAttemptCookie, attempt);
        const QString picture = QStringLiteral("/login/imagecode.png?r=")
                                + QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
        sendHtml(res, LoginPage::html(error, picture));
    }

    std::optional<SimAccount> sessionAccount(const httplib::Request &req) const
    {
        return m_login.sessionAccount(cookie(req, kSessionCookie));
    }

    // The session's account, or nothing after sending the browser to the login page.
    std::optional<SimAccount> requireSession(const httplib::Request &req, httplib::Response &res) const
    {
        auto account = sessionAccount(req);
        if (!account)
            redirect(res, QStringLiteral("/"));
        return account;
    }

    // The session's account when the address names it by "userid"; another
    // account's address goes to the login page like a missing session.
    std::optional<SimAccount> requireOwnPage(const httplib::Request &req, httplib::Response &res) const
    {
        auto account = requireSession(req, res);
        if (account && param(parseQuery(req.target, false), "userid") != account->userId) {
            redirect(res, QStringLiteral("/"));
            return std::nullopt;
        }
        return account;
    }

    void addConsoleRoutes()
    {
        Get(R"(/console/main\.do)", [this](const httplib::Request &req, httplib::Response &res) {
            if (const auto account = requireOwnPage(req, res))
                sendHtml(res, ConsolePages::home(*account));
        });
        m_accounts.addRoutes(
            *this, [this](const httplib::Request &req, httplib::Response &res) { return requireOwnPage(req, res); },
            [this](const httplib::Request &req) { return sessionAccount(req); }, [this] { m_login.expireSessions(); },
            [] { dropConnection(); });
        Get(R"(/material/wordSearchAction\.do)", [this](const httplib::Request &req, httplib::Response &res) {
            // The page's own form sends the keyword form-encoded.
            const QString keyword = param(parseQuery(req.target, true), "WordInput").value_or(QString());
            const auto account = requireSession(req, res);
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
            if (!area || *area <= 0)
                return sendHtml(res, QStringLiteral("<p>area missing</p>"), 400);
            serveResults(res, keyword, SearchPage(keyword, SimCatalog::previewAds(keyword, *area), baseUrl()));
        });
    }

    // Holds the price tool's answer as its switch says; false when there is
    // to be none (an error page sent, or the connection dropped).
    bool answerPriceTool(httplib::Response &res) const
    {
        switch (m_priceTool.mode()) {
        case PriceToolSwitch::Mode::Normal:
            return true;
        case PriceToolSwitch::Mode::Status:
            sendHtml(res, TestPages::statusPage(500), 500);
            return false;
        case PriceToolSwitch::Mode::Drop:
            break;
        case PriceToolSwitch::Mode::Slow:
            if (holdConnection(m_priceTool.slowMs()))
                return true;
            break;
        case PriceToolSwitch::Mode::Hang:
            holdConnection(kHangLimitMs);
            break;
        }
        dropConnection();
        return false;
    }

    // The web tools' services: chat service, analytics, IP look-up, and the
    // quick query's answer on the publisher's tool page (before /publisher/).
    void addToolSiteRoutes()
    {
        using namespace ToolSitePages;
        Get("/login.php", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, chatLogin(QString())); });
        Post("/login.php", [](const httplib::Request &req, httplib::Response &res) {
            const Params form = parsePairs(QByteArray::fromStdString(req.body), true);
            if (param(form, "username").value_or(QString()).trimmed().isEmpty()
                || param(form, "password").value_or(QString()).isEmpty())
                return sendHtml(res, chatLogin(QStringLiteral("请输入用户名和密码")));
            setCookie(res, ChatSessionCookie, QLatin1String(ChatSessionValue));
            redirect(res, QStringLiteral("/kf/main.php"));
        });
        const auto signedIn = [](const httplib::Request &req, httplib::Response &res) {
            if (cookie(req, ChatSessionCookie) == QLatin1String(ChatSessionValue))
                return true;
            redirect(res, QStringLiteral("/login.php"));
            return false;
        };
        Get(R"(/kf/main\.php)", [signedIn](const httplib::Request &req, httplib::Response &res) {
            if (signedIn(req, res))
                sendHtml(res, chatDesk());
        });
        // "ms": the page comes that much later, for a capture that must wait for it.
        Get(R"(/kf/visitors\.php)", [this, signedIn](const httplib::Request &req, httplib::Response &res) {
            const Params params = parseQuery(req.target, false);
            const int ms = std::clamp(intParam(params, "ms").value_or(0), 0, kSlowLimitMs);
            if (ms > 0 && !holdConnection(ms))
                return dropConnection();
            if (signedIn(req, res))
                sendHtml(res, chatVisitors(intParam(params, "page").value_or(1)));
        });
        Get(R"(/tongji/?)", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, analyticsStart()); });
        Get(R"(/ips\.asp)", [this](const httplib::Request &req, httplib::Response &res) {
            // The service's own form sends the address form-encoded.
            const QString ip = param(parseQuery(req.target, true), "ip").value_or(QString());
            const QString trimmed = ip.trimmed();
            if (trimmed == QLatin1String(SilentAddress))
                return sendInTwoParts(res, ipLookupFirstPart(ip), QString(), -1);
            if (trimmed == QLatin1String(DroppedAddress))
                return dropConnection();
            if (trimmed == QLatin1String(ErrorAddress))
                return sendHtml(res, ipLookupError(), 500);
            sendInTwoParts(res, ipLookupFirstPart(ip), ipLookupLastPart(ip),
                           trimmed == QLatin1String(SlowAddress) ? SlowAnswerMs : 0);
        });
        Get(R"(/publisher/tool/ip\.asp)", [](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, publisherQuickAnswer(param(parseQuery(req.target, true), "iptext").value_or(QString())));
        });
    }

    void addTestRoutes()
    {
        Get("/test/slow", [this](const httplib::Request &req, httplib::Response &res) {
            const int ms = std::clamp(intParam(parseQuery(req.target, false), "ms").value_or(1000), 0, kSlowLimitMs);
            sendInTwoParts(res, TestPages::slowFirstPart(), TestPages::slowLastPart(), ms);
        });
        // Nothing at all, not even the status line, for `ms`; then a page.
        Get("/test/late", [this](const httplib::Request &req, httplib::Response &res) {
            const int ms = std::clamp(intParam(parseQuery(req.target, false), "ms").value_or(1000), 0, kSlowLimitMs);
            if (holdConnection(ms))
                sendHtml(res, TestPages::slowFirstPart() + TestPages::slowLastPart());
        });
        // One byte every 200 ms for as long as the client listens: a download
        // that never stalls long enough for a transfer timeout.
        Get(R"(/test/trickle(/.*)?)", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink &sink) {
                if (!holdConnection(200))
                    return false;
                return sink.write(" ", 1);
            });
        });
        // Hang and drop take any path after them, so a site setting can point at them.
        Get(R"(/test/hang(/.*)?)", [this](const httplib::Request &, httplib::Response &res) {
            sendInTwoParts(res, TestPages::slowFirstPart(), QString(), -1);
        });
        Get("/test/redirect", [](const httplib::Request &req, httplib::Response &res) {
            const QString to = param(parseQuery(req.target, false), "to").value_or(QString());
            bool ok = to.startsWith(QLatin1Char('/')) && !to.startsWith(QLatin1String("//"))
                      && !to.contains(QLatin1Char('\\'));
            for (const QChar c : to)
                ok = ok && c.unicode() >= 0x20 && c.unicode() != 0x7F;
            if (!ok) {
                sendHtml(res, QStringLiteral("<p>bad redirect target</p>"), 400);
                return;
            }
            QByteArray location;
            for (const char ch : to.toUtf8()) {
                const auto b = quint8(ch);
                location += (b <= 0x20 || b >= 0x7F) ? QByteArray("%") + QByteArray::number(b, 16).toUpper()
                                                      : QByteArray(1, ch);
            }
            res.set_redirect(location.toStdString(), 302);
            sendHtml(res, QStringLiteral("<p>moved</p>"), 302);
        });
        Get("/test/status", [](const httplib::Request &req, httplib::Response &res) {
            const auto code = intParam(parseQuery(req.target, false), "code");
            if (!code) {
                sendHtml(res, QStringLiteral("<p>code missing</p>"), 400);
                return;
            }
            const int status = finalStatus(*code);
            res.status = status;
            if (bodyAllowed(status))
                sendHtml(res, TestPages::statusPage(status), status);
        });
        Get(R"(/test/drop(/.*)?)", [](const httplib::Request &, httplib::Response &) { dropConnection(); });
        Get("/test/setcookie", [](const httplib::Request &req, httplib::Response &res) {
            const Params params = parseQuery(req.target, false);
            const QString name = param(params, "name").value_or(QString());
            const QString value = param(params, "value").value_or(QString());
            if (!isCookieName(name) || !isCookieValue(value)) {
                sendHtml(res, QStringLiteral("<p id=\"error\">bad cookie</p>"), 400);
                return;
            }
            res.set_header("Set-Cookie", (name + QLatin1Char('=') + value + QStringLiteral("; Path=/")).toStdString());
            sendHtml(res, TestPages::cookieSet());
        });
        Get("/test/cookies", [](const httplib::Request &req, httplib::Response &res) {
            QStringList cookies;
            for (size_t i = 0; i < req.get_header_value_count("Cookie"); ++i)
                cookies << QString::fromStdString(req.get_header_value("Cookie", i));
            sendHtml(res, TestPages::cookies(cookies.join(QStringLiteral("; "))));
        });
        Get("/test/form", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::form()); });
        Get("/test/echo", [](const httplib::Request &req, httplib::Response &res) {
            sendHtml(res, TestPages::echo(parseQuery(req.target, true)));
        });
        Get("/test/dialogs", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::dialogs()); });
        Get("/test/popup", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::popup()); });
        Get("/test/clobber", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::clobber()); });
        Get("/test/leave", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::leave()); });
        Get("/test/picture", [this](const httplib::Request &, httplib::Response &res) {
            sendHtml(res, TestPages::picture(m_port));
        });
        Get(R"(/test/picture\.png)", [this](const httplib::Request &, httplib::Response &res) {
            ++m_pictureFetches;
            const QByteArray png = TestPages::picturePng();
            res.set_content(png.constData(), size_t(png.size()), "image/png");
        });
        Get("/test/picture-count", [this](const httplib::Request &, httplib::Response &res) {
            sendText(res, QString::number(m_pictureFetches.load()));
        });
        Get("/test/big", [](const httplib::Request &req, httplib::Response &res) {
            const int rows = std::clamp(intParam(parseQuery(req.target, false), "rows").value_or(100), 0, 100000);
            sendHtml(res, TestPages::big(rows));
        });
    }

    void searchPage(const httplib::Request &req, httplib::Response &res)
    {
        // "+" is a plus here: the program writes a blank as %20.
        const QString keyword = param(parseQuery(req.target, false), "wd").value_or(QString());
        int day;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            day = m_day;
        }
        // Another day, other places: the ads shuffled as an area's preview shuffles them.
        const SimAdBlocks ads = day > 1 ? SimCatalog::previewAds(keyword, day) : SimCatalog::adsFor(keyword);
        serveResults(res, keyword, SearchPage(keyword, ads, baseUrl()));
    }

    // A results page as the search switches have it: the keyword's own, else the general one.
    void serveResults(httplib::Response &res, const QString &keyword, const SearchPage &page)
    {
        SearchMode mode;
        int ms, code;
        quint64 seed;
        int oneIn;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto own = m_keywordSearch.find(keyword);
            const SearchSwitch &s = own != m_keywordSearch.end() ? own->second : m_search;
            mode = s.mode;
            ms = s.ms;
            code = s.code;
            seed = s.seed;
            oneIn = s.oneIn;
        }
        if (mode == SearchMode::Random)
            mode = randomMode(keyword, seed, oneIn);
        switch (mode) {
        case SearchMode::Normal:
            sendHtml(res, page.html(true));
            break;
        case SearchMode::NoCounter:
            sendHtml(res, page.html(false));
            break;
        case SearchMode::Slow:
            sendInTwoParts(res, page.leading(), page.trailing(true), ms);
            break;
        case SearchMode::Hang:
            sendInTwoParts(res, page.leading(), QString(), -1);
            break;
        case SearchMode::Status:
            res.status = code;
            if (bodyAllowed(code))
                sendHtml(res, TestPages::statusPage(code), code);
            break;
        case SearchMode::Drop:
            dropConnection();
            break;
        case SearchMode::Download:
            // The whole page, but to be saved rather than shown.
            res.set_header("Content-Disposition", "attachment; filename=\"s.html\"");
            sendHtml(res, page.html(true));
            break;
        case SearchMode::Abort:
            // Off to an app link, which a browser hands elsewhere: the
            // navigation ends without a page.
            res.set_redirect(kAppLink, 302);
            break;
        case SearchMode::Random:
            break;
        }
    }

    // search=random: one keyword's page in `oneIn` misbehaves in one of the
    // five ways, the same way on every load, chosen from the keyword and the
    // seed alone so that a run can be repeated.
    static SearchMode randomMode(const QString &keyword, quint64 seed, int oneIn)
    {
        quint64 h = 1469598103934665603ull ^ seed;
        for (const QChar c : keyword)
            h = (h ^ c.unicode()) * 1099511628211ull;
        // splitmix64's finish spreads the hash over all bits.
        h += 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        if (h % quint64(oneIn) != 0)
            return SearchMode::Normal;
        static const SearchMode kFaults[] = {SearchMode::Slow, SearchMode::Hang, SearchMode::Status, SearchMode::Drop,
                                             SearchMode::NoCounter};
        return kFaults[(h >> 32) % 5];
    }

    void control(const httplib::Request &req, httplib::Response &res)
    {
        const QString refusal = applyControl(parseQuery(req.target, false));
        if (refusal.isEmpty())
            sendText(res, QStringLiteral("ok"));
        else
            sendText(res, refusal, 400);
    }

public:
    // The switches of one /sim/control query; the reason when refused, else empty.
    QString applyControl(const Params &params)
    {
        std::optional<SearchMode> mode;
        std::optional<QString> keyword, latest, captcha;
        std::optional<bool> other;
        std::optional<int> day;
        std::optional<PriceToolSwitch::Mode> price;
        bool expire = false;
        int ms = 2000, code = 500, oneIn = 10;
        quint64 seed = 1;
        for (const auto &p : params) {
            if (p.first == QLatin1String("search")) {
                static const QPair<const char *, SearchMode> kModes[] = {
                    {"normal", SearchMode::Normal}, {"slow", SearchMode::Slow},     {"hang", SearchMode::Hang},
                    {"status", SearchMode::Status}, {"drop", SearchMode::Drop},     {"nocounter", SearchMode::NoCounter},
                    {"random", SearchMode::Random}, {"download", SearchMode::Download}, {"abort", SearchMode::Abort}};
                for (const auto &m : kModes) {
                    if (p.second == QLatin1String(m.first))
                        mode = m.second;
                }
                if (!mode)
                    return QStringLiteral("unknown search mode: ") + p.second;
            } else if (p.first == QLatin1String("seed") || p.first == QLatin1String("rate")) {
                bool ok = false;
                const quint64 value = p.second.toULongLong(&ok);
                if (!ok || (p.first == QLatin1String("rate") && (value < 1 || value > 1000000)))
                    return QStringLiteral("not a usable number: ") + p.first;
                if (p.first == QLatin1String("seed"))
                    seed = value;
                else
                    oneIn = int(value);
            } else if (p.first == QLatin1String("ms") || p.first == QLatin1String("code")) {
                bool ok = false;
                const int value = p.second.toInt(&ok);
                if (!ok)
                    return QStringLiteral("not a number: ") + p.first;
                if (p.first == QLatin1String("ms"))
                    ms = std::clamp(value, 0, kSlowLimitMs);
                else
                    code = finalStatus(value);
            } else if (p.first == QLatin1String("keyword")) {
                keyword = p.second;
            } else if (p.first == QLatin1String("day")) {
                bool ok = false;
                day = p.second.toInt(&ok);
                if (!ok || *day < 1)
                    return QStringLiteral("not a day: ") + p.second;
            } else if (p.first == QLatin1String("latest")) {
                latest = p.second;
            } else if (p.first == QLatin1String("session")) {
                if (p.second != QLatin1String("expire"))
                    return QStringLiteral("unknown session switch: ") + p.second;
                expire = true;
            } else if (p.first == QLatin1String("account")) {
                if (p.second != QLatin1String("other") && p.second != QLatin1String("same"))
                    return QStringLiteral("unknown account switch: ") + p.second;
                other = p.second == QLatin1String("other");
            } else if (p.first == QLatin1String("price")) {
                price = PriceToolSwitch::parse(p.second);
                if (!price)
                    return QStringLiteral("unknown price switch: ") + p.second;
            } else if (p.first == QLatin1String("captcha")) {
                if (p.second != QLatin1String("random") && !CaptchaImage::isValidCode(p.second))
                    return QStringLiteral("not a picture code: ") + p.second;
                captcha = p.second == QLatin1String("random") ? QString() : p.second;
            } else {
                QString error;
                switch (m_accounts.control(p.first, p.second, error)) {
                case AccountConsole::Control::Done:
                    break;
                case AccountConsole::Control::Refused:
                    return error;
                case AccountConsole::Control::NotMine:
                    return QStringLiteral("unknown key: ") + p.first;
                }
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (mode && keyword) {
                if (*mode == SearchMode::Normal)
                    m_keywordSearch.erase(*keyword);
                else
                    m_keywordSearch[*keyword] = SearchSwitch{*mode, ms, code, seed, oneIn};
            } else if (mode) {
                m_search = SearchSwitch{*mode, ms, code, seed, oneIn};
                m_keywordSearch.clear();
            }
            if (latest)
                m_latest = *latest;
            if (day)
                m_day = *day;
        }
        if (expire)
            m_login.expireSessions();
        if (other)
            m_login.setAnswerAsOtherAccount(*other);
        if (captcha)
            m_login.setFixedCaptcha(*captcha);
        if (price)
            m_priceTool.set(*price, ms);
        return QString();
    }

private:
    mutable std::mutex m_mutex;
    std::set<Connection *> m_connections;
    std::atomic<bool> m_stopping{false};
    struct SearchSwitch {
        SearchMode mode = SearchMode::Normal;
        int ms = 2000;
        int code = 500;
        quint64 seed = 1; // search=random: which pages misbehave, and how
        int oneIn = 10;
    };
    SearchSwitch m_search;
    std::map<QString, SearchSwitch> m_keywordSearch;
    int m_day = 1;
    QString m_latest = QStringLiteral("V1.3");
    std::atomic<int> m_pictureFetches{0};
};

SimServer::SimServer() = default;

SimServer::~SimServer()
{
    stop();
}

bool SimServer::start(quint16 port)
{
    if (m_core)
        return false;
    auto core = std::make_unique<SimServerCore>();
    if (port == 0) {
        const int bound = core->bind_to_any_port("127.0.0.1");
        if (bound <= 0)
            return false;
        core->m_port = quint16(bound);
    } else {
        if (!core->bind_to_port("127.0.0.1", port))
            return false;
        core->m_port = port;
    }
    SimServerCore *server = core.get();
    core->m_thread = std::thread([server] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs, so wait for it (bounded).
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!core->is_running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_core = std::move(core);
    if (!m_core->is_running()) {
        stop();
        return false;
    }
    return true;
}

quint16 SimServer::port() const
{
    return m_core ? m_core->m_port : 0;
}

QString SimServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QString SimServer::endpointsIni() const
{
    const QString base = baseUrl();
    // The search site and the web tools' services are told apart from the
    // console by host name: each gets a name of its own, which the browser
    // resolves to this machine.
    const auto hostBase = [this](const QString &host) {
        return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port());
    };
    const QPair<const char *, QString> entries[] = {
        {"SearchSite", hostBase(QLatin1String(SearchPage::Host))},
        {"ConsoleSite", base},
        {"LoginSite", base},
        {"PromoSiteHost", SimCatalog::promoSiteHost()},
        {"ClickCounterImage", base + QStringLiteral("/c.gif")},
        {"ChatServiceSite", hostBase(QLatin1String(ToolSitePages::ChatHost))},
        {"AnalyticsServiceSite",
         hostBase(QLatin1String(ToolSitePages::AnalyticsHost)) + QLatin1String(ToolSitePages::AnalyticsMount)},
        {"IpLookupSite", hostBase(QLatin1String(ToolSitePages::IpLookupHost))},
        {"PublisherSite", base + QLatin1String(PublisherPages::Mount)},
    };
    QString ini = QStringLiteral("[Endpoints]\r\n");
    for (const auto &e : entries)
        ini += QLatin1String(e.first) + QLatin1Char('=') + e.second + QStringLiteral("\r\n");
    return ini;
}

void SimServer::setFixedCaptcha(const QString &code)
{
    if (m_core)
        m_core->m_login.setFixedCaptcha(code);
}

void SimServer::expireSessions()
{
    if (m_core)
        m_core->m_login.expireSessions();
}

void SimServer::setAnswerAsOtherAccount(bool on)
{
    if (m_core)
        m_core->m_login.setAnswerAsOtherAccount(on);
}

void SimServer::setLoginDelay(int ms)
{
    if (m_core)
        m_core->m_loginDelayMs = std::clamp(ms, 0, 10000);
}

bool SimServer::control(const QString &query)
{
    return m_core && m_core->applyControl(parsePairs(query.toUtf8(), false)).isEmpty();
}

void SimServer::setPriceTool(PriceToolSwitch::Mode mode, int slowMs)
{
    if (m_core)
        m_core->m_priceTool.set(mode, slowMs);
}

int SimServer::loginSubmits() const
{
    return m_core ? m_core->m_loginSubmits.load() : 0;
}

QString SimServer::lastCaptcha() const
{
    return m_core ? m_core->m_login.lastCaptcha() : QString();
}

void SimServer::stop()
{
    if (!m_core)
        return;
    m_core->shutDownConnections();
    m_core->stop();
    if (m_core->m_thread.joinable())
        m_core->m_thread.join();
    m_core.reset();
}
