/*
 * Cuts visitor lines and address answers out of page HTML by fixed marker strings, and holds the
 * texts and address checks the web tools use with them. The marker walk in piecesBetween feeds
 * both readers: visitor titles then have their attribute escapes undone, while answer pieces are
 * reduced to plain text. No function keeps state between calls, and input that lacks the markers
 * gives empty results instead of an error. The markers match exactly, case and spacing included,
 * so they depend on the HTML form the pane delivers.
 */
#include "ToolRules.h"

#include <QUrl>

#include <optional>

namespace {

// The pieces of `text` between the markers, in order, the end marker's
// position being where the next search starts (as ExtractBetween walks).
QStringList piecesBetween(const QString &text, const QString &start, const QString &end)
{
    QStringList pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype s = text.indexOf(start, from);
        if (s < 0)
            break;
        const qsizetype begin = s + start.size();
        const qsizetype e = text.indexOf(end, begin);
        // A start without an end yields nothing: with "[" and "]" as markers, "[a]x[b" gives only
        // "a".
        if (e < 0)
            break;
        pieces << text.mid(begin, e - begin);
        from = e;
    }
    return pieces;
}

// A quoted attribute value of the legacy markup escapes only "&" and '"'.
QString unescapeAttribute(const QString &value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QStringView rest = QStringView(value).mid(i);
        if (rest.startsWith(QLatin1String("&amp;"))) {
            out += QLatin1Char('&');
            // The loop's own step adds one, so 4 + 1 passes the five characters of the escape.
            // Each escape is undone once: "&amp;quot;" becomes "&quot;", not a quotation mark.
            i += 4;
        } else if (rest.startsWith(QLatin1String("&quot;"))) {
            out += QLatin1Char('"');
            i += 5;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Text content of a piece of markup: tags dropped, the common entities decoded.
QString plainText(const QString &html)
{
    QString text;
    text.reserve(html.size());
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (inTag) {
            inTag = c != QLatin1Char('>');
            continue;
        }
        if (c == QLatin1Char('<')) {
            inTag = true;
            continue;
        }
        if (c == QLatin1Char('&')) {
            const qsizetype semi = html.indexOf(QLatin1Char(';'), i + 1);
            // The semicolon must stand within 10 characters of the "&", which leaves at most 9 for
            // the name. Otherwise the "&" is ordinary text.
            if (semi > i && semi - i <= 10) {
                const QStringView name = QStringView(html).mid(i + 1, semi - i - 1);
                std::optional<char32_t> decoded;
                if (name == QLatin1String("amp"))
                    decoded = U'&';
                else if (name == QLatin1String("lt"))
                    decoded = U'<';
                else if (name == QLatin1String("gt"))
                    decoded = U'>';
                else if (name == QLatin1String("quot"))
                    decoded = U'"';
                else if (name == QLatin1String("nbsp"))
                    decoded = U' ';
                else if (name.startsWith(QLatin1Char('#'))) {
                    bool ok = false;
                    // Hexadecimal and decimal references are both read: "&#x41;" and "&#65;" each
                    // give "A".
                    const uint code = name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X"))
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF)
                        decoded = char32_t(code);
                }
                // An unknown name or an out-of-range number leaves decoded empty, and the "&" is
                // then copied as it stands.
                if (decoded) {
                    text += QString::fromUcs4(&*decoded, 1);
                    i = semi;
                    continue;
                }
            }
        }
        text += c;
    }
    return text.simplified();
}

QString hostOf(const QString &address)
{
    // An address typed without a scheme, such as "example.com", parses as a bare path with no
    // host; fromUserInput supplies the scheme so that a host can be found.
    QUrl url(address.trimmed());
    if (url.host().isEmpty())
        url = QUrl::fromUserInput(address.trimmed());
    return url.host().toLower();
}

} // namespace

bool HasVisitorSection(const QString &bodyHtml)
{
    // The second marker is searched from the heading onward, so one that stands earlier in the
    // page does not count.
    const qsizetype start = bodyHtml.indexOf(QStringLiteral("<B>名片</B>"));
    return start >= 0 && bodyHtml.indexOf(QLatin1String("name_all"), start) >= 0;
}

QStringList VisitorLines(const QString &bodyHtml)
{
    // Cutting runs twice: first the visitor sections, then the name cells inside them, so a
    // matching title elsewhere in the page is ignored.
    const QString section =
        piecesBetween(bodyHtml, QStringLiteral("<B>名片</B>"), QStringLiteral("name_all")).join(QString());
    QStringList lines;
    for (const QString &piece :
         piecesBetween(section, QStringLiteral("width=100><SPAN title=\""), QStringLiteral(")\"><NOBR>"))) {
        if (!piece.isEmpty())
            lines << unescapeAttribute(piece);
    }
    return lines;
}

QString EntryOfVisitorLine(const QString &line)
{
    static const QString marker = QStringLiteral("]  (");
    const qsizetype p = line.lastIndexOf(marker);
    const QString t = p < 0 ? line : line.mid(p + marker.size());
    const qsizetype q = t.indexOf(QLatin1Char('('));
    return q < 0 ? t : t.mid(q + 1);
}

IpAnswerCandidates IpAnswerCandidatesOf(const QString &bodyHtml)
{
    // Each label also ends the piece before it, so the three must follow one another in this order
    // on the page.
    static const QString main = QStringLiteral("<LI>本站主数据：");
    static const QString first = QStringLiteral("<LI>参考数据一：");
    static const QString second = QStringLiteral("<LI>参考数据二：");
    static const QString end = QStringLiteral("</LI></UL></TD></TR>");
    // Several answer blocks on one page are read as one text, as the markers cut them.
    const auto cut = [&](const QString &from, const QString &to) {
        return plainText(piecesBetween(bodyHtml, from, to).join(QString()));
    };
    return {cut(main, first), cut(first, second), cut(second, end)};
}

QString ChooseIpAnswer(const IpAnswerCandidates &c)
{
    // Lengths 4, 7 and 7 give the first reference: it beats the main answer, and the second must
    // be strictly longer to win.
    const QString &better = c.main.size() >= c.firstReference.size() ? c.main : c.firstReference;
    return c.secondReference.size() > better.size() ? c.secondReference : better;
}

bool IsAnswerAddressFor(const QString &address, const QString &entry)
{
    // The decoded form is needed for entries the address carries escaped: "a b" is found in
    // "ip=a%20b" only after decoding.
    return address.contains(entry) || QUrl::fromPercentEncoding(address.toUtf8()).contains(entry);
}

QString IpTimeoutText()
{
    return QStringLiteral("查询超时");
}

QString IpFailedText()
{
    return QStringLiteral("查询失败");
}

QString IpLookupExampleAddress()
{
    return QStringLiteral("1.1.1.1");
}

QString IpLookupFormAddress(const QString &ipLookupSite)
{
    return ipLookupSite + QStringLiteral("/ips.asp?ip=") + IpLookupExampleAddress() + QStringLiteral("&action=2");
}

bool IsServiceAddress(const QString &address, const QString &serviceSite)
{
    const QString host = hostOf(address);
    QString domain = hostOf(serviceSite);
    if (host.isEmpty() || domain.isEmpty())
        return false;
    if (domain.startsWith(QLatin1String("www.")) && domain.count(QLatin1Char('.')) >= 2)
        domain = domain.mid(4);
    // The added dot keeps "notexample.com" from passing as a sub-domain of "example.com".
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

QString QuickQueryInputName()
{
    return QStringLiteral("iptext");
}

QString QuickQueryButtonText()
{
    return QStringLiteral("查 询");
}
