#pragma once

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
//   /, /ad.asp, /default.asp, /tool/, /wish, /help.asp, /download.asp   publisher pages
//   /ver.txt             version document, GB18030 plain text "softver V1.3"
//   /test/slow?ms=N      first part at once (chunked), "<p id=last>" part N ms later
//   /test/hang           the same first part, then nothing until stop() (at most 10 minutes)
//   /test/redirect?to=P  302 to P (a path: "/" but not "//"), else 400
//   /test/status?code=N  status N (clamped to 200..599) with "<p>status N</p>"
//   /test/drop           closes the connection without an answer
//   /test/setcookie?name=N&value=V   Set-Cookie "N=V; Path=/" (400 for unsafe text)
//   /test/cookies        <pre id="cookies"> with the Cookie header
//   /test/form, /test/echo, /test/dialogs, /test/popup   login-like form, query echo, dialogs, pop-ups
//   /test/picture, /test/picture.png, /test/picture-count   picture code, a new PNG on every
//                        fetch, and the number of fetches so far
//   /test/big?rows=N     a console-like table of N rows (8000 rows: about 1.9 MB)
//   /sim/control?...     switches, answers "ok" (400 and a reason for a bad request)
//
// Control keys of /sim/control (several may be given at once):
//   search=normal        /s answers normally again
//   search=slow&ms=N     /s sends the results at once and the click counter with
//                        the end of the page N ms later (default 2000)
//   search=hang          /s sends the results and then holds the connection
//                        without the counter until stop() (at most 10 minutes)
//   search=status&code=N /s answers status N (200..599, default 500) with a short page
//   search=drop          /s closes the connection without an answer
//   search=nocounter     /s answers the full page without the click-counter image
//   latest=TEXT          /ver.txt becomes "softver TEXT" (default TEXT: V1.3)
// A switch holds for every later request until it is set again.
class SimServer
{
public:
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

    // Ends every open connection at once (hanging pages included) and joins
    // the server's threads. Safe to call twice.
    void stop();

private:
    std::unique_ptr<SimServerCore> m_core;
};
