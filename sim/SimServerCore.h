#pragma once

#include "AccountConsole.h"
#include "PriceToolSwitch.h"
#include "SimFaults.h"
#include "SimLogin.h"
#include "SimRobot.h"

#include <httplib.h>

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

class SearchPage;

// What every site's handlers share: query parsing and the ways to answer
// (SimServer.cpp).
namespace SimHttp {

using Params = QList<QPair<QString, QString>>;

extern const char *const Html; // text/html; charset=utf-8
extern const char *const Text; // text/plain; charset=utf-8
// The longest a page may hang or be held back.
constexpr int HangLimitMs = 10 * 60 * 1000;
constexpr int SlowLimitMs = 10 * 60 * 1000;

// Splits a raw query or form body ("a=1&b=%E4%B8%AD") into decoded pairs.
Params parsePairs(const QByteArray &query, bool plusIsBlank);
Params parseQuery(const std::string &target, bool plusIsBlank);
std::optional<QString> param(const Params &params, const char *name);
std::optional<int> intParam(const Params &params, const char *name);
// Whether the request was addressed to `host` (any port).
bool isHost(const httplib::Request &req, const char *host);
void sendHtml(httplib::Response &res, const QString &html, int status = 200);
void sendText(httplib::Response &res, const QString &text, int status = 200);
// The simulator's own redirects use paths, so its pages work under whatever
// host name reached them.
void redirect(httplib::Response &res, const QString &location);
void setCookie(httplib::Response &res, const char *name, const QString &value);
// The value of one cookie of the request; empty when it has none by that name.
QString cookie(const httplib::Request &req, const char *name);
// A status a client takes as the final answer: informational codes would
// leave it waiting for another status line.
int finalStatus(int code);
bool bodyAllowed(int status);
void notFound(httplib::Response &res);

} // namespace SimHttp

struct SimConnection;

// The server's state and its routes, one file per site: SearchSite.cpp (the
// public search and its switches), ConsoleSite.cpp (sign-in and console),
// ToolSites.cpp (the web tools' services and the publisher), TestSite.cpp
// (the browser pane's test pages); SimServer.cpp keeps the connections, the
// routing and /sim/control. The mutex guards the switches and the connection
// list; handlers run on httplib's worker threads.
class SimServerCore : public httplib::Server
{
public:
    SimServerCore();

    quint16 m_port = 0;
    std::thread m_thread;
    SimLogin m_login; // has its own lock
    AccountConsole m_accounts; // has its own lock
    std::atomic<int> m_loginSubmits{0};
    std::atomic<int> m_loginDelayMs{0};
    PriceToolSwitch m_priceTool;
    SimRobot m_robot; // has its own lock

    void shutDownConnections();
    // The switches of one /sim/control query; the reason when refused, else empty.
    QString applyControl(const SimHttp::Params &params);

    // Ends the current connection without a word; whatever httplib writes next fails.
    static void dropConnection();
    // Holds the current connection for up to `ms`; false when the server
    // stops or the client goes away first.
    bool holdConnection(int ms) const;
    // Sends `first` at once and `last` after `ms` (never when ms < 0) as one chunked answer.
    void sendInTwoParts(httplib::Response &res, const QString &first, const QString &last, int ms);
    QString baseUrl() const;

private:
    // The search switch of all keywords or of one.
    struct SearchSwitch {
        const SimFaults::SearchFault *fault = nullptr; // none: search=random
        int ms = 2000;
        int code = 500;
        quint64 seed = 1; // search=random: which pages misbehave, and how
        int oneIn = 10;
    };

    bool process_and_close_socket(socket_t sock) override;
    bool enter(SimConnection *c);
    void leave(SimConnection *c);
    void addRoutes();
    void control(const httplib::Request &req, httplib::Response &res);

    // SearchSite.cpp
    void addSearchRoutes();
    void searchPage(const httplib::Request &req, httplib::Response &res);
    // A results page as the search switches have it: the keyword's own, else the general one.
    void serveResults(httplib::Response &res, const QString &keyword, const SearchPage &page);
    // The fault a keyword's page answers with now, with its switch.
    const SimFaults::SearchFault &searchFaultOf(const QString &keyword, SearchSwitch *used = nullptr) const;
    static const SimFaults::SearchFault &randomFault(const QString &keyword, quint64 seed, int oneIn);

    // ConsoleSite.cpp
    void addLoginRoutes();
    // The login page with a newly drawn picture code for this browser's attempt.
    void loginPage(const httplib::Request &req, httplib::Response &res, const QString &error);
    std::optional<SimAccount> sessionAccount(const httplib::Request &req) const;
    // The session's account, or nothing after sending the browser to the login page.
    std::optional<SimAccount> requireSession(const httplib::Request &req, httplib::Response &res) const;
    // The session's account when the address names it by "userid"; another
    // account's address goes to the login page like a missing session.
    std::optional<SimAccount> requireOwnPage(const httplib::Request &req, httplib::Response &res) const;
    void addConsoleRoutes();
    // Holds the price tool's answer as its switch says; false when there is
    // to be none (an error page sent, or the connection dropped).
    bool answerPriceTool(httplib::Response &res);

    // ToolSites.cpp
    void addToolSiteRoutes();
    void addPublisherRoutes();

    // TestSite.cpp
    void addTestRoutes();

    // RobotSite.cpp
    void addRobotRoutes();

    mutable std::mutex m_mutex;
    std::set<SimConnection *> m_connections;
    std::atomic<bool> m_stopping{false};
    SearchSwitch m_search;
    std::map<QString, SearchSwitch> m_keywordSearch;
    int m_day = 1;
    QString m_latest = QStringLiteral("V1.3");
    std::atomic<int> m_pictureFetches{0};
};
