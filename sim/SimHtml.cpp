/*
 * Converts text for the simulator's pages: special characters into HTML entities, and text to and
 * from percent-encoded UTF-8.
 */
#include "SimHtml.h"

#include <QUrl>

namespace SimHtml {

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decodeComponent(const QByteArray &raw, bool plusIsBlank)
{
    QByteArray bytes = raw;
    // Pluses become blanks before the percent-decoding, so an encoded plus survives: "a%2Bb+c"
    // gives "a+b c". In the other order both would end up as blanks.
    if (plusIsBlank)
        bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace SimHtml
