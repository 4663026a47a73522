#pragma once

#include <QByteArray>
#include <QString>

// The publisher's own site (PublisherSite): the product pages the program
// shows in some panes at start and the version document it checks.
class PublisherPages
{
public:
    // Where the site lives on the simulator, whose root is the login page.
    static constexpr char Mount[] = "/publisher";

    // The page for one of the publisher's paths ("/", "/ad.asp", "/default.asp",
    // "/tool/", "/wish", "/help.asp", "/download.asp"); empty for any other path.
    static QString page(const QString &path);

    // The version document's bytes: "softver " and the version, in GB18030.
    static QByteArray versionDocument(const QString &latestVersion);
};
