#include "LegacyMarkup.h"

#include <cstring>

namespace {

// The output text, written through a raw pointer: the rewrite appends a few
// characters at a time millions of times, and QString's own append checks
// and grows on every call.
class Output
{
public:
    explicit Output(qsizetype expected) { grow(expected); }

    void put(QChar c)
    {
        reserve(1);
        m_data[m_size++] = c;
    }
    void put(char16_t c) { put(QChar(c)); }
    void put(QStringView text)
    {
        reserve(text.size());
        memcpy(m_data + m_size, text.data(), size_t(text.size()) * sizeof(QChar));
        m_size += text.size();
    }
    void put(QLatin1String text)
    {
        reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            m_data[m_size++] = QLatin1Char(text[i]);
    }
    // Appends `name` with its ASCII letters turned to one case.
    void putCased(QStringView name, bool upper)
    {
        reserve(name.size());
        const char16_t from = upper ? 'a' : 'A';
        for (const QChar ch : name) {
            const char16_t u = ch.unicode();
            m_data[m_size++] = (u >= from && u <= from + 25) ? QChar(upper ? u - 32 : u + 32) : ch;
        }
    }

    QString take()
    {
        m_text.truncate(m_size);
        return std::move(m_text);
    }

private:
    void reserve(qsizetype extra)
    {
        if (m_size + extra > m_capacity)
            grow(qMax(m_capacity * 2, m_size + extra + 64));
    }
    void grow(qsizetype capacity)
    {
        m_text.resize(capacity);
        m_data = m_text.data();
        m_capacity = capacity;
    }

    QString m_text;
    QChar *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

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

struct Word {
    const char *text;
    qsizetype length;
};

// Whether `name` equals the lower-case ASCII `word`, ignoring letter case.
bool isWord(QStringView name, const Word &word)
{
    if (name.size() != word.length)
        return false;
    for (qsizetype i = 0; i < word.length; ++i) {
        char16_t u = name[i].unicode();
        if (u >= 'A' && u <= 'Z')
            u += 32;
        if (u != char16_t(uchar(word.text[i])))
            return false;
    }
    return true;
}

template <size_t N>
bool isOneOf(QStringView name, const Word (&words)[N])
{
    for (const Word &word : words) {
        if (isWord(name, word))
            return true;
    }
    return false;
}

#define WORD(w) Word{w, sizeof(w) - 1}

bool isVoidElement(QStringView name)
{
    static const Word kVoid[] = {WORD("area"), WORD("base"), WORD("br"), WORD("col"), WORD("embed"),
                                 WORD("hr"), WORD("img"), WORD("input"), WORD("link"), WORD("meta"),
                                 WORD("param"), WORD("source"), WORD("track"), WORD("wbr")};
    return isOneOf(name, kVoid);
}

// Elements whose text the engine writes without escaping; a "<" inside is not a tag.
bool isRawTextElement(QStringView name)
{
    static const Word kRaw[] = {WORD("script"), WORD("style"), WORD("xmp"), WORD("iframe"),
                                WORD("noembed"), WORD("noframes"), WORD("plaintext"), WORD("noscript")};
    return isOneOf(name, kRaw);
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

// Whether a raw attribute value, decoded and escaped again with only "&" and
// the quote, comes out as it went in: true unless it holds an entity other
// than &amp; and &quot;.
bool escapesBackToItself(QStringView raw)
{
    for (qsizetype at = raw.indexOf(QLatin1Char('&')); at >= 0; at = raw.indexOf(QLatin1Char('&'), at + 1)) {
        const QStringView rest = raw.mid(at);
        if (!rest.startsWith(QLatin1String("&amp;")) && !rest.startsWith(QLatin1String("&quot;")))
            return false;
    }
    return true;
}

void putQuoted(Output &out, QStringView value)
{
    out.put(u'"');
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            out.put(QLatin1String("&amp;"));
        else if (c == QLatin1Char('"'))
            out.put(QLatin1String("&quot;"));
        else
            out.put(c);
    }
    out.put(u'"');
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
        for (const QChar ch : declaration.left(colon).trimmed()) {
            const char16_t u = ch.unicode();
            out += (u >= 'a' && u <= 'z') ? QChar(u - 32) : ch;
        }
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
    explicit Rewriter(const QString &html)
        : m_in(html)
        , m_out(html.size() + html.size() / 8 + 64)
    {
    }

    QString run()
    {
        const qsizetype n = m_in.size();
        qsizetype textStart = 0;
        while (m_pos < n) {
            const qsizetype lt = m_in.indexOf(QLatin1Char('<'), m_pos);
            if (lt < 0)
                break;
            m_out.put(QStringView(m_in).mid(textStart, lt - textStart));
            m_pos = lt;
            if (!markup())
                m_out.put(m_in[m_pos++]); // a stray "<" stays text
            textStart = m_pos;
        }
        m_out.put(QStringView(m_in).mid(textStart));
        return m_out.take();
    }

private:
    QChar at(qsizetype i) const { return i < m_in.size() ? m_in[i] : QChar(); }

    // Handles the markup at m_pos ("<"); false when it is not markup at all.
    bool markup()
    {
        const QChar next = at(m_pos + 1);
        if (next == QLatin1Char('!') && QStringView(m_in).mid(m_pos, 4) == QLatin1String("<!--")) {
            const qsizetype end = m_in.indexOf(QLatin1String("-->"), m_pos + 4);
            const qsizetype stop = end < 0 ? m_in.size() : end + 3;
            m_out.put(QStringView(m_in).mid(m_pos, stop - m_pos));
            m_pos = stop;
            return true;
        }
        if (next == QLatin1Char('/'))
            return endTag();
        if (next.isLetter())
            return startTag();
        return false;
    }

    bool endTag()
    {
        qsizetype i = m_pos + 2;
        const qsizetype nameStart = i;
        while (i < m_in.size() && isTagNameChar(m_in[i]))
            ++i;
        if (i == nameStart)
            return false;
        const qsizetype close = m_in.indexOf(QLatin1Char('>'), i);
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        if (!isVoidElement(name)) {
            m_out.put(QLatin1String("</"));
            m_out.putCased(name, true);
            m_out.put(u'>');
        }
        m_pos = close < 0 ? m_in.size() : close + 1;
        return true;
    }

    bool startTag()
    {
        const qsizetype n = m_in.size();
        qsizetype i = m_pos + 1;
        const qsizetype nameStart = i;
        while (i < n && isTagNameChar(m_in[i]))
            ++i;
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        m_out.put(u'<');
        m_out.putCased(name, true);

        for (;;) {
            while (i < n && (isSpace(m_in[i]) || m_in[i] == QLatin1Char('/')))
                ++i;
            if (i >= n || m_in[i] == QLatin1Char('>'))
                break;
            const qsizetype attrStart = i;
            while (i < n && isAttrNameChar(m_in[i]))
                ++i;
            const QStringView attrName = QStringView(m_in).mid(attrStart, i - attrStart);
            if (attrName.isEmpty()) { // a lone "=": skip it
                ++i;
                continue;
            }
            QStringView raw;
            if (at(i) == QLatin1Char('=')) {
                ++i;
                const QChar quote = at(i);
                if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                    const qsizetype end = m_in.indexOf(quote, i + 1);
                    const qsizetype stop = end < 0 ? n : end;
                    raw = QStringView(m_in).mid(i + 1, stop - i - 1);
                    i = end < 0 ? stop : stop + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < n && !isSpace(m_in[i]) && m_in[i] != QLatin1Char('>'))
                        ++i;
                    raw = QStringView(m_in).mid(valueStart, i - valueStart);
                }
            }
            attribute(attrName, raw);
        }
        m_out.put(u'>');
        m_pos = i < n ? i + 1 : i;

        if (isRawTextElement(name))
            rawText(name);
        return true;
    }

    // `raw` is the value as the engine wrote it, entities and all.
    void attribute(QStringView name, QStringView raw)
    {
        m_out.put(u' ');
        m_out.putCased(name, false);
        m_out.put(u'=');
        if (isWord(name, WORD("style"))) {
            const QString style = legacyStyle(decodeAttribute(raw));
            if (isBareValue(style))
                m_out.put(QStringView(style));
            else
                putQuoted(m_out, style);
            return;
        }
        // A bare value has no "&", so it holds no entity either.
        if (isBareValue(raw)) {
            m_out.put(raw);
        } else if (escapesBackToItself(raw)) {
            m_out.put(u'"');
            m_out.put(raw);
            m_out.put(u'"');
        } else {
            putQuoted(m_out, decodeAttribute(raw));
        }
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
        m_out.put(QStringView(m_in).mid(m_pos, end - m_pos));
        m_pos = end;
    }

    const QString &m_in;
    Output m_out;
    qsizetype m_pos = 0;
};

} // namespace

QString LegacyMarkup(const QString &engineInnerHtml)
{
    return Rewriter(engineInnerHtml).run();
}
