#pragma once

#include <QList>
#include <QString>

// A keyword's result line and what its check found on the page: the words
// the run writes, the history keeps and the statistics count. Below both the
// ranking subsystem and the history, so that each reads a line the same way.

// Where the display address stands in one block of ads on a results page.
struct BlockHit {
    enum Kind : short { Promoted = 1, Link = 2, Right = 3 };

    short kind = 0;
    short count = 0;    // entries found in the block
    short position = 0; // 1-based entry showing the address; 0 when none does
};

// One ad of a results page: its block, its place there and the display
// address it shows.
struct AdEntry {
    short block = 0;    // BlockHit::Kind
    short position = 0; // 1-based, in page order within its block
    QString address;    // as the page shows it; empty when the entry shows none
    bool yours = false; // holds the display address checked, by the parser's own rule

    bool operator==(const AdEntry &other) const
    {
        return block == other.block && position == other.position && address == other.address
               && yours == other.yours;
    }
};

// What one results page says: the three blocks as scanned and the result
// line built from them. The line names only the block that wins; the blocks
// keep every count and position, and `ads` every entry.
struct ResultPageReading {
    QString line; // empty when the page is not (yet) a results page
    BlockHit promoted{BlockHit::Promoted, 0, 0};
    BlockHit link{BlockHit::Link, 0, 0};
    BlockHit right{BlockHit::Right, 0, 0};
    // Every entry of the three blocks: 推广, 链接, 右侧, each in page order.
    QList<AdEntry> ads;
};

// "推广", "链接", "右侧" for BlockHit::Kind; empty for anything else.
QString AdBlockLabel(short block);
// The block a result line names (BlockHit::Kind), or 0 for a "无" line or a failed check.
short ResultLineBlock(const QString &line);

// The display address of an entry's text: tags removed, character references
// decoded, no-break spaces read as blanks, trimmed, cut at the first blank.
QString AdAddressOf(const QString &entryHtml);
// The site of a display address: up to the first "/", lower-cased, a leading
// "www." removed.
QString AdSiteOf(const QString &address);

// The views of the filter options: 0 is the full list, 1 to 6 the categories
// a result line is filed into.
enum ResultView {
    ViewAll = 0,
    ViewPromoted = 1,          // "推广"
    ViewLink = 2,              // "链接"
    ViewRight = 3,             // "右侧": right-hand only, no promoted or link ads on the page
    ViewNone = 4,              // "无": not found, or no result
    ViewRightWithPromoted = 5, // "右(有推广)"
    ViewRightWithLink = 6,     // "右(有链接)"
};

// The category views a result line goes into (5 and 6 may both apply).
QList<ResultView> ClassifyResultLine(const QString &result);

// Whether a result line reports a find in the right-hand block.
bool IsRightSideResult(const QString &result);

// The result line of a keyword whose page did not load or was no results page in time.
QString TimedOutResultLine(); // "查询超时"
