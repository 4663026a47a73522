// The results-page parser: the line has the format the filters and the
// statistics read back, agrees with the three scans, and each scan agrees
// with the plain reading (ExtractBetween over the page, the link block over
// an upper-cased copy).
#include "FuzzSupport.h"

#include "common/TextHelpers.h"
#include "ranking/ResultCategories.h"
#include "ranking/ResultParser.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const ResultPageMarkers kMarkers{QStringLiteral("e.vantrel-sim.test"), QStringLiteral("/c.gif")};

// The block scan as first written: cut, split, find the first entry.
BlockHit plainScan(short kind, const QString &text, const QString &regionStart, const QString &regionEnd,
                   const QString &entryStart, const QString &entryEnd, const QString &address)
{
    const QString region = ExtractBetween(text, regionStart, regionEnd, QString());
    const QString joined = ExtractBetween(region, entryStart, entryEnd, QStringLiteral("\r\n"));
    const QStringList entries = joined.isEmpty() ? QStringList() : joined.split(QStringLiteral("\r\n"));
    BlockHit hit;
    hit.kind = kind;
    hit.count = short(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].toUpper().contains(address.toUpper())) {
            hit.position = short(i + 1);
            break;
        }
    }
    return hit;
}

// Whether letter case means the same for upper-casing and for case-blind
// comparison over this text: ASCII, and characters that have no case.
bool plainCase(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.toUpper() != c || c.toLower() != c || c.isSurrogate()))
            return false;
    }
    return true;
}

bool same(const BlockHit &a, const BlockHit &b)
{
    return a.kind == b.kind && a.count == b.count && a.position == b.position;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The display address, U+0001, then the page.
    const QString input = textOf(data, size);
    const qsizetype split = input.indexOf(QChar(1));
    if (split <= 0)
        return 0;
    const QString address = input.left(split);
    const QString page = input.mid(split + 1);

    const QString line = ParseResultHtml(page, address, kMarkers);
    if (!page.contains(kMarkers.clickCounterImage)) {
        FUZZ_CHECK(line.isEmpty(), "a line for a page without the click counter");
        return 0;
    }

    const BlockHit a = ScanPromotedBlock(page, address, kMarkers);
    const BlockHit b = ScanLinkBlock(page, address);
    const BlockHit c = ScanRightBlock(page, address);
    for (const BlockHit &hit : {a, b, c})
        FUZZ_CHECK(hit.count >= 0 && hit.position >= 0 && hit.position <= hit.count, "a position past the count");

    static const QRegularExpression format(QStringLiteral(
        "^(?:(推广|链接|右侧):第(\\d+)名,共(\\d+)条 (推广|链接|右侧)(\\d+)条 (推广|链接|右侧)(\\d+)条"
        "|无 推广(\\d+)条 链接(\\d+)条 右侧(\\d+)条)$"));
    const QRegularExpressionMatch m = format.match(line);
    FUZZ_CHECK(m.hasMatch(), printable(line).c_str());

    const BlockHit hit = a.position > 0 ? a : b.position > 0 ? b : c;
    const QString n = QString::number(a.count), l = QString::number(b.count), r = QString::number(c.count);
    if (hit.position == 0) {
        FUZZ_CHECK(line == QStringLiteral("无 推广") + n + QStringLiteral("条 链接") + l + QStringLiteral("条 右侧") + r
                               + QStringLiteral("条"),
                   printable(line).c_str());
        FUZZ_CHECK(ClassifyResultLine(line) == QList<ResultView>{ViewNone}, "a line without a find is not filed as none");
    } else {
        FUZZ_CHECK(m.captured(2).toInt() == hit.position && m.captured(3).toInt() == hit.count,
                   printable(line).c_str());
        QList<ResultView> views;
        if (hit.kind == BlockHit::Promoted) {
            views = {ViewPromoted};
        } else if (hit.kind == BlockHit::Link) {
            views = {ViewLink};
        } else {
            if (a.count > 0)
                views << ViewRightWithPromoted;
            if (b.count > 0)
                views << ViewRightWithLink;
            if (views.isEmpty())
                views << ViewRight;
        }
        FUZZ_CHECK(ClassifyResultLine(line) == views, printable(line).c_str());
    }

    // The scans as first written, where upper-casing and case-blind
    // comparison mean the same and no entry holds a line break (the parser
    // keeps such an entry whole); counts stay below the 16-bit limit there.
    if (page.size() < 20000 && !page.contains(QStringLiteral("\r\n")) && plainCase(page) && plainCase(address) && !address.isEmpty()) {
        const QString tail = QStringLiteral("</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>");
        FUZZ_CHECK(same(a, plainScan(1, page, kMarkers.promoSiteHost + tail, QStringLiteral(" id=1 "),
                                     QStringLiteral("<BR><FONT color=#008000 size=-1>"),
                                     QStringLiteral("</FONT><FONT size=-1> - <A class=m"), address)),
                   "the promoted block differs from the plain scan");
        const QString upper = page.toUpper();
        const QString linkStart = QStringLiteral("<FONT COLOR=#666666>推广链接</FONT></A> </TD></TR>");
        const BlockHit plainLink = upper.contains(linkStart)
                                       ? plainScan(2, upper, linkStart, QStringLiteral(" ID=1 "),
                                                   QStringLiteral("COLOR=#008000 SIZE=-1>"),
                                                   QStringLiteral("</FONT></A> </TD></TR>"), address)
                                       : BlockHit{BlockHit::Link, 0, 0};
        FUZZ_CHECK(same(b, plainLink), "the link block differs from the scan of the upper-cased page");
        FUZZ_CHECK(same(c, plainScan(3, page, QStringLiteral("<DIV id=ec_im_container>"), QStringLiteral("<BR></DIV>"),
                                     QStringLiteral("<FONT color=#008000 size=-1>"),
                                     QStringLiteral("</FONT></A></DIV>"), address)),
                   "the right-hand block differs from the plain scan");
    }
    return 0;
}
