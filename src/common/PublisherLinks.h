#pragma once

#include <QString>

// Addresses of the publisher's pages, joined to the PublisherSite setting.
// Each is empty when PublisherSite is empty: nothing of the publisher is loaded.
namespace PublisherLinks {

QString versionDocument();
QString advertisement();
QString productHome();
QString help();
QString download();
QString page(const QString &path); // PublisherSite + path

} // namespace PublisherLinks
