/*
 * Appends fixed paths to the configured site address, with page() as the one place that reads the
 * setting.
 */
#include "PublisherLinks.h"

#include "Endpoints.h"

namespace PublisherLinks {

QString page(const QString &path)
{
    const QString &site = AppEndpoints().PublisherSite;
    // Nothing is put between the two parts, so the path brings its own slash.
    return site.isEmpty() ? QString() : site + path;
}

QString versionDocument() { return page(QStringLiteral("/ver.txt")); }
QString advertisement() { return page(QStringLiteral("/ad.asp")); }
QString productHome() { return page(QStringLiteral("/")); }
QString help() { return page(QStringLiteral("/help.asp")); }
QString download() { return page(QStringLiteral("/download.asp")); }

} // namespace PublisherLinks
