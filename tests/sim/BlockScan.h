#pragma once

#include "SimCatalog.h"

#include <QString>
#include <QStringList>

// The block scan of the ranking parser, written out for checking the
// simulator's pages: the markers as the program has them (after the legacy
// rewrite) or as this simulator writes its source HTML.
namespace BlockScan {

struct Markers {
    QString regionStart, regionEnd, entryStart, entryEnd;
    bool upperCase = false; // the link block is matched on upper-cased text
};

struct PageMarkers {
    Markers promoted, link, right;
    QString counter;
};

// Markers in the program's form, matched against LegacyMarkup(innerHTML).
PageMarkers legacyMarkers(const QString &baseUrl);
// The same markers as the simulator's source HTML spells them.
PageMarkers sourceMarkers(const QString &baseUrl);

// The entries of one block: the region text cut between the region markers,
// then the entries cut between the entry markers.
QStringList entries(const QString &page, const Markers &markers);

QStringList displays(const QList<SimAd> &ads);

// The ranking parser's result line for `address` over the three blocks' entries.
QString resultLine(const QStringList &promoted, const QStringList &link, const QStringList &right,
                   const QString &address);

} // namespace BlockScan
