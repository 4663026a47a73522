#include "LegacyMarkup.h"

namespace {

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

bool isTagNameChar(QChar c)
{
    return !isSpace(c) && c != QLatin1Char('>') && c != QLatin1Char('/');
}

bool isAttrNameChar(QChar c)
{
    return !isSpace(c) && c != QLatin1Char('>') && c != QLatin1Char('/') && c != QLatin1Char('=');
}

void appendUpper(QString &out, QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        out += (u >= 'a' && u <= 'z') ? QChar(u - 32) : c;
    }
}

void appendLower(QString &out, QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        out += (u >= 'A' && u <= 'Z') ? QChar(u + 32) : c;
    }
}

bool sameNameIgnoringCase(QStringView a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isVoidElement(QStringView name)
{
    static const char *const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const char *v : kVoid) {
        if (sameNameIgnoringCase(name, QLatin1String(v)))
            return true;
    }
    return false;
}

// Elements whose text the engine writes without escaping; a "<" inside is not a tag.
bool isRawTextElement(QStringView name)
{
    static const char *const kRaw[] = {"script", "style", "xmp", "iframe", "noembed",
                                       "noframes", "plaintext", "noscript"};
    for (const char *r : kRaw) {
        if (sameNameIgnoringCase(name, QLatin1String(r)))
            return true;
    }
    return false;
}

// The entities the engine writes inside attribute values.
QString decodeAttribute(QStringView raw)
{
    if (!raw.contains(QLatin1Char('&')))
        return raw.toString();
    static const struct {
        QLatin1String entity;
        QChar ch;
    } kEntities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},  {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&nbsp;"), QChar(0x00A0)},    {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')},   {QLatin1String("&#39;"), QLatin1Char('\'')},
    };
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == QLatin1Char('&')) {
            bool replaced = false;
            for (const auto &e : kEntities) {
                if (raw.mid(i).startsWith(e.entity)) {
                    out += e.ch;
                    i += e.entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += raw[i];
    }
    return out;
}

bool isBareValue(QStringView value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            if (c.isSpace())
                return false;
            continue;
        }
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '-' || u == '_' || u == '.' || u == '#';
        if (!ok)
            return false;
    }
    return true;
}

void appendQuoted(QString &out, QStringView value)
{
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else
            out += c;
    }
    out += QLatin1Char('"');
}

// "display:none;color : red;" -> "DISPLAY: none; COLOR: red". Semicolons inside
// quotes or brackets (url(...), "a;b") do not end a declaration.
QString legacyStyle(QStringView style)
{
    QString out;
    auto flush = [&out](QStringView declaration) {
        declaration = declaration.trimmed();
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (declaration.isEmpty() || colon <= 0)
            return;
        if (!out.isEmpty())
            out += QLatin1String("; ");
        appendUpper(out, declaration.left(colon).trimmed());
        out += QLatin1String(": ");
        out += declaration.mid(colon + 1).trimmed();
    };

    qsizetype start = 0;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < style.size(); ++i) {
        const QChar c = style[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
        } else if (c == QLatin1Char(';') && depth == 0) {
            flush(style.mid(start, i - start));
            start = i + 1;
        }
    }
    flush(style.mid(start));
    return out;
}

class Rewriter
{
public:
    explicit Rewriter(const QString &html) : m_in(html) { m_out.reserve(html.size() + html.size() / 16); }

    QString run()
    {
        const qsizetype n = m_in.size();
        qsizetype textStart = 0;
        while (m_pos < n) {
            const qsizetype lt = m_in.indexOf(QLatin1Char('<'), m_pos);
            if (lt < 0)
                break;
            m_out += QStringView(m_in).mid(textStart, lt - textStart);
            m_pos = lt;
            if (!markup())
                m_out += m_in[m_pos++]; // a stray "<" stays text
            textStart = m_pos;
        }
        m_out += QStringView(m_in).mid(textStart);
        return m_out;
    }

private:
    QChar at(qsizetype i) const { return i < m_in.size() ? m_in[i] : QChar(); }

    // Handles the markup at m_pos ("<"); false when it is not markup at all.
    bool markup()
    {
        const QStringView rest = QStringView(m_in).mid(m_pos);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = m_in.indexOf(QLatin1String("-->"), m_pos + 4);
            const qsizetype stop = end < 0 ? m_in.size() : end + 3;
            m_out += QStringView(m_in).mid(m_pos, stop - m_pos);
            m_pos = stop;
            return true;
        }
        if (at(m_pos + 1) == QLatin1Char('/'))
            return endTag();
        if (at(m_pos + 1).isLetter())
            return startTag();
        return false;
    }

    bool endTag()
    {
        qsizetype i = m_pos + 2;
        const qsizetype nameStart = i;
        while (i < m_in.size() && isTagNameChar(at(i)))
            ++i;
        if (i == nameStart)
            return false;
        const qsizetype close = m_in.indexOf(QLatin1Char('>'), i);
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        if (!isVoidElement(name)) {
            m_out += QLatin1String("</");
            appendUpper(m_out, name);
            m_out += QLatin1Char('>');
        }
        m_pos = close < 0 ? m_in.size() : close + 1;
        return true;
    }

    bool startTag()
    {
        qsizetype i = m_pos + 1;
        const qsizetype nameStart = i;
        while (i < m_in.size() && isTagNameChar(at(i)))
            ++i;
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        m_out += QLatin1Char('<');
        appendUpper(m_out, name);

        for (;;) {
            while (i < m_in.size() && (isSpace(at(i)) || at(i) == QLatin1Char('/')))
                ++i;
            if (i >= m_in.size() || at(i) == QLatin1Char('>'))
                break;
            const qsizetype attrStart = i;
            while (i < m_in.size() && isAttrNameChar(at(i)))
                ++i;
            const QStringView attrName = QStringView(m_in).mid(attrStart, i - attrStart);
            if (attrName.isEmpty()) { // a lone "=": skip it
                ++i;
                continue;
            }
            QStringView raw;
            bool hasValue = false;
            if (at(i) == QLatin1Char('=')) {
                hasValue = true;
                ++i;
                const QChar quote = at(i);
                if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                    const qsizetype end = m_in.indexOf(quote, i + 1);
                    const qsizetype stop = end < 0 ? m_in.size() : end;
                    raw = QStringView(m_in).mid(i + 1, stop - i - 1);
                    i = end < 0 ? stop : stop + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < m_in.size() && !isSpace(at(i)) && at(i) != QLatin1Char('>'))
                        ++i;
                    raw = QStringView(m_in).mid(valueStart, i - valueStart);
                }
            }
            attribute(attrName, hasValue ? decodeAttribute(raw) : QString());
        }
        m_out += QLatin1Char('>');
        m_pos = i < m_in.size() ? i + 1 : i;

        if (isRawTextElement(name))
            rawText(name);
        return true;
    }

    void attribute(QStringView name, const QString &value)
    {
        m_out += QLatin1Char(' ');
        appendLower(m_out, name);
        m_out += QLatin1Char('=');
        const QString written = sameNameIgnoringCase(name, QLatin1String("style")) ? legacyStyle(value)
                                                                                  : value;
        if (isBareValue(written))
            m_out += written;
        else
            appendQuoted(m_out, written);
    }

    // Copies a raw-text element's contents up to its end tag, which is then
    // handled as markup.
    void rawText(QStringView name)
    {
        const QString endTag = QLatin1String("</") + name.toString();
        qsizetype end = m_pos;
        for (;;) {
            end = m_in.indexOf(endTag, end, Qt::CaseInsensitive);
            if (end < 0) {
                end = m_in.size();
                break;
            }
            const QChar after = at(end + endTag.size());
            if (after.isNull() || isSpace(after) || after == QLatin1Char('>') || after == QLatin1Char('/'))
                break;
            end += endTag.size();
        }
        m_out += QStringView(m_in).mid(m_pos, end - m_pos);
        m_pos = end;
    }

    const QString &m_in;
    QString m_out;
    qsizetype m_pos = 0;
};

} // namespace

QString LegacyMarkup(const QString &engineInnerHtml)
{
    return Rewriter(engineInnerHtml).run();
}
