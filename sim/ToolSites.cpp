// The web tools' outside services (chat service, analytics, IP look-up) under
// host names of their own, and the publisher's site with its tool page's
// quick query.
#include "SimServerCore.h"

#include "PublisherPages.h"
#include "ToolSitePages.h"

#include <algorithm>

using namespace SimHttp;
using namespace ToolSitePages;

namespace {

// The page is cut after the query form, so a client has the form on screen and then waits
// SlowAnswerMs (1500 ms) for the three answers.
void ipLate(SimServerCore &server, httplib::Response &res, const QString &address)
{
    server.sendInTwoParts(res, ipLookupFirstPart(address), ipLookupLastPart(address), SlowAnswerMs);
}

void ipSilent(SimServerCore &server, httplib::Response &res, const QString &address)
{
    // The -1 stands where ipLate passes a delay and means the rest never follows; the empty last
    // part is a placeholder, not the end of a short page.
    server.sendInTwoParts(res, ipLookupFirstPart(address), QString(), -1);
}

void ipDropped(SimServerCore &, httplib::Response &, const QString &)
{
    SimServerCore::dropConnection();
}

void ipError(SimServerCore &, httplib::Response &res, const QString &)
{
    sendHtml(res, ipLookupError(), 500);
}

// Each row ties an address to the function that writes its whole response. The route looks an
// address up here first, and one without a row gets the normal answer.
const SimFaults::IpFault kIpFaults[] = {
    {SlowAddress, ipLate},
    {SilentAddress, ipSilent},
    {DroppedAddress, ipDropped},
    {ErrorAddress, ipError},
};

} // namespace

SimFaults::Table<SimFaults::IpFault> SimFaults::ipFaults()
{
    // The array has static storage, so the table may refer to it after this function returns.
    return {kIpFaults, std::size(kIpFaults)};
}

void SimServerCore::addToolSiteRoutes()
{
    Get("/login.php", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, chatLogin(QString())); });
    Post("/login.php", [](const httplib::Request &req, httplib::Response &res) {
        const Params form = parsePairs(QByteArray::fromStdString(req.body), true);
        // The name is trimmed but the password is not: a name of two blanks is refused, a password
        // of two blanks is accepted.
        if (param(form, "username").value_or(QString()).trimmed().isEmpty()
            || param(form, "password").value_or(QString()).isEmpty())
            return sendHtml(res, chatLogin(QStringLiteral("请输入用户名和密码")));
        setCookie(res, ChatSessionCookie, QLatin1String(ChatSessionValue));
        redirect(res, QStringLiteral("/kf/main.php"));
    });
    // On false the redirect is already written, so the caller must add nothing to the response.
    // The handlers capture this lambda by value because they run long after this function has
    // returned.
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
        // A missing or negative "ms" gives 0 and so no wait; a value above SlowLimitMs is cut to
        // that limit.
        const int ms = std::clamp(intParam(params, "ms").value_or(0), 0, SlowLimitMs);
        // The wait comes before the sign-in check, so the redirect to the sign-in page is delayed
        // just like the list itself.
        if (ms > 0 && !holdConnection(ms))
            return dropConnection();
        if (signedIn(req, res))
            sendHtml(res, chatVisitors(intParam(params, "page").value_or(1)));
    });
    Get(R"(/tongji/?)", [](const httplib::Request &, httplib::Response &res) { sendHtml(res, analyticsStart()); });
    Get(R"(/ips\.asp)", [this](const httplib::Request &req, httplib::Response &res) {
        // The service's own form sends the address form-encoded.
        const QString ip = param(parseQuery(req.target, true), "ip").value_or(QString());
        if (const SimFaults::IpFault *fault = SimFaults::ipFaults().find(ip.trimmed()))
            return fault->answer(*this, res, ip);
        // A normal answer takes the same two-part way as a late one, with a delay of 0.
        sendInTwoParts(res, ipLookupFirstPart(ip), ipLookupLastPart(ip), 0);
    });
    Get(R"(/publisher/tool/ip\.asp)", [](const httplib::Request &req, httplib::Response &res) {
        sendHtml(res, publisherQuickAnswer(param(parseQuery(req.target, true), "iptext").value_or(QString())));
    });
}

void SimServerCore::addPublisherRoutes()
{
    Get(R"(/publisher/ver\.txt)", [this](const httplib::Request &, httplib::Response &res) {
        QString latest;
        {
            // The lock covers just the copy of m_latest; the document is then built from the copy
            // without holding up other threads.
            std::lock_guard<std::mutex> lock(m_mutex);
            latest = m_latest;
        }
        const QByteArray doc = PublisherPages::versionDocument(latest);
        res.set_content(doc.constData(), size_t(doc.size()), "text/plain; charset=gb18030");
    });
    // The capture keeps the slash: "/publisher/a.htm" asks for page "/a.htm". The pattern also
    // matches ver.txt and tool/ip.asp, and httplib takes the first matching handler in order of
    // registration, so those routes must be added before this one.
    Get(R"(/publisher(/.*))", [](const httplib::Request &req, httplib::Response &res) {
        const QString page = PublisherPages::page(QString::fromStdString(req.matches[1].str()));
        if (page.isEmpty())
            notFound(res);
        else
            sendHtml(res, page);
    });
}
