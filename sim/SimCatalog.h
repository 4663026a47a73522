#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One ad as the results page shows it: a title line and the green display
// address line (the text the ranking parser cuts out of the page).
struct SimAd {
    QString title;
    QString display;
};

// The ads of one results page, per block, in page order.
struct SimAdBlocks {
    QList<SimAd> promoted; // above the results, "推广"
    QList<SimAd> link;     // under the grey heading "推广链接", "链接"
    QList<SimAd> right;    // the right-hand column, "右侧"
};

// A keyword whose page is fixed, with the result line that the ranking parser
// must give for the demo advertiser's display address on it.
struct SimCatalogEntry {
    QString keyword;
    SimAdBlocks ads;
    QString demoResultLine;
};

// What the simulated search engine shows for a keyword: the built-in keywords
// have hand-made pages; every other keyword gets a page derived from a hash of
// its text, so the same keyword always gives the same ads.
class SimCatalog
{
public:
    // The demo advertiser's display address, present on several built-in pages.
    static QString demoDisplayAddress();
    // The ad platform's promotion site host that ends the promoted block's header.
    static QString promoSiteHost();

    static const QList<SimCatalogEntry> &builtIn();
    static const SimCatalogEntry *findBuiltIn(const QString &keyword);

    // The built-in page when there is one, otherwise the derived one.
    static SimAdBlocks adsFor(const QString &keyword);
    static SimAdBlocks derivedAds(const QString &keyword);

    // The console's ad preview for one area code. Area 1 shows the public
    // page's ads unchanged, so a built-in keyword's area-1 preview is its
    // public page. Any other area starts from those ads and, with a sequence
    // seeded by the keyword's hash and the area, takes each block in turn
    // (promoted, link, right): a block of n > 1 ads is rotated left by
    // next(n) places, then a block that still has ads loses its last one
    // when next(3) is 0. The same keyword and area always give the same ads.
    static SimAdBlocks previewAds(const QString &keyword, int area);

    // The public page on "day" N. Day 1 is the page as always. Any other day
    // starts from previewAds(keyword, N) and adds the rivals: a few sites that
    // bid on most keywords, built-in ones too. Each keeps a home block per
    // keyword and, on most days, takes a place there that changes from day to
    // day; now and then it shows in another block, or stays away.
    static SimAdBlocks dayAds(const QString &keyword, int day);
    // The rivals' display addresses; none of them contains the demo address.
    static QStringList rivalSites();

    // The result line the ranking parser must give for `displayAddress` on a
    // page of these ads.
    static QString resultLine(const SimAdBlocks &ads, const QString &displayAddress);

    // A stable 64-bit hash of the keyword's UTF-8 text (FNV-1a).
    static quint64 keywordHash(const QString &keyword);
};
