#pragma once

#include "history/ResultLine.h"

#include <QString>
#include <QStringList>

// The markers that differ between search sites, taken from the endpoint settings.
struct ResultPageMarkers {
    QString promoSiteHost;     // ends the promoted block's header table
    QString clickCounterImage; // present on every recognised results page
};

// The three block scanners over a page's body HTML in the legacy markup.
// Each returns the block's entry count and the first entry holding
// `displayAddress` (compared without regard to letter case).
BlockHit ScanPromotedBlock(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers);
BlockHit ScanLinkBlock(const QString &bodyHtml, const QString &displayAddress);
BlockHit ScanRightBlock(const QString &bodyHtml, const QString &displayAddress);

// Whether a reading keeps every ad of the page or only the counts and hits.
enum class PageAds { Keep, Skip };

// All three scans read the same text. With PageAds::Keep, `ads` holds every
// entry of the three blocks (推广, 链接, 右侧, each in page order); the line,
// counts and positions are the same either way.
ResultPageReading ReadResultPage(const QString &bodyHtml, const QString &displayAddress,
                                 const ResultPageMarkers &markers, PageAds keepAds = PageAds::Keep);

// The keyword's result line for one page, such as
// "推广:第2名,共4条 链接0条 右侧6条"; empty when the page is not (yet) a
// results page. Keeps no ads.
QString ParseResultHtml(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers);

// The pieces between the markers, as ExtractBetween joined with CR LF and split
// again would give them, except that a piece holding CR LF stays one piece.
QStringList ExtractPieces(const QString &text, const QString &startMarker, const QString &endMarker);
