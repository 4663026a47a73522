#pragma once

#include <QString>
#include <QStringList>

// Where the display address stands in one block of ads on a results page.
struct BlockHit {
    enum Kind : short { Promoted = 1, Link = 2, Right = 3 };

    short kind = 0;
    short count = 0;    // entries found in the block
    short position = 0; // 1-based entry showing the address; 0 when none does
};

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

// What one results page says: the three blocks as scanned and the result
// line built from them. The line names only the block that wins; the blocks
// keep every count and position.
struct ResultPageReading {
    QString line; // empty when the page is not (yet) a results page
    BlockHit promoted{BlockHit::Promoted, 0, 0};
    BlockHit link{BlockHit::Link, 0, 0};
    BlockHit right{BlockHit::Right, 0, 0};
};

// All three scans read the same text.
ResultPageReading ReadResultPage(const QString &bodyHtml, const QString &displayAddress,
                                 const ResultPageMarkers &markers);

// The keyword's result line for one page, such as
// "推广:第2名,共4条 链接0条 右侧6条"; empty when the page is not (yet) a
// results page.
QString ParseResultHtml(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers);

// The pieces between the markers, as ExtractBetween joined with CR LF and split
// again would give them, except that a piece holding CR LF stays one piece.
QStringList ExtractPieces(const QString &text, const QString &startMarker, const QString &endMarker);
