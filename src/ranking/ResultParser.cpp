/*
 * Cuts a results page's HTML at literal marker strings and reduces it to ad counts, the rank of
 * one display address and a one-line summary. Each of the three blocks takes the same path through
 * scan: its regions are cut from the page and joined, then entries are cut from that text and
 * compared with the address. ReadResultPage checks for the click counter marker before it runs the
 * blocks, and builds the line from their hits.
 */
#include "ResultParser.h"

#include <climits>

namespace {

const QString kPromotedTail = QStringLiteral("</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>");
const QString kRegionEnd = QStringLiteral(" id=1 ");
const QString kPromotedEntryStart = QStringLiteral("<BR><FONT color=#008000 size=-1>");
const QString kPromotedEntryEnd = QStringLiteral("</FONT><FONT size=-1> - <A class=m");
const QString kLinkRegionStart = QStringLiteral("<FONT COLOR=#666666>推广链接</FONT></A> </TD></TR>");
const QString kLinkEntryStart = QStringLiteral("COLOR=#008000 SIZE=-1>");
const QString kLinkEntryEnd = QStringLiteral("</FONT></A> </TD></TR>");
const QString kRightRegionStart = QStringLiteral("<DIV id=ec_im_container>");
const QString kRightRegionEnd = QStringLiteral("<BR></DIV>");
// This text is also the tail of kPromotedEntryStart, so only the region cut keeps promoted entries
// out of the right-hand count.
const QString kRightEntryStart = QStringLiteral("<FONT color=#008000 size=-1>");
const QString kRightEntryEnd = QStringLiteral("</FONT></A></DIV>");

// Finds a marker in the page, exactly or without regard to letter case. The
// case-blind search looks first for the marker's longest run of characters
// that have no case (digits, marks, Chinese), which a plain search finds at
// full speed, and compares the whole marker only where that run stands.
class MarkerFinder
{
public:
    MarkerFinder(const QString &marker, Qt::CaseSensitivity cs)
        : m_marker(marker)
        , m_cs(cs)
    {
        if (cs == Qt::CaseSensitive)
            return;
        qsizetype runStart = 0;
        // Goes one step past the end so that a caseless run closing the marker is measured too;
        // the size test must come first to keep marker[i] in range.
        for (qsizetype i = 0; i <= marker.size(); ++i) {
            const bool caseless = i < marker.size() && marker[i].toUpper() == marker[i] && marker[i].toLower() == marker[i];
            if (caseless)
                continue;
            // Only a longer run replaces the anchor, so the first of equal ones stays.
            // "COLOR=#008000 SIZE=-1>" gets the nine characters "=#008000 " at offset 5, not the
            // shorter "=-1>".
            if (i - runStart > m_anchor.size()) {
                m_anchor = marker.mid(runStart, i - runStart);
                m_anchorOffset = runStart;
            }
            runStart = i + 1;
        }
    }

    qsizetype indexIn(const QString &text, qsizetype from) const
    {
        if (m_cs == Qt::CaseSensitive || m_anchor.size() < 2)
            return text.indexOf(m_marker, from, m_cs);
        // A match at from has its anchor m_anchorOffset further in, so the search starts there.
        // Stepping on by one character keeps overlapping anchor positions in the search.
        for (qsizetype at = text.indexOf(m_anchor, from + m_anchorOffset); at >= 0;
             at = text.indexOf(m_anchor, at + 1)) {
            const qsizetype candidate = at - m_anchorOffset;
            // Near the end of the text mid() gives a shorter view, which cannot equal the marker,
            // so a cut-off marker is rejected.
            if (candidate >= from
                && QStringView(text).mid(candidate, m_marker.size()).compare(m_marker, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        return -1;
    }

    qsizetype size() const { return m_marker.size(); }

private:
    QString m_marker;
    Qt::CaseSensitivity m_cs;
    QString m_anchor;
    qsizetype m_anchorOffset = 0;
};

// The pieces between the markers: ExtractBetween's walk, each piece kept apart.
QStringList pieces(const QString &text, const QString &startMarker, const QString &endMarker, Qt::CaseSensitivity cs)
{
    QStringList found;
    // An empty marker is found wherever the search starts; with both empty, p would not move and
    // the loop would not end.
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return found;
    const MarkerFinder start(startMarker, cs);
    const MarkerFinder end(endMarker, cs);
    qsizetype p = 0;
    for (;;) {
        const qsizetype at = start.indexIn(text, p);
        if (at < 0)
            break;
        const qsizetype s = at + start.size();
        const qsizetype e = end.indexIn(text, s);
        if (e < 0)
            break;
        // Empty pieces before the first non-empty one vanish in the joined text.
        if (e > s || !found.isEmpty())
            found << text.mid(s, e - s);
        // The next search starts at the end marker, not behind it, so its text may also open the
        // next piece. p still grows each round by at least the start marker's length. With "<" and
        // ">", "<><a><>" gives "a" and then an empty piece.
        p = e;
    }
    return found;
}

// Scans one block; with `ads`, every entry of it is appended there too, in
// page order, marked yours by the same rule that finds the hit.
BlockHit scan(BlockHit::Kind kind, const QString &text, const QString &regionStart, const QString &regionEnd,
              const QString &entryStart, const QString &entryEnd, const QString &displayAddress,
              QList<AdEntry> *ads, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    BlockHit hit;
    hit.kind = kind;
    // Regions are joined with nothing between them, so entry numbers run on: two regions of three
    // entries each give positions 1 to 6.
    const QString region = pieces(text, regionStart, regionEnd, cs).join(QString());
    const QStringList entries = pieces(region, entryStart, entryEnd, cs);
    // Counts and positions are stored as short; the cap keeps both casts in range, and entries
    // past it are neither searched nor listed.
    const qsizetype kept = qMin<qsizetype>(entries.size(), SHRT_MAX);
    hit.count = short(kept);
    if (ads)
        ads->reserve(ads->size() + kept);
    for (qsizetype i = 0; i < kept; ++i) {
        const bool yours = entries[i].contains(displayAddress, Qt::CaseInsensitive);
        // Positions count from 1, 0 meaning not found, and later matches leave the first one
        // standing. An empty address is contained in each entry and would make entry 1 the hit.
        if (yours && hit.position == 0)
            hit.position = short(i + 1);
        if (!ads) {
            // The count is already set from kept, so without a list to fill the scan can stop at
            // the first hit.
            if (hit.position > 0)
                break;
            continue;
        }
        ads->append(AdEntry{short(kind), short(i + 1), AdAddressOf(entries[i]), yours});
    }
    return hit;
}

BlockHit scanPromoted(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers,
                      QList<AdEntry> *ads)
{
    return scan(BlockHit::Promoted, bodyHtml, markers.promoSiteHost + kPromotedTail, kRegionEnd, kPromotedEntryStart,
                kPromotedEntryEnd, displayAddress, ads);
}

BlockHit scanLink(const QString &bodyHtml, const QString &displayAddress, QList<AdEntry> *ads)
{
    // This block's markers match without regard to letter case, as on an
    // upper-cased copy of the page, without making that copy: its entries are
    // cut from the page as served, so their addresses keep the page's case.
    if (MarkerFinder(kLinkRegionStart, Qt::CaseInsensitive).indexIn(bodyHtml, 0) < 0)
        return BlockHit{BlockHit::Link, 0, 0};
    return scan(BlockHit::Link, bodyHtml, kLinkRegionStart, kRegionEnd, kLinkEntryStart, kLinkEntryEnd,
                displayAddress, ads, Qt::CaseInsensitive);
}

BlockHit scanRight(const QString &bodyHtml, const QString &displayAddress, QList<AdEntry> *ads)
{
    return scan(BlockHit::Right, bodyHtml, kRightRegionStart, kRightRegionEnd, kRightEntryStart, kRightEntryEnd,
                displayAddress, ads);
}

QString number(short n)
{
    return QString::number(n);
}

} // namespace

QStringList ExtractPieces(const QString &text, const QString &startMarker, const QString &endMarker)
{
    return pieces(text, startMarker, endMarker, Qt::CaseSensitive);
}

BlockHit ScanPromotedBlock(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers)
{
    return scanPromoted(bodyHtml, displayAddress, markers, nullptr);
}

BlockHit ScanLinkBlock(const QString &bodyHtml, const QString &displayAddress)
{
    return scanLink(bodyHtml, displayAddress, nullptr);
}

BlockHit ScanRightBlock(const QString &bodyHtml, const QString &displayAddress)
{
    return scanRight(bodyHtml, displayAddress, nullptr);
}

ResultPageReading ReadResultPage(const QString &bodyHtml, const QString &displayAddress,
                                 const ResultPageMarkers &markers, PageAds keepAds)
{
    ResultPageReading reading;
    // An empty line is the sign of an unrecognised page; a recognised one gets text even without a
    // hit, starting with "无".
    if (!bodyHtml.contains(markers.clickCounterImage))
        return reading;

    QList<AdEntry> *ads = keepAds == PageAds::Keep ? &reading.ads : nullptr;
    // The three calls append to one list, so their order here is the order of the blocks in ads.
    const BlockHit a = scanPromoted(bodyHtml, displayAddress, markers, ads);
    const BlockHit b = scanLink(bodyHtml, displayAddress, ads);
    const BlockHit c = scanRight(bodyHtml, displayAddress, ads);
    reading.promoted = a;
    reading.link = b;
    reading.right = c;

    const QString promoted = QStringLiteral("推广");
    const QString link = QStringLiteral("链接");
    const QString right = QStringLiteral("右侧");
    // hitLine ends with a space and countOf does not, so the branches below add a space only
    // between counts.
    auto hitLine = [](const QString &label, const BlockHit &hit) {
        return label + QStringLiteral(":第") + number(hit.position) + QStringLiteral("名,共") + number(hit.count)
               + QStringLiteral("条 ");
    };
    auto countOf = [](const QString &label, const BlockHit &hit) {
        return label + number(hit.count) + QStringLiteral("条");
    };

    // The first block with a hit leads the line, and hits in later blocks show only as counts.
    // With 4 promoted and no hit there, a link hit at 1 of 2, and 6 on the right, it reads
    // "链接:第1名,共2条 推广4条 右侧6条".
    if (a.position > 0)
        reading.line = hitLine(promoted, a) + countOf(link, b) + QLatin1Char(' ') + countOf(right, c);
    else if (b.position > 0)
        reading.line = hitLine(link, b) + countOf(promoted, a) + QLatin1Char(' ') + countOf(right, c);
    else if (c.position > 0)
        reading.line = hitLine(right, c) + countOf(promoted, a) + QLatin1Char(' ') + countOf(link, b);
    else
        reading.line = QStringLiteral("无 ") + countOf(promoted, a) + QLatin1Char(' ') + countOf(link, b)
                       + QLatin1Char(' ') + countOf(right, c);
    return reading;
}

QString ParseResultHtml(const QString &bodyHtml, const QString &displayAddress, const ResultPageMarkers &markers)
{
    return ReadResultPage(bodyHtml, displayAddress, markers, PageAds::Skip).line;
}
