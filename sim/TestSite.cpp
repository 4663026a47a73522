// The pages the browser pane's tests load: slow, hanging and dropped
// answers, redirects, statuses, cookies, forms, dialogs and picture codes.
#include "SimServerCore.h"

#include "TestPages.h"

#include <QStringList>

#include <algorithm>

using namespace SimHttp;

namespace {

// RFC 6265: a cookie name is a token, a value is cookie-octets.
bool isCookieName(const QString &name)
{
    // A cookie needs a name, while isCookieValue() lets an empty value through.
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // The two range tests refuse control characters, the blank, DEL and everything outside
        // ASCII. What passes is one byte per character in UTF-8 and cannot break the header line.
        if (u <= 0x20 || u >= 0x7F || QStringLiteral("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

// An equals sign is allowed here though not in a name, so "a=b" is a valid value.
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

// Patterns are regular expressions matched against the whole path, so /test/picture does not catch
// /test/picture.png. The handlers outlive this call and may run at the same time; those that need
// the server capture this.
void SimServerCore::addTestRoutes()
{
    Get("/test/slow", [this](const httplib::Request &req, httplib::Response &res) {
        // Without a usable ms the wait is 1000. The lower bound matters: ms=-5 becomes 0, whereas
        // a negative value handed to sendInTwoParts() would mean that the last part never comes.
        const int ms = std::clamp(intParam(parseQuery(req.target, false), "ms").value_or(1000), 0, SlowLimitMs);
        sendInTwoParts(res, TestPages::slowFirstPart(), TestPages::slowLastPart(), ms);
    });
    // Nothing at all, not even the status line, for `ms`; then a page.
    Get("/test/late", [this](const httplib::Request &req, httplib::Response &res) {
        const int ms = std::clamp(intParam(parseQuery(req.target, false), "ms").value_or(1000), 0, SlowLimitMs);
        // The wait comes before anything is put in the response. When it is cut short, the server
        // is stopping or the client has gone, and no page is made.
        if (holdConnection(ms))
            sendHtml(res, TestPages::slowFirstPart() + TestPages::slowLastPart());
    });
    // One byte every 200 ms for as long as the client listens: a download
    // that never stalls long enough for a transfer timeout.
    Get(R"(/test/trickle(/.*)?)", [this](const httplib::Request &, httplib::Response &res) {
        // httplib calls the provider again and again after the handler has returned, so it
        // captures only the server and no locals. It never reports the data as complete; the
        // answer ends when the provider returns false, on a failed wait or a failed write.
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
        // Only a path on this host is taken. "//host" would be read as another host, and browsers
        // treat a backslash like a slash. A missing "to" is empty and fails the first test.
        bool ok = to.startsWith(QLatin1Char('/')) && !to.startsWith(QLatin1String("//"))
                  && !to.contains(QLatin1Char('\\'));
        // Browsers drop tabs and line breaks from an address, which could turn a harmless looking
        // path into one starting with two slashes.
        for (const QChar c : to)
            ok = ok && c.unicode() >= 0x20 && c.unicode() != 0x7F;
        if (!ok) {
            sendHtml(res, QStringLiteral("<p>bad redirect target</p>"), 400);
            return;
        }
        // Header text must be ASCII, so blanks and the bytes of other characters are
        // percent-encoded: 中 becomes %E4%B8%AD. The smallest byte that gets here is 0x20, so the
        // hex form has two digits without padding. A percent sign is passed on unchanged.
        QByteArray location;
        for (const char ch : to.toUtf8()) {
            const auto b = quint8(ch);
            location += (b <= 0x20 || b >= 0x7F) ? QByteArray("%") + QByteArray::number(b, 16).toUpper()
                                                  : QByteArray(1, ch);
        }
        res.set_redirect(location.toStdString(), 302);
        // The status is given again because sendHtml() would otherwise use its default of 200.
        sendHtml(res, QStringLiteral("<p>moved</p>"), 302);
    });
    Get("/test/status", [](const httplib::Request &req, httplib::Response &res) {
        const auto code = intParam(parseQuery(req.target, false), "code");
        if (!code) {
            sendHtml(res, QStringLiteral("<p>code missing</p>"), 400);
            return;
        }
        const int status = finalStatus(*code);
        // Set apart from the page, since a status that allows no body skips sendHtml() and would
        // otherwise go unset. The page names the status really sent, which finalStatus() may have
        // changed.
        res.status = status;
        if (bodyAllowed(status))
            sendHtml(res, TestPages::statusPage(status), status);
    });
    Get(R"(/test/drop(/.*)?)", [](const httplib::Request &, httplib::Response &) { dropConnection(); });
    Get("/test/setcookie", [](const httplib::Request &req, httplib::Response &res) {
        const Params params = parseQuery(req.target, false);
        const QString name = param(params, "name").value_or(QString());
        const QString value = param(params, "value").value_or(QString());
        // A missing parameter counts as empty: without a name the request is refused, but name=a
        // alone sets "a=".
        if (!isCookieName(name) || !isCookieValue(value)) {
            sendHtml(res, QStringLiteral("<p id=\"error\">bad cookie</p>"), 400);
            return;
        }
        // Path=/ sends the cookie to the whole host; by default it would go only to paths under
        // /test. With no expiry given it lasts for the browser session.
        res.set_header("Set-Cookie", (name + QLatin1Char('=') + value + QStringLiteral("; Path=/")).toStdString());
        sendHtml(res, TestPages::cookieSet());
    });
    Get("/test/cookies", [](const httplib::Request &req, httplib::Response &res) {
        // A request may carry several Cookie headers; they are joined with the separator used
        // inside one, so the page shows a single list.
        QStringList cookies;
        for (size_t i = 0; i < req.get_header_value_count("Cookie"); ++i)
            cookies << QString::fromStdString(req.get_header_value("Cookie", i));
        sendHtml(res, TestPages::cookies(cookies.join(QStringLiteral("; "))));
    });
    Get("/test/form", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::form()); });
    Get("/test/echo", [](const httplib::Request &req, httplib::Response &res) {
        // Forms encode a blank as a plus sign, so it is decoded here, unlike in the other routes
        // of this function.
        sendHtml(res, TestPages::echo(parseQuery(req.target, true)));
    });
    Get("/test/dialogs", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::dialogs()); });
    Get("/test/popup", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::popup()); });
    Get("/test/clobber", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::clobber()); });
    Get("/test/leave", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, TestPages::leave()); });
    Get("/test/picture", [this](const httplib::Request &, httplib::Response &res) {
        // The port is read on each request, so it need not be known yet when the routes are added.
        sendHtml(res, TestPages::picture(m_port));
    });
    Get(R"(/test/picture\.png)", [this](const httplib::Request &, httplib::Response &res) {
        // Counts requests, not pages: one view of /test/picture can add two. Nothing in these
        // routes resets it, so compare the count before and after. Being atomic, it needs no lock.
        ++m_pictureFetches;
        const QByteArray png = TestPages::picturePng();
        res.set_content(png.constData(), size_t(png.size()), "image/png");
    });
    Get("/test/picture-count", [this](const httplib::Request &, httplib::Response &res) {
        sendText(res, QString::number(m_pictureFetches.load()));
    });
    Get("/test/big", [](const httplib::Request &req, httplib::Response &res) {
        // The upper bound limits the memory one request can ask for.
        const int rows = std::clamp(intParam(parseQuery(req.target, false), "rows").value_or(100), 0, 100000);
        sendHtml(res, TestPages::big(rows));
    });
}
