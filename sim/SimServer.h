#pragma once

#include "PriceToolSwitch.h"
#include "SimRobot.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class SimServerCore;

// The local platform simulator: one HTTP server on 127.0.0.1 that serves every
// page the program reads (search results, publisher pages) and the pages the
// browser-pane tests load. It runs in its own thread with a bounded pool of
// workers; the owner's thread only starts and stops it.
//
// Routes
//   /s?wd=KEYWORD        results page (UTF-8 percent-encoded keyword, "+" is a plus)
//   /c.gif               the click-counter image (1x1 GIF)
//   /landing?to=ADDRESS  an advertiser's page, where the ads link to
//   /publisher/, /publisher/ad.asp, /publisher/default.asp, /publisher/tool/,
//   /publisher/wish, /publisher/help.asp, /publisher/download.asp   publisher pages
//   /publisher/ver.txt   version document, GB18030 plain text "softver V1.3"
//
// Sign-in (LoginSite) and console (ConsoleSite); sessions are cookies, so
// both sites are this server under the same host name:
//   /                    the login page; it draws a new picture code for the
//                        browser's attempt (cookie sim_attempt) on every load.
//                        With a valid session: 302 to /console/main.do?userid=ID
//   /login/imagecode.png the attempt's code as an 80x30 PNG
//   /login/submit        POST entered_login, entered_password, entered_imagecode
//                        (form-encoded). Wrong code, wrong user or password, or
//                        the locked account: the login page again with the error
//                        "验证码错误", "用户名或密码错误" or "帐号已被冻结" and a new
//                        code. A code counts for one submit. Success: cookie
//                        sim_session (HttpOnly, Path=/) and 302 to
//                        /console/main.do?userid=ID
// Console pages need a session and otherwise answer 302 to "/". Those whose
// address names the account (userid=ID) also send another account's address
// to "/" (which forwards a signed-in browser to its own console home):
//   /console/main.do?userid=ID             console home
//   /plan/planListAction.do?userid=ID, /unit/unitListAction.do, /material/materialListAction.do
//                        the account's plan, unit and keyword lists (AccountConsole.h,
//                        with their switches)
//   /material/wordSearchAction.do[?WordInput=KW]   price tool: input WordInput,
//                        button WordSearchBtn; with a keyword (form-encoded) its
//                        made-up price table. The price switch applies.
//   /fc-mc/spread/AdPreview.do             preview home
//   /report/defaultReportAction.do         report page
//   /fc-mc/spread/tool.do                  keep-alive page: 302 to
//                        /fc-mc/spread/tool.do?userid=ID unless the address
//                        already names the session's account; the page has the
//                        link named MainNavToolLink
//   /fc-mc/spread/preview.do?userid=ID&vcode=&keyword=KW&area=N   the ad preview:
//                        a results page like /s (keyword as there) with the ads of
//                        SimCatalog::previewAds(KW, N); area 1 is the public page.
//                        400 without a positive area. The search switches apply.
// Web tools (ToolSitePages.h): ChatServiceSite, AnalyticsServiceSite and
// IpLookupSite are this server under host names of their own (*.localhost):
//   /login.php           chat service sign-in (GET form, POST any name and password)
//   /kf/main.php, /kf/visitors.php?page=1|2   the desk and the visitor list (signed in)
//   /tongji/             analytics start page
//   /ips.asp?ip=A&action=2   IP look-up form and answers; one address answers
//                        slowly, one never
//   /publisher/tool/ip.asp?iptext=A   the publisher tool page's quick query answer
//   /test/slow?ms=N      first part at once (chunked), "<p id=last>" part N ms later
//   /test/hang[/...]     the same first part, then nothing until stop() (at most 10 minutes)
//   /test/trickle[/...]  plain text, one blank every 200 ms, never ending (until stop())
//   /test/redirect?to=P  302 to P (a path: "/" but not "//"), else 400
//   /test/status?code=N  status N (clamped to 200..599) with "<p>status N</p>"
//   /test/drop[/...]     closes the connection without an answer
//   /test/setcookie?name=N&value=V   Set-Cookie "N=V; Path=/" (400 for unsafe text)
//   /test/cookies        <pre id="cookies"> with the Cookie header
//   /test/form, /test/echo, /test/dialogs, /test/popup   login-like form, query echo, dialogs, pop-ups
//   /test/clobber        controls named after element members, a script-set picture load handler
//   /test/leave          a page that asks before being left (beforeunload)
//   /test/picture, /test/picture.png, /test/picture-count   picture code, a new PNG on every
//                        fetch, and the number of fetches so far
//   /test/big?rows=N     a console-like table of N rows (8000 rows: about 1.9 MB)
//   /robot/send?...      a group chat robot's webhook (POST): keeps the post and
//                        answers {"errcode":0,"errmsg":"ok"} (see robot=...)
//   /sim/robot           what the robot was sent, one post per line: the address
//                        as requested (path and query), TAB, the body
//   /sim/control?...     switches, answers "ok" (400 and a reason for a bad request)
//   /sim/fault?wd=KEYWORD  how the search switches answer that keyword's page now:
//                        normal, slow, hang, status, drop, nocounter, download or abort
//   /sim/expect?wd=KEYWORD&address=A   the result line the program must write for
//                        that keyword's public results page and display address A
//
// Control keys of /sim/control (several may be given at once). Each fault of
// search=, price= and listfault= is a row of its table in SimFaults.h:
//   search=normal        /s answers normally again
//   search=slow&ms=N     /s sends the results at once and the click counter with
//                        the end of the page N ms later (default 2000)
//   search=hang          /s sends the results and then holds the connection
//                        without the counter until stop() (at most 10 minutes)
//   search=status&code=N /s answers status N (200..599, default 500) with a short page
//                        (none for 204 and 205, which leave the browser on the page before)
//   search=drop          /s closes the connection without an answer
//   search=nocounter     /s answers the full page without the click-counter image
//   search=download      /s answers the full page as a file to save (Content-Disposition:
//                        attachment): the browser shows nothing new
//   search=abort         /s redirects to an app link, no web address: the navigation
//                        ends without a page
//   search=random&seed=S&rate=N   the page of one keyword in N (default 10)
//                        misbehaves in one of the first five ways above (slow for ms),
//                        the same way on every load; which keywords and how
//                        follow from the keyword and S (default 1) alone
//   keyword=KW           with search=...: the switch holds for that keyword's results
//                        and previews only (search=normal&keyword=KW lifts it); a
//                        search switch without keyword= lifts every keyword's own
//   day=N                /s shows day N's ads: day 1 (the start) as always, any
//                        other day the ads of SimCatalog::dayAds(KW, N), so
//                        that runs on several "days" see places move
//   latest=TEXT          /publisher/ver.txt becomes "softver TEXT" (default TEXT: V1.3)
//   session=expire       every current session becomes invalid
//   account=other        valid sessions answer as the other account (OtherUserId)
//   account=same         each session answers as its own account again
//   captcha=CODE         later login pages draw CODE (four ASCII letters or
//                        digits, taken in upper case) instead of a random code
//   captcha=random       random codes again
//   price=normal         the price tool page answers at once again
//   price=slow&ms=N      the price tool page answers N ms late (default 2000)
//   price=hang           the price tool page never answers (until stop(), at most 10 minutes)
//   price=status         the price tool page answers status 500 with a short page
//   price=drop           the price tool page closes the connection without an answer
//   robot=normal         the robot takes every post again
//   robot=fail           the robot answers every post with status 500
//   robot=failonce       the next post fails with status 500, later ones are taken
//   robot=refuse         the robot answers errcode 310000 (a signature that does not match)
//   robot=slow&ms=N      the robot answers N ms late (default 2000)
//   accountdata, pagesize, total, paging, listfault   the account lists' switches (AccountConsole.h)
// A switch holds for every later request until it is set again.
class SimServer
{
public:
    // The advertiser accounts. The locked one signs in with its password only
    // to be told "帐号已被冻结".
    static constexpr char DemoUser[] = "demo";
    static constexpr char DemoPassword[] = "demo123";
    static constexpr char DemoUserId[] = "81234567";
    static constexpr char OtherUser[] = "other";
    static constexpr char OtherPassword[] = "other123";
    static constexpr char OtherUserId[] = "87654321";
    static constexpr char LockedUser[] = "locked";
    static constexpr char LockedPassword[] = "locked123";
    static constexpr char LockedUserId[] = "80000001";

    SimServer();
    ~SimServer(); // stops the server

    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    // Listens on 127.0.0.1 only; 0 takes a free port. False when the port
    // cannot be bound or the server already runs.
    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT"

    // "[Endpoints]" and one "Key=value" line per endpoint setting, each line
    // ending with CR LF, all pointing at this server.
    QString endpointsIni() const;

    // The switches of /sim/control for in-process tests; they act only while
    // the server runs and are reset by the next start().
    // A fixed picture code (see captcha=CODE); an empty or unusable code
    // draws at random again.
    void setFixedCaptcha(const QString &code);
    void expireSessions();
    void setAnswerAsOtherAccount(bool on);
    // The code the latest login page drew; empty before the first.
    QString lastCaptcha() const;
    // How many login forms were posted since start().
    int loginSubmits() const;
    // The login form's answer comes this much later (0 to 10000 ms).
    void setLoginDelay(int ms);
    // The switches of a /sim/control query ("search=hang&keyword=KW"), applied
    // in-process; false, changing nothing, for a query the route refuses.
    bool control(const QString &query);
    // How the price tool page answers (see price=...).
    void setPriceTool(PriceToolSwitch::Mode mode, int slowMs = PriceToolSwitch::DefaultSlowMs);

    // What the chat robot was sent since start(), oldest first.
    QList<SimRobot::Post> robotPosts() const;

    // Ends every open connection at once (hanging pages included) and joins
    // the server's threads. Safe to call twice.
    void stop();

private:
    std::unique_ptr<SimServerCore> m_core;
};
