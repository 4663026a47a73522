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
        // A value-less attribute is a null view: memcpy must not see its pointer.
        if (text.isEmpty())
            return;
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

    qsizetype size() const { return m_size; }
    QChar last() const { return m_size > 0 ? m_data[m_size - 1] : QChar(); }
    void chop(qsizetype n) { m_size -= qMin(n, m_size); }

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

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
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

// Whether two names are equal with ASCII letters compared without case (and
// nothing else: the tokenizer folds no other letter).
bool sameAsciiName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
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

// Elements whose text holds no tags: the engine writes the raw-text ones
// without escaping, so a "<" inside is not a tag; title and textarea are read
// the same way by the parser. Plaintext never ends.
bool isRawTextElement(QStringView name)
{
    static const Word kRaw[] = {WORD("script"),  WORD("style"),    WORD("xmp"),       WORD("iframe"),
                                WORD("noembed"), WORD("noframes"), WORD("noscript"), WORD("title"),
                                WORD("textarea")};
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
// than &amp; and &quot;, or a bare quote (from a value in single quotes).
bool escapesBackToItself(QStringView raw)
{
    if (raw.contains(QLatin1Char('"')))
        return false;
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

// Follows the HTML tokenizer on where tags, comments and raw text begin and
// end, so the rewrite never reads a tag where the browser reads text, or the
// other way round.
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
            if (!markup()) {
                m_out.put(m_in[m_pos++]); // a stray "<" stays text
                m_strayEnd = m_out.size();
            }
            textStart = m_pos;
        }
        m_out.put(QStringView(m_in).mid(textStart));
        return m_out.take();
    }

private:
    QChar at(qsizetype i) const { return i < m_in.size() ? m_in[i] : QChar(); }
    QStringView from(qsizetype i) const { return QStringView(m_in).mid(i); }

    // Markup that writes nothing must not leave a stray "<" of the text
    // before it next to what follows ("<</br>a" would read as a tag the
    // second time): that "<" is written as the engine writes text, "&lt;".
    void dropped()
    {
        if (m_strayEnd == m_out.size() && m_out.last() == QLatin1Char('<')) {
            m_out.chop(1);
            m_out.put(QLatin1String("&lt;"));
        }
    }

    // Copies the input from m_pos up to `stop` unchanged.
    void passThrough(qsizetype stop)
    {
        m_out.put(QStringView(m_in).mid(m_pos, stop - m_pos));
        m_pos = stop;
    }

    // Where a search for `what` from `i` ends: just past it, or the end of the input.
    qsizetype past(QLatin1String what, qsizetype i) const
    {
        const qsizetype found = m_in.indexOf(what, i);
        return found < 0 ? m_in.size() : found + what.size();
    }

    // Handles the markup at m_pos ("<"); false when it is not markup at all.
    bool markup()
    {
        const QChar next = at(m_pos + 1);
        if (isAsciiLetter(next))
            return startTag();
        if (next == QLatin1Char('/'))
            return endTag();
        if (next == QLatin1Char('!')) {
            if (from(m_pos).startsWith(QLatin1String("<!--")))
                passThrough(commentEnd(m_pos + 4));
            else if (from(m_pos).startsWith(QLatin1String("<![CDATA[")))
                passThrough(past(QLatin1String("]]>"), m_pos + 9)); // only ever in svg or math
            else
                passThrough(past(QLatin1String(">"), m_pos + 2)); // a doctype or a bogus comment
            return true;
        }
        if (next == QLatin1Char('?')) {
            passThrough(past(QLatin1String(">"), m_pos + 2));
            return true;
        }
        return false;
    }

    // Just past the end of the comment whose text starts at `i`: "<!-->" and
    // "<!--->" end at once; otherwise "-->" or "--!>" ends it.
    qsizetype commentEnd(qsizetype i) const
    {
        if (at(i) == QLatin1Char('>'))
            return i + 1;
        if (at(i) == QLatin1Char('-') && at(i + 1) == QLatin1Char('>'))
            return i + 2;
        for (qsizetype dashes = m_in.indexOf(QLatin1String("--"), i); dashes >= 0;
             dashes = m_in.indexOf(QLatin1String("--"), dashes + 1)) {
            if (at(dashes + 2) == QLatin1Char('>'))
                return dashes + 3;
            if (at(dashes + 2) == QLatin1Char('!') && at(dashes + 3) == QLatin1Char('>'))
                return dashes + 4;
        }
        return m_in.size();
    }

    bool endTag()
    {
        const QChar first = at(m_pos + 2);
        if (first == QLatin1Char('>')) { // "</>" is dropped
            m_pos += 3;
            dropped();
            return true;
        }
        if (first.isNull())
            return false; // "</" at the end stays text
        if (!isAsciiLetter(first)) {
            passThrough(past(QLatin1String(">"), m_pos + 2)); // a bogus comment
            return true;
        }
        qsizetype i = m_pos + 2;
        const qsizetype nameStart = i;
        while (i < m_in.size() && isTagNameChar(m_in[i]))
            ++i;
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        // An end tag's attributes are read only to find where it ends.
        m_pos = attributes(i, false);
        if (!isVoidElement(name)) {
            m_out.put(QLatin1String("</"));
            m_out.putCased(name, true);
            m_out.put(u'>');
        } else {
            dropped();
        }
        return true;
    }

    bool startTag()
    {
        qsizetype i = m_pos + 1;
        const qsizetype nameStart = i;
        while (i < m_in.size() && isTagNameChar(m_in[i]))
            ++i;
        const QStringView name = QStringView(m_in).mid(nameStart, i - nameStart);
        m_out.put(u'<');
        m_out.putCased(name, true);
        m_pos = attributes(i, true);
        m_out.put(u'>');

        if (isWord(name, WORD("plaintext")))
            passThrough(m_in.size());
        else if (isRawTextElement(name))
            rawText(name);
        return true;
    }

    // Reads the attributes from `i` to the tag's ">" and writes them when
    // `write`; returns the position just past the tag.
    qsizetype attributes(qsizetype i, bool write)
    {
        const qsizetype n = m_in.size();
        auto skipSpace = [&] {
            while (i < n && isSpace(m_in[i]))
                ++i;
        };
        for (;;) {
            while (i < n && (isSpace(m_in[i]) || m_in[i] == QLatin1Char('/')))
                ++i;
            if (i >= n)
                return n;
            if (m_in[i] == QLatin1Char('>'))
                return i + 1;
            // A name may begin with "=", and holds anything up to a blank, "/", ">" or "=".
            const qsizetype attrStart = i++;
            while (i < n && isAttrNameChar(m_in[i]))
                ++i;
            const QStringView attrName = QStringView(m_in).mid(attrStart, i - attrStart);
            QStringView raw;
            skipSpace();
            if (at(i) == QLatin1Char('=')) {
                ++i;
                skipSpace();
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
            if (write)
                attribute(attrName, raw);
        }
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

    // Copies a raw-text element's contents up to its end tag ("</" and the
    // name in any ASCII case, then a blank, "/" or ">"), which is then handled
    // as markup.
    void rawText(QStringView name)
    {
        const qsizetype n = m_in.size();
        qsizetype end = m_pos;
        for (;;) {
            end = m_in.indexOf(QLatin1String("</"), end);
            if (end < 0) {
                end = n;
                break;
            }
            const qsizetype after = end + 2 + name.size();
            if (after < n && sameAsciiName(QStringView(m_in).mid(end + 2, name.size()), name)
                && (isSpace(m_in[after]) || m_in[after] == QLatin1Char('>') || m_in[after] == QLatin1Char('/')))
                break;
            end += 2;
        }
        passThrough(end);
    }

    const QString &m_in;
    Output m_out;
    qsizetype m_pos = 0;
    qsizetype m_strayEnd = -1; // the output's size just after the last stray "<"
};

} // namespace

QString LegacyMarkup(const QString &engineInnerHtml)
{
    return Rewriter(engineInnerHtml).run();
}
