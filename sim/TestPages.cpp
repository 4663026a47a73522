/*
 * Builds the HTML pages and images of the /test/ routes in memory, as strings and byte arrays for
 * the caller to send. No state is kept between calls; apart from the random picture, a result
 * depends only on the arguments. Whole documents go through one wrapper, while the slow page is
 * cut into two halves that form a document only when joined in order. The pages lean on each other
 * by address: the form, the popups and the links of the big list lead to /test/echo, and the pages
 * with images fetch /test/picture.png.
 */
#include "TestPages.h"

#include "SimHtml.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

namespace {

// Puts title and body in as they are, so text that comes from a request has to be escaped by the
// caller first, as cookies() and echo() do.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + title
           + QStringLiteral("</title>\n</head>\n<body>\n") + body + QStringLiteral("\n</body>\n</html>\n");
}

// 5x7 digits, one byte per row, bit 4 the leftmost column.
const quint8 kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

} // namespace

// Leaves body and html open on purpose: the browser can show this half while the rest is
// outstanding, and slowLastPart() supplies the closing tags.
QString TestPages::slowFirstPart()
{
    return QStringLiteral("<!DOCTYPE html><html><head><title>slow</title></head><body><p id=\"first\">first part</p>");
}

QString TestPages::slowLastPart()
{
    return QStringLiteral("<p id=\"last\">last part</p></body></html>");
}

// A bare fragment without doctype or head; browsers still build a document around it.
QString TestPages::statusPage(int code)
{
    return QStringLiteral("<p>status ") + QString::number(code) + QStringLiteral("</p>");
}

QString TestPages::cookieSet()
{
    return page(QStringLiteral("cookie"), QStringLiteral("<p id=\"done\">cookie set</p>"));
}

// The header is the client's own text, so it is escaped before it goes inside the pre element.
QString TestPages::cookies(const QString &cookieHeader)
{
    return page(QStringLiteral("cookies"),
                QStringLiteral("<pre id=\"cookies\">") + SimHtml::escape(cookieHeader) + QStringLiteral("</pre>"));
}

// The form can be sent by its submit button or by the link, whose script calls submit() directly
// and then cancels the jump to "#". Neither carries a value into the query, since the button has
// no name, so echo() receives just the three entered_ fields. The listeners on the form run in the
// capture phase and log lines such as "input:entered_login", which shows whether filling a field
// raised the events that typing would.
QString TestPages::form()
{
    return page(QStringLiteral("form"), QStringLiteral(R"(<form id="f" action="/test/echo" method="get">
<input type="text" name="entered_login" id="entered_login">
<input type="password" name="entered_password">
<input type="text" name="entered_imagecode">
<input type="submit" value="登录">
</form>
<a name="Submit" href="#" onclick="document.getElementById('f').submit(); return false;">登录</a>
<div id="events"></div>
<script>
(function () {
    var events = document.getElementById('events');
    function note(e) {
        if (e.target && e.target.name)
            events.appendChild(document.createTextNode(e.type + ':' + e.target.name + '\n'));
    }
    var f = document.getElementById('f');
    f.addEventListener('input', note, true);
    f.addEventListener('change', note, true);
})();
</script>)"));
}

// Writes one div per pair in the order given and merges nothing: a=1&a=2 gives two divs named a.
// An empty list gives an empty body.
QString TestPages::echo(const QList<QPair<QString, QString>> &params)
{
    QString body;
    for (const auto &p : params) {
        body += QStringLiteral("<div class=\"param\" data-name=\"") + SimHtml::escape(p.first) + QStringLiteral("\">")
                + SimHtml::escape(p.second) + QStringLiteral("</div>\n");
    }
    return page(QStringLiteral("echo"), body);
}

// Each dialog blocks the script until it is answered, so "done" appears only after all of them
// have returned. Accepting everything unchanged gives "confirm=true prompt=x done"; dismissing
// both questions gives "confirm=false prompt=null done".
QString TestPages::dialogs()
{
    return page(QStringLiteral("dialogs"), QStringLiteral(R"(<div id="result"></div>
<script>
window.addEventListener('load', function () {
    alert('a');
    var c = confirm('c');
    var p = prompt('p', 'x');
    window.print();
    document.getElementById('result').textContent = 'confirm=' + c + ' prompt=' + p + ' done';
});
</script>)"));
}

QString TestPages::clobber()
{
    // Controls whose names shadow the form's own members, a form that shadows
    // document.body, and a picture whose load handler a script set.
    return page(QStringLiteral("clobber"), QStringLiteral(R"(<form id="f" name="login">
<input name="getAttribute" value="g"><input name="tagName" value="t"><input name="innerText" value="i">
<input name="id" value="x"><input name="value" value="v"><input name="isConnected" value="c">
<input name="click" value="k"><input name="dispatchEvent" value="d">
</form>
<form name="body"><input name="first"></form>
<img id="scripted" src="/test/picture.png">
<p id="marker">clobbered page</p>
<script>
document.getElementById('scripted').onload = function () { this.dataset.loaded = 1; };
</script>)"));
}

QString TestPages::leave()
{
    // Asks "leave this page?" before any navigation away.
    return page(QStringLiteral("leave"), QStringLiteral(R"(<p>stay?</p>
<script>
window.addEventListener('beforeunload', function (e) { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; });
</script>)"));
}

// Asks for a new window in two ways, by a link that needs a click and by a script that runs on
// load without one. The query, blank=1 or popup=1, shows in the echoed page which of them opened
// it.
QString TestPages::popup()
{
    return page(QStringLiteral("popup"), QStringLiteral(R"(<a id="blank" target="_blank" href="/test/echo?blank=1">new window</a>
<script>
window.addEventListener('load', function () { window.open('/test/echo?popup=1'); });
</script>)"));
}

// Shows the same image under two addresses. The second names localhost and the port outright, so
// it is of another origin when the page itself was opened by, say, 127.0.0.1. Only the first image
// marks itself with data-loaded once it has arrived.
QString TestPages::picture(quint16 port)
{
    return page(QStringLiteral("picture"),
                QStringLiteral("<img id=\"code\" src=\"/test/picture.png\" onload=\"this.dataset.loaded=1\">\n"
                               "<img id=\"foreign\" src=\"http://localhost:")
                    + QString::number(port) + QStringLiteral("/test/picture.png\">"));
}

QString TestPages::big(int rows)
{
    QString body;
    // Only a starting size to save reallocations, 16512 characters for 100 rows; appending still
    // grows the string past it. The cast comes before the product, so the arithmetic is done in
    // qsizetype.
    body.reserve(qsizetype(rows) * 160 + 512);
    body += QStringLiteral("<h1>关键词列表</h1>\n<table id=\"list\" class=\"list\" cellpadding=\"2\" cellspacing=\"0\">\n");
    // Numbers start at 1 and are repeated in the checkbox id, the link text and both links, so a
    // row can be found by any of them. With rows 0 the table stays empty but is still closed.
    for (int i = 1; i <= rows; ++i) {
        const QString n = QString::number(i);
        body += QStringLiteral("<tr><td><input type=\"checkbox\" id=\"chk_") + n
                + QStringLiteral("\"></td><td><a href=\"/test/echo?id=") + n
                + QStringLiteral("&amp;op=edit\">关键词") + n
                + QStringLiteral("</a></td><td><span style=\"color:#008000\">有效</span></td><td><a href=\"/test/echo?id=")
                + n + QStringLiteral("&amp;op=del\">删除</a></td></tr>\n");
    }
    body += QStringLiteral("</table>");
    return page(QStringLiteral("big"), body);
}

// The digits drawn are not returned or stored, so a caller has nothing but the image to tell them
// from.
QByteArray TestPages::picturePng()
{
    QRandomGenerator *random = QRandomGenerator::global();
    QImage image(80, 30, QImage::Format_RGB32);
    // Background channels lie in 160 to 255 and ink channels in 0 to 99, so a digit is darker than
    // its ground whatever the draw. The specks are set first and the digits painted over them.
    image.fill(qRgb(160 + random->bounded(96), 160 + random->bounded(96), 160 + random->bounded(96)));
    for (int i = 0; i < 60; ++i)
        image.setPixel(random->bounded(80), random->bounded(30), qRgb(random->bounded(256), random->bounded(256), random->bounded(256)));

    // Four digits drawn at twice the glyph size, each in its own dark colour.
    for (int d = 0; d < 4; ++d) {
        const int digit = random->bounded(10);
        const QRgb ink = qRgb(random->bounded(100), random->bounded(100), random->bounded(100));
        // Digits start at x 6, 24, 42 and 60, and the last ends at 69. With top at most 9 and 14
        // rows of pixels, the lowest is 22, so every pixel stays inside the 80x30 image.
        const int left = 6 + d * 18;
        const int top = 6 + random->bounded(4);
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The mask moves right with the column: column 0 tests 0x10 and column 4 tests
                // 0x01.
                if (!(kDigits[digit][row] & (0x10 >> col)))
                    continue;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx)
                        image.setPixel(left + col * 2 + dx, top + row * 2 + dy, ink);
                }
            }
        }
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore outlive it, and it has to be
    // open for writing before the image is saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray TestPages::counterGif()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00,
                                        0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                        0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    return QByteArray(reinterpret_cast<const char *>(gif), int(sizeof(gif)));
}
