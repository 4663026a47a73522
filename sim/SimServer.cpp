#include "SimServer.h"

#include "SimServerCore.h"

#include "CaptchaImage.h"
#include "PublisherPages.h"
#include "SearchPage.h"
#include "SimCatalog.h"
#include "SimHtml.h"
#include "ToolSitePages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

using namespace SimHttp;

// One accepted connection. Its socket is closed only after it has left the
// server's list, so stop() can shut down every listed socket safely.
struct SimConnection {
    int fd = -1;
    // Set once by dropConnection() and not cleared again; from then on the stream refuses to write
    // and the request loop ends.
    std::atomic<bool> dropped{false};
};

namespace {

using Clock = std::chrono::steady_clock;

// A connection keeps its worker for its whole life, idle waits and held pages included, so this is
// also how many connections are answered at the same time.
constexpr int kWorkers = 32;
// Also announced to clients in whole seconds (5000 / 1000 = 5), so a value that is no multiple of
// 1000 would be announced too short.
constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 5000;
// Used twice, for the announced Keep-Alive limit and for the loop that enforces it, so the two
// cannot drift apart.
constexpr size_t kKeepAliveMaxRequests = 100;

// The connection the current worker thread is answering.
thread_local SimConnection *t_connection = nullptr;

// Waits until `fd` has one of `events` (or hangs up); false on timeout.
bool waitFor(int fd, short events, int timeoutMs)
{
    // A fixed deadline, from which the rest is worked out on each round: a wait interrupted by
    // signals does not start over with the full timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::max<long long>(0, left)));
        // Errors and hang-ups count as ready too; the recv or send that follows reports them.
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// Fills in the IPv4 address and port of either end of the socket. On failure or another address
// family both outputs keep what the caller put there.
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
    explicit ConnectionStream(SimConnection &c) : m_c(c) {}

    bool is_readable() const override
    {
        // Bytes still in the buffer count as readable without asking the socket. A client may send
        // two requests in one packet; the second is then already here, and poll would wait for
        // data that never comes.
        return m_pos < m_len || waitFor(m_c.fd, POLLIN, kReadTimeoutMs);
    }
    bool is_writable() const override
    {
        return !m_c.dropped && waitFor(m_c.fd, POLLOUT, kWriteTimeoutMs);
    }

    ssize_t read(char *ptr, size_t size) override
    {
        // Refills only when the buffer is used up, so one recv can serve many small reads. With 10
        // bytes buffered and size 4, three calls return 4, 4 and 2.
        if (m_pos >= m_len) {
            if (!waitFor(m_c.fd, POLLIN, kReadTimeoutMs))
                return -1;
            ssize_t n;
            do {
                n = ::recv(m_c.fd, m_buf, sizeof m_buf, 0);
            } while (n < 0 && errno == EINTR);
            // 0 means that the peer has closed its side, -1 an error; a timeout above gives -1 as
            // well. The buffer positions stay as they were, so it still counts as empty.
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
            // MSG_DONTWAIT makes a full send buffer return EAGAIN instead of blocking, so that the
            // waiting happens in waitFor() with its time limit. MSG_NOSIGNAL turns a closed peer
            // into an error return.
            const ssize_t n = ::send(m_c.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            // May be less than size; the caller has to send the rest with another call.
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            // Only a full buffer is worth another try, and only once there is room again. The time
            // limit applies to each wait, not to the whole write, and dropped is checked again
            // before the next send.
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(m_c.fd, POLLOUT, kWriteTimeoutMs))
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressOf(m_c.fd, true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressOf(m_c.fd, false, ip, port); }
    socket_t socket() const override { return m_c.fd; }

private:
    SimConnection &m_c;
    char m_buf[4096];
    // Unread bytes are m_buf[m_pos] up to m_buf[m_len - 1]; m_pos never passes m_len, and equal
    // values mean that nothing is left.
    size_t m_pos = 0;
    size_t m_len = 0;
};

} // namespace

namespace SimHttp {

const char *const Html = "text/html; charset=utf-8";
const char *const Text = "text/plain; charset=utf-8";

// Splits a raw query or form body ("a=1&b=%E4%B8%AD") into decoded pairs.
Params parsePairs(const QByteArray &query, bool plusIsBlank)
{
    Params params;
    for (const QByteArray &item : query.split('&')) {
        // Skips the gaps in "a=1&&b=2" and the single empty item that splitting an empty query
        // gives.
        if (item.isEmpty())
            continue;
        // Only the first "=" separates: "a=b=c" is the name "a" with the value "b=c", and "flag"
        // alone gets an empty value. Splitting comes before decoding, so an encoded "&" or "="
        // stays part of its text. Order and duplicates are kept.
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

// The first pair of that name wins when it is given twice. A name present without a value gives an
// empty string, which differs from nullopt for a missing one.
std::optional<QString> param(const Params &params, const char *name)
{
    for (const auto &p : params) {
        if (p.first == QLatin1String(name))
            return p.second;
    }
    return std::nullopt;
}

// Gives nullopt both for a missing parameter and for text that is no int, such as "12x" or a
// number too large, so callers cannot tell these cases apart.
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

void sendHtml(httplib::Response &res, const QString &html, int status)
{
    res.status = status;
    res.set_content(html.toStdString(), Html);
}

void sendText(httplib::Response &res, const QString &text, int status)
{
    res.status = status;
    res.set_content(text.toStdString(), Text);
}

// The simulator's own redirects use paths, so its pages work under whatever
// host name reached them.
void redirect(httplib::Response &res, const QString &location)
{
    res.set_redirect(location.toStdString(), 302);
    // Gives the redirect a small body and states the 302 again, because sendHtml() sets the status
    // itself.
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
    // The "=" belongs to the prefix, so looking for "sim" does not find "sim_session=...".
    const QString prefix = QLatin1String(name) + QLatin1Char('=');
    // Goes through repeated Cookie headers as well as the items within one; the first match wins.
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
    // For example 100 becomes 200 and 700 becomes 599, while 404 stays.
    return std::clamp(code, 200, 599);
}

// Tells whether an answer with this status may carry content: 204, 205 and 304 are defined to have
// none.
bool bodyAllowed(int status)
{
    return status != 204 && status != 205 && status != 304;
}

void notFound(httplib::Response &res)
{
    sendHtml(res, QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>404</title></head>"
                                 "<body><p>404 not found</p></body></html>\n"), 404);
}

} // namespace SimHttp

SimServerCore::SimServerCore()
{
    // The first row of the table is the normal behaviour; applyControl() relies on the same order,
    // so that row has to stay first.
    m_search.fault = SimFaults::searchFaults().begin();
    // httplib takes ownership of the pool and deletes it when its accept loop ends.
    new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // Only for the Keep-Alive header httplib writes; the loop below applies them.
    set_keep_alive_max_count(kKeepAliveMaxRequests);
    set_keep_alive_timeout(kReadTimeoutMs / 1000);
    set_default_headers({{"Cache-Control", "no-store"}});
    // httplib would add SO_REUSEPORT, letting a second server share the port.
    set_socket_options([](socket_t sock) {
        // Lets a restarted server bind a port whose earlier connections still linger in TIME_WAIT.
        const int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    addRoutes();
}

// The sites' routes in the order they are matched: a site's own paths come
// before anything that would take them (the publisher's tool page before
// /publisher/), and a 404 page last.
void SimServerCore::addRoutes()
{
    addSearchRoutes();
    Get(R"(/sim/control)", [this](const httplib::Request &req, httplib::Response &res) { control(req, res); });
    addLoginRoutes();
    addConsoleRoutes();
    addToolSiteRoutes();
    addPublisherRoutes();
    addTestRoutes();
    addRobotRoutes();
    Get(".*", [](const httplib::Request &, httplib::Response &res) { notFound(res); });
}

void SimServerCore::shutDownConnections()
{
    // Setting the flag and walking the list under one lock leaves no gap: a connection either is
    // listed already and gets shut down here, or finds the flag set in enter(). As leave() needs
    // the same lock, no listed socket can be closed, and its number reused, during the walk.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    for (SimConnection *c : m_connections)
        ::shutdown(c->fd, SHUT_RDWR);
}

// Replaces httplib's own connection loop so that every socket is known
// (stop() shuts them all down) and the handlers can reach theirs.
bool SimServerCore::process_and_close_socket(socket_t sock)
{
    // Lives on this worker's stack while the list and t_connection point to it, so both have to
    // let go of it before the function returns.
    SimConnection c;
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
        // Counts down from 100; at left == 1 httplib is told to close the connection, so the
        // client learns that this answer is the last.
        for (size_t left = kKeepAliveMaxRequests; left > 0; --left) {
            // Waits for the next request (up to the read timeout); stop() wakes it.
            if (!stream.is_readable() || m_stopping)
                break;
            bool closed = false;
            ret = process_request(stream, left == 1, closed, setup);
            if (!ret || closed || c.dropped)
                break;
        }
        // The worker goes on to serve other connections, so the pointer must not outlive this one.
        // Leaving the list comes before the close below, as shutDownConnections() uses the listed
        // descriptors.
        t_connection = nullptr;
        leave(&c);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

bool SimServerCore::enter(SimConnection *c)
{
    // Checks and inserts under the lock that shutDownConnections() takes. After a refusal the
    // caller closes the socket without reading a request.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return false;
    m_connections.insert(c);
    return true;
}

void SimServerCore::leave(SimConnection *c)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connections.erase(c);
}

// Ends the current connection without a word; whatever httplib writes next fails.
void SimServerCore::dropConnection()
{
    // Does nothing on a thread that is not answering a connection. The socket is only shut down
    // here; closing it is left to process_and_close_socket(), which still uses it.
    if (SimConnection *c = t_connection) {
        c->dropped = true;
        ::shutdown(c->fd, SHUT_RDWR);
    }
}

// Holds the current connection for up to `ms`; false when the server
// stops or the client goes away first.
bool SimServerCore::holdConnection(int ms) const
{
    const SimConnection *c = t_connection;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping) {
        // Rounded up: a hold never ends before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return true;
        // Short slices let the loop notice m_stopping within about 100 ms even if nothing happens
        // on the socket. A hold of 250 ms takes roughly 100, 100 and 50.
        const int slice = int(std::min<long long>(left, 100));
        // Without a connection there is no client to watch, so only the time and the stop flag
        // count.
        if (!c) {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            continue;
        }
        // Asks for the peer's hang-up and not for POLLIN: a further request already waiting on the
        // socket would otherwise end each poll at once and make this a busy loop.
        pollfd p{c->fd, POLLRDHUP, 0};
        if (::poll(&p, 1, slice) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
            return false;
    }
    return false;
}

// Sends `first` at once and `last` after `ms` (never when ms < 0) as one chunked answer.
void SimServerCore::sendInTwoParts(httplib::Response &res, const QString &first, const QString &last, int ms)
{
    res.set_chunked_content_provider(
        Html, [this, a = first.toStdString(), b = last.toStdString(), ms](size_t offset, httplib::DataSink &sink) {
            // httplib calls again with the number of bytes sent so far, which is how the two parts
            // are told apart; first therefore needs at least one byte.
            if (offset == 0)
                return sink.write(a.data(), a.size());
            // The hang case: returning false breaks the answer off without the closing chunk, so
            // the client does not take it as complete.
            if (ms < 0) {
                holdConnection(HangLimitMs);
                return false;
            }
            if (!holdConnection(ms))
                return false;
            sink.write(b.data(), b.size());
            // Writes the closing chunk; without it httplib would ask for more data.
            sink.done();
            return true;
        });
}

QString SimServerCore::baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

void SimServerCore::control(const httplib::Request &req, httplib::Response &res)
{
    // A plus stays a plus here, so keyword=c++ means the keyword "c++".
    const QString refusal = applyControl(parseQuery(req.target, false));
    if (refusal.isEmpty())
        sendText(res, QStringLiteral("ok"));
    else
        sendText(res, refusal, 400);
}

// The switches of one /sim/control query; the reason when refused, else empty.
QString SimServerCore::applyControl(const Params &params)
{
    // The fault chosen by search=..., null for search=random.
    struct SearchChoice {
        const SimFaults::SearchFault *fault;
    };
    // Unset means that the query did not name the switch, which then keeps its present state. For
    // search there are three cases: not given, given with a fault, and given with a null fault for
    // random.
    std::optional<SearchChoice> search;
    std::optional<QString> keyword, latest, captcha, robot;
    std::optional<bool> other;
    std::optional<int> day;
    const SimFaults::PriceFault *price = nullptr;
    bool expire = false;
    // Defaults for values the query leaves out. They are used after the loop, so
    // "ms=300&search=slow" equals "search=slow&ms=300", and one ms serves search, price and robot
    // alike. When a key is repeated, its last value counts.
    int ms = 2000, code = 500, oneIn = 10;
    quint64 seed = 1;
    for (const auto &p : params) {
        if (p.first == QLatin1String("search")) {
            // search=random leaves the fault to each keyword (randomFault).
            const SimFaults::SearchFault *fault = SimFaults::searchFaults().find(p.second);
            if (!fault && p.second != QLatin1String("random"))
                return QStringLiteral("unknown search mode: ") + p.second;
            search = SearchChoice{fault};
        } else if (p.first == QLatin1String("seed") || p.first == QLatin1String("rate")) {
            bool ok = false;
            const quint64 value = p.second.toULongLong(&ok);
            // seed may be any unsigned 64-bit number. The upper limit for rate keeps the cast to
            // int exact, and the lower one rules out "one in zero".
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
            // Out-of-range numbers are pulled into range rather than refused; only text that is no
            // number gets a reason.
            if (p.first == QLatin1String("ms"))
                ms = std::clamp(value, 0, SlowLimitMs);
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
            price = SimFaults::priceFaults().find(p.second);
            if (!price)
                return QStringLiteral("unknown price switch: ") + p.second;
        } else if (p.first == QLatin1String("robot")) {
            robot = p.second;
        } else if (p.first == QLatin1String("captcha")) {
            if (p.second != QLatin1String("random") && !CaptchaImage::isValidCode(p.second))
                return QStringLiteral("not a picture code: ") + p.second;
            // An empty string stands for random codes, which is distinct from captcha not being
            // given at all.
            captcha = p.second == QLatin1String("random") ? QString() : p.second;
        } else {
            // Keys not known here are offered to the account lists. NotMine makes the key unknown
            // altogether, while Refused means that the key is theirs but its value is not usable.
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
    // The robot checks its mode name itself, so it comes before the switches below: a refused name
    // returns while search, latest, day, session, account, captcha and price are still unchanged.
    if (robot) {
        QString error;
        if (!m_robot.set(*robot, ms, error))
            return error;
    }
    {
        // Search, latest and day change under one lock, so a reader holding it sees all of a
        // query's changes to them or none.
        std::lock_guard<std::mutex> lock(m_mutex);
        const SimFaults::SearchFault &normal = *SimFaults::searchFaults().begin();
        // A keyword's switch back to normal removes its entry instead of storing a normal one.
        // keyword= without search= changes nothing.
        if (search && keyword) {
            if (search->fault == &normal)
                m_keywordSearch.erase(*keyword);
            else
                m_keywordSearch[*keyword] = SearchSwitch{search->fault, ms, code, seed, oneIn};
        } else if (search) {
            // A switch without a keyword replaces the general one and forgets the single keywords'
            // entries, so an earlier "search=hang&keyword=KW" no longer holds.
            m_search = SearchSwitch{search->fault, ms, code, seed, oneIn};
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
    // Uses this query's ms, or 2000 when it has none, whatever an earlier query set.
    if (price)
        m_priceTool.set(price->mode, ms);
    return QString();
}

// Defined here and not in the header, where SimServerCore is only declared: unique_ptr needs the
// complete type to delete it.
SimServer::SimServer() = default;

SimServer::~SimServer()
{
    stop();
}

bool SimServer::start(quint16 port)
{
    if (m_core)
        return false;
    // A new core for each start, so switches, counters and robot posts begin afresh. It stays
    // local until the port is bound; if binding fails, it is simply destroyed and start() can be
    // called again.
    auto core = std::make_unique<SimServerCore>();
    if (port == 0) {
        const int bound = core->bind_to_any_port("127.0.0.1");
        if (bound <= 0)
            return false;
        // Set before the server thread starts, so request handlers can read it without a lock.
        core->m_port = quint16(bound);
    } else {
        if (!core->bind_to_port("127.0.0.1", port))
            return false;
        core->m_port = port;
    }
    // The thread gets the plain pointer because core is moved into m_core below. The object itself
    // stays where it is, and stop() joins the thread before deleting it.
    SimServerCore *server = core.get();
    core->m_thread = std::thread([server] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs, so wait for it (bounded).
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!core->is_running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Handed over before the check so that a failed start can clean up through stop(): destroying
    // a std::thread that has not been joined would end the program.
    m_core = std::move(core);
    if (!m_core->is_running()) {
        stop();
        return false;
    }
    return true;
}

quint16 SimServer::port() const
{
    // 0 stands for "not running"; baseUrl() and endpointsIni() then build addresses with port 0,
    // so call them after a successful start().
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
    // The setting lives in the core: without a running server the call does nothing, and stop()
    // discards what was set.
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
    // Pulled into range, so -5 becomes 0 and 20000 becomes 10000.
    if (m_core)
        m_core->m_loginDelayMs = std::clamp(ms, 0, 10000);
}

bool SimServer::control(const QString &query)
{
    // Takes the same path as the HTTP route, pluses kept, but drops the reason for a refusal. Also
    // false when no server runs.
    return m_core && m_core->applyControl(parsePairs(query.toUtf8(), false)).isEmpty();
}

void SimServer::setPriceTool(PriceToolSwitch::Mode mode, int slowMs)
{
    if (m_core)
        m_core->m_priceTool.set(mode, slowMs);
}

QList<SimRobot::Post> SimServer::robotPosts() const
{
    return m_core ? m_core->m_robot.posts() : QList<SimRobot::Post>();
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
    // Comes first because workers may be waiting on a socket or holding a page for minutes; the
    // shutdown and the stop flag wake them. A connection accepted from now on is turned away by
    // enter().
    m_core->shutDownConnections();
    // Ends the accept loop. httplib then waits for its workers before listen_after_bind() returns,
    // so the join below covers them as well.
    m_core->stop();
    if (m_core->m_thread.joinable())
        m_core->m_thread.join();
    // Only now does no thread use the core any more. The null pointer makes a second stop() return
    // at once and allows a new start().
    m_core.reset();
}
