/*
 * Reads the latest version out of the publisher's document and compares it with the running one as
 * plain text, without ordering versions.
 */
#include "VersionCheck.h"

#include "common/Gb18030.h"

std::optional<QString> LatestVersionFrom(const QByteArray &document)
{
    const QString text = Gb18030::decode(document);
    const qsizetype at = text.indexOf(QLatin1String("softver"));
    if (at < 0)
        return std::nullopt;
    // 7 is the length of "softver": "softver 2.1" gives "2.1".
    return text.mid(at + 7).trimmed();
}

bool IsNewerVersionAvailable(const QString &appVersion, const std::optional<QString> &latest)
{
    return latest && *latest != appVersion;
}
