#include "ResultLine.h"

#include "common/TextHelpers.h"

#include <optional>

namespace {

const QString kPromotedHit = QStringLiteral("推广:");
const QString kLinkHit = QStringLiteral("链接:");
const QString kRightHit = QStringLiteral("右侧:");

} // namespace

bool IsRightSideResult(const QString &result)
{
    return result.contains(kRightHit);
}

QList<ResultView> ClassifyResultLine(const QString &result)
{
    QList<ResultView> views;
    if (result.contains(kPromotedHit))
        views << ViewPromoted;
    if (result.contains(kLinkHit))
        views << ViewLink;
    if (IsRightSideResult(result)) {
        // The counts of the other blocks, as the line reports them.
        const int promoted = ExtractBetween(result, QStringLiteral("推广"), QStringLiteral("条 链接"), QString()).toInt();
        const int links = ExtractBetween(result, QStringLiteral("链接"), QStringLiteral("条"), QString()).toInt();
        if (promoted > 0)
            views << ViewRightWithPromoted;
        if (links > 0)
            views << ViewRightWithLink;
        if (promoted == 0 && links == 0)
            views << ViewRight;
    }
    if (views.isEmpty())
        views << ViewNone;
    return views;
}

QString TimedOutResultLine()
{
    return QStringLiteral("查询超时");
}

QString AdBlockLabel(short block)
{
    switch (block) {
    case BlockHit::Promoted:
        return QStringLiteral("推广");
    case BlockHit::Link:
        return QStringLiteral("链接");
    case BlockHit::Right:
        return QStringLiteral("右侧");
    }
    return QString();
}

short ResultLineBlock(const QString &line)
{
    if (line.startsWith(kPromotedHit))
        return BlockHit::Promoted;
    if (line.startsWith(kLinkHit))
        return BlockHit::Link;
    if (line.startsWith(kRightHit))
        return BlockHit::Right;
    return 0;
}

namespace {

// The character a reference names; nullopt for one not known, which is then
// left as written. The names a display address may carry, in the case HTML
// allows for each.
std::optional<char32_t> namedReference(QStringView name)
{
    static const struct {
        const char *name;
        char32_t ch;
    } kNames[] = {
        {"amp", U'&'}, {"AMP", U'&'}, {"lt", U'<'}, {"LT", U'<'}, {"gt", U'>'}, {"GT", U'>'},
        {"quot", U'"'}, {"QUOT", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00a0'}, {"shy", U'\u00ad'},
        {"middot", U'\u00b7'}, {"copy", U'\u00a9'}, {"reg", U'\u00ae'}, {"ensp", U'\u2002'},
        {"emsp", U'\u2003'}, {"thinsp", U'\u2009'}, {"ndash", U'\u2013'}, {"mdash", U'\u2014'},
    };
    for (const auto &entry : kNames) {
        if (name == QLatin1String(entry.name))
            return entry.ch;
    }
    return std::nullopt;
}

// The character of a numeric reference's digits ("#65", "#x41"); U+FFFD for a
// code point no character has.
std::optional<char32_t> numericReference(QStringView digits)
{
    const bool hex = digits.size() > 1 && (digits[1] == QLatin1Char('x') || digits[1] == QLatin1Char('X'));
    const QStringView number = digits.mid(hex ? 2 : 1);
    if (number.isEmpty() || number.size() > 8)
        return number.isEmpty() ? std::nullopt : std::optional<char32_t>(U'\ufffd');
    bool ok = false;
    const uint code = number.toUInt(&ok, hex ? 16 : 10);
    if (!ok)
        return std::nullopt;
    if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return U'\ufffd';
    return char32_t(code);
}

// Text between tags with its character references decoded.
QString decodeReferences(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        // A reference ends at ';' within a short distance; anything else is a plain '&'.
        constexpr qsizetype kLongestReference = 12;
        const qsizetype semicolon = text.mid(i + 1, kLongestReference).indexOf(QLatin1Char(';'));
        const qsizetype end = semicolon < 0 ? -1 : i + 1 + semicolon;
        std::optional<char32_t> decoded;
        if (end > i + 1) {
            const QStringView name = text.mid(i + 1, end - i - 1);
            decoded = name[0] == QLatin1Char('#') ? numericReference(name) : namedReference(name);
        }
        if (!decoded) {
            out += c;
            continue;
        }
        const auto chars = QChar::fromUcs4(*decoded);
        out += QStringView(chars.begin(), chars.end());
        i = end;
    }
    return out;
}

} // namespace

QString AdAddressOf(const QString &entryHtml)
{
    // Most entries are the bare address: no copy beyond the one returned.
    QStringView text(entryHtml);
    QString decoded;
    if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('&'))) {
        QString plain;
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('<')) {
                plain += text[i];
                continue;
            }
            // A tag ends at its '>'; one never closed runs to the end of the entry.
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0)
                break;
            i = close;
        }
        decoded = decodeReferences(plain);
        text = decoded;
    }
    // No-break and other spaces are blanks (QChar::isSpace takes them all).
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace())
        ++end;
    if (start == 0 && end == entryHtml.size() && decoded.isNull())
        return entryHtml;
    return text.mid(start, end - start).toString();
}

QString AdSiteOf(const QString &address)
{
    QString site = address.left(address.indexOf(QLatin1Char('/'))).toLower();
    if (site.startsWith(QLatin1String("www.")))
        site.remove(0, 4);
    return site;
}
