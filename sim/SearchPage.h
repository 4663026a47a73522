#pragma once

#include "SimCatalog.h"

#include <QString>

// The public search results page for one keyword (UTF-8 HTML). It is written
// in two parts so that a slow or hanging answer can send the results first and
// the click-counter image, which marks a complete page, last.
class SearchPage
{
public:
    SearchPage(const QString &keyword, const SimAdBlocks &ads, const QString &baseUrl);

    // From the doctype to the end of the results and the right-hand column.
    QString leading() const;
    // The click-counter image (unless left out) and the end of the document.
    QString trailing(bool withCounter) const;
    QString html(bool withCounter = true) const { return leading() + trailing(withCounter); }

    // The search site's own host name (each *.localhost name reaches the
    // simulator); its root answers with homePage().
    static constexpr char Host[] = "so.localhost";
    // The search site's start page: the search box alone.
    static QString homePage();

    // The simulated advertiser's site an ad links to.
    static QString landingPage(const QString &displayAddress);

private:
    QString promotedBlock() const;
    QString linkBlock() const;
    QString rightBlock() const;
    QString organicResults() const;
    QString adHref(const SimAd &ad) const;

    QString m_keyword;
    SimAdBlocks m_ads;
    QString m_baseUrl;
};
