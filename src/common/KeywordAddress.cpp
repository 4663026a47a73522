/*
 * Builds search and preview addresses around a keyword. Both escape the characters that would
 * break up a query; the preview address also passes the result through UTF8Encode, while the
 * search address leaves other characters as they are.
 */
#include "KeywordAddress.h"

#include "common/TextHelpers.h"

QString EscapeQueryCharacters(const QString &keyword)
{
    QString out;
    out.reserve(keyword.size() + 8);
    // Each character is looked at once, so the percent signs written here are not escaped again:
    // "5%+" becomes "5%25%2B".
    for (const QChar c : keyword) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '&': out += QLatin1String("%26"); break;
        case '#': out += QLatin1String("%23"); break;
        case '+': out += QLatin1String("%2B"); break;
        case ' ': out += QLatin1String("%20"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString PublicSearchAddress(const QString &searchSite, const QString &keyword)
{
    return searchSite + QStringLiteral("/s?wd=") + EscapeQueryCharacters(keyword);
}

QString PreviewAddress(const QString &consoleSite, const QString &userId, const QString &keyword, int areaCode)
{
    return consoleSite + QStringLiteral("/fc-mc/spread/preview.do?userid=") + userId
           + QStringLiteral("&vcode=&keyword=") + KeywordAsSent(keyword) + QStringLiteral("&area=")
           + QString::number(areaCode);
}

QString KeywordAsSent(const QString &keyword)
{
    return UTF8Encode(EscapeQueryCharacters(keyword));
}
