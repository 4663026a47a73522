#pragma once

#include <QString>

// The outside services of the web tools, as the simulator serves them under
// host names of their own (each *.localhost name reaches this server):
//   chat service     /login.php, /kf/main.php, /kf/visitors.php?page=N (&ms=M: M ms late)
//   analytics        /tongji/
//   IP look-up       /ips.asp?ip=ADDRESS&action=2
//   publisher        /publisher/tool/ip.asp?iptext=ADDRESS (the quick query's answer)
// Pages are plain UTF-8 HTML; the markers the program reads are written so
// that the engine's serialisation gives them exactly.
namespace ToolSitePages {

constexpr char ChatHost[] = "kf.localhost";
constexpr char AnalyticsHost[] = "tongji.localhost";
constexpr char AnalyticsMount[] = "/tongji";
constexpr char IpLookupHost[] = "ip.localhost";
constexpr char ChatSessionCookie[] = "kf_session";
constexpr char ChatSessionValue[] = "kf-demo-session";

// The IP look-up's answer to this address comes this much later; to the
// other one it never comes (the page starts and then hangs).
constexpr char SlowAddress[] = "211.136.1.1";
constexpr int SlowAnswerMs = 1500;
constexpr char SilentAddress[] = "192.0.2.1";
// The answer to this address never arrives (the connection is dropped), to
// that one it is an error page (status 500).
constexpr char DroppedAddress[] = "198.51.100.1";
constexpr char ErrorAddress[] = "198.51.100.2";

// Chat service: the sign-in form (any non-empty name and password sign in),
// with an error line when `error` is not empty.
QString chatLogin(const QString &error);
// The desk after sign-in: links to the visitor list; not a visitor list itself.
QString chatDesk();
// The visitor list, page 1 or 2 (anything else gives page 1).
QString chatVisitors(int page);
// The visitor lines the list shows on page 1 and on page 2, as the title attributes hold them.
QStringList visitorTitles(int page);

// Analytics service: its start page.
QString analyticsStart();

// IP look-up service: the query form and, below it, the three answers for
// `address` (the form page is the answer page of the example address). The
// page in two parts: the first ends after the form.
QString ipLookupFirstPart(const QString &address);
QString ipLookupLastPart(const QString &address);

// The three answers the service gives for an address, as plain text.
struct IpAnswers {
    QString main;
    QString firstReference;
    QString secondReference;
};
IpAnswers ipAnswers(const QString &address);

// The service's error page: no form, no answer.
QString ipLookupError();

// Publisher's tool page answer for the quick query, the form again on top.
QString publisherQuickAnswer(const QString &address);
// The quick-query form of the publisher's tool page.
QString publisherQuickForm(const QString &value);

} // namespace ToolSitePages
