/*
 * Describes the console's plan, unit and keyword lists as data and cuts their entries out of the
 * page HTML. Each spec function fills in an address, page tests, markers for the declared total
 * and the table section, and an extract function that appends one page's entries to the rows. The
 * extractors rest on PiecesBetween(), which returns the text between two markers, and names and
 * keywords are decoded for display. The functions keep no state between calls; what accumulates
 * over pages lives in the caller's ConsoleListRows.
 */
#include "ConsoleList.h"

#include "common/TextHelpers.h"

#include <limits>

namespace {

const QString kReadingData = QStringLiteral("正在读取数据，请稍候");
const QString kPageReading = QStringLiteral("页面读取中");

} // namespace

// Empty lists demand nothing, so a PageTest with neither `has` nor `lacks` holds for any body,
// even an empty one.
bool PageTest::holds(const QString &body) const
{
    for (const QString &marker : has) {
        if (!body.contains(marker))
            return false;
    }
    for (const QString &marker : lacks) {
        if (body.contains(marker))
            return false;
    }
    return true;
}

// The plan page's description. Both progress texts must be gone before the page counts as ready,
// and again before it counts as idle.
ConsoleListSpec PlanListSpec(const QString &site, const QString &userId)
{
    ConsoleListSpec spec;
    spec.address = site + QStringLiteral("/plan/planListAction.do?userid=") + userId;
    spec.settleMs = 100;
    spec.ready.lacks = {kReadingData, kPageReading};
    // Two wordings of the same count. In the second the fixed words before the number belong to
    // the start marker, so both leave just the digits.
    spec.totalMarkers = {
        {QStringLiteral("<B>推广计划</B><SPAN class=msgbar-num id=PlanNum>("), QStringLiteral("个)</SPAN></DIV>")},
        {QStringLiteral("<B>推广计划列表</B><SPAN class=msgbar-num id=PlanNum>(共有推广计划"),
         QStringLiteral("个)</SPAN></DIV>")},
    };
    spec.section = {QStringLiteral("</SPAN></TD></TR></THEAD>"), QStringLiteral("<DIV class=foot>")};
    // Captures the user id by value, because the stored function outlives this call and its
    // reference parameters.
    spec.extract = [userId](const QString &section, ConsoleListRows &rows) { ExtractPlans(section, userId, rows); };
    spec.nextPageIn = ConsoleListSpec::NextPageIn::Section;
    spec.idle.lacks = {kReadingData, kPageReading};
    spec.counted = ConsoleListSpec::Counted::First;
    return spec;
}

// Same shape as the plan list, but the address and the extractor also need the plan id, which ties
// the entries to that one plan.
ConsoleListSpec UnitListSpec(const QString &site, const QString &planId, const QString &userId)
{
    ConsoleListSpec spec;
    spec.address = site + QStringLiteral("/unit/unitListAction.do?planid=") + planId + QStringLiteral("&userid=") + userId;
    spec.settleMs = 100;
    spec.ready.lacks = {kReadingData, kPageReading};
    spec.totalMarkers = {
        {QStringLiteral("推广单元</B><SPAN class=msgbar-num id=UnitNum>("), QStringLiteral("个)</SPAN></DIV>")},
        {QStringLiteral("</B><SPAN class=msgbar-num id=UnitNum>(共有推广单元"), QStringLiteral("个)</SPAN></DIV>")},
    };
    spec.section = {QStringLiteral("<DIV class=msgbar>"), QStringLiteral("<DIV class=foot>")};
    // Both ids are copied into the lambda, which runs long after the parameters are gone.
    spec.extract = [planId, userId](const QString &section, ConsoleListRows &rows) {
        ExtractUnits(section, planId, userId, rows);
    };
    spec.nextPageIn = ConsoleListSpec::NextPageIn::Section;
    spec.idle.lacks = {kReadingData, kPageReading};
    spec.counted = ConsoleListSpec::Counted::First;
    return spec;
}

// The keyword page differs from the other two: it settles for longer, has to show certain markup
// rather than just lack the progress texts, and has its next page looked for in the whole body
// instead of the section.
ConsoleListSpec KeywordListSpec(const QString &site, const QString &unitId, const QString &planId,
                                const QString &userId)
{
    const QString helpTip = QStringLiteral("id=HelpTip></DIV>");
    ConsoleListSpec spec;
    spec.address = site + QStringLiteral("/material/materialListAction.do?planid=") + planId
                   + QStringLiteral("&userid=") + userId + QStringLiteral("&unitid=") + unitId;
    spec.settleMs = 500;
    // Requires the loading box to be present but hidden, and the help tip's markup to be there; a
    // body that is still blank therefore fails the test, which a list of `lacks` alone would let
    // through.
    spec.ready.has = {QStringLiteral("id=MatPageLoading style=\"DISPLAY: none"), helpTip};
    spec.ready.lacks = {kReadingData};
    spec.totalMarkers = {{QStringLiteral("关键词<SPAN class=msgbar-num id=WordNumberInTag>("),
                          QStringLiteral("个)</SPAN></B></P><A class=view-idea")}};
    spec.section = {QStringLiteral("title=转化：>转化</SPAN>"), QStringLiteral("<TFOOT>")};
    spec.extract = [](const QString &section, ConsoleListRows &rows) { ExtractKeywords(section, rows); };
    spec.nextPageIn = ConsoleListSpec::NextPageIn::Body;
    // Without the loading box condition, so idle is the looser of the two tests.
    spec.idle.has = {helpTip};
    spec.idle.lacks = {kReadingData};
    spec.counted = ConsoleListSpec::Counted::First;
    return spec;
}

QString DeclaredTotalText(const QString &body, const QList<MarkerPair> &markers)
{
    // One piece: a page that shows its count twice (above and below the
    // table, say) declares it once, not as the two joined.
    for (const MarkerPair &pair : markers) {
        for (const QString &piece : PiecesBetween(body, pair.start, pair.end)) {
            const QString text = TrimSpaces(piece);
            // A blank piece does not end the search: later pieces and then later marker pairs are
            // still tried.
            if (!text.isEmpty())
                return text;
        }
    }
    return QString();
}

// "12" gives 12 and "0" is a valid count, while "", "-1", "1,234" and "40000" give nothing.
// Callers can thus tell an empty list from a total that could not be read.
std::optional<int> DeclaredCount(const QString &text)
{
    bool number = false;
    const int count = text.toInt(&number);
    if (!number || count < 0 || count > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return count;
}

QStringList PiecesBetween(const QString &text, const QString &start, const QString &end)
{
    QStringList pieces;
    // An empty start marker would match at the same place forever once p stood on an end marker,
    // so empty markers are turned away.
    if (start.isEmpty() || end.isEmpty())
        return pieces;
    qsizetype p = 0;
    for (;;) {
        const qsizetype found = text.indexOf(start, p);
        if (found < 0)
            break;
        const qsizetype s = found + start.size();
        const qsizetype e = text.indexOf(end, s);
        // A start without an end is dropped, so text cut off at the end of a page gives no half
        // entry.
        if (e < 0)
            break;
        pieces << text.mid(s, e - s);
        // Continues at the end marker, not behind it, so markup that closes one piece may also
        // open the next. For "[1][2]" with "[" and "]" the pieces are "1" and "2".
        p = e;
    }
    return pieces;
}

// With user id 7, planid=12&amp;userid=7">Spring</A></TD> adds "12" to the ids and "Spring" to the
// names. Both lists grow together, so the same index means the same plan.
void ExtractPlans(const QString &section, const QString &userId, ConsoleListRows &rows)
{
    // Each id with the name of its own link: an id whose link gives no name
    // is left out, so ids and names stay in step and the count against the
    // declared total then asks for another read.
    const QString idStart = QStringLiteral("planid=");
    const QString idEnd = QStringLiteral("&amp;userid");
    const QString nameStart = idEnd + QLatin1Char('=') + userId + QStringLiteral("\">");
    const QString nameEnd = QStringLiteral("</A></TD>");
    qsizetype p = 0;
    for (;;) {
        const qsizetype found = section.indexOf(idStart, p);
        if (found < 0)
            break;
        const qsizetype s = found + idStart.size();
        const qsizetype e = section.indexOf(idEnd, s);
        if (e < 0)
            break;
        // Set before the checks below, so every continue resumes past this id and the loop always
        // advances.
        p = e;
        // The name has to follow the user id directly; a link with further parameters, or one for
        // another user, is passed over.
        if (!QStringView(section).mid(e).startsWith(nameStart))
            continue;
        const qsizetype n = e + nameStart.size();
        const qsizetype end = section.indexOf(nameEnd, n);
        const qsizetype next = section.indexOf(idStart, n);
        // An end marker found behind the next "planid=" belongs to a later link; taking it would
        // swallow that link's markup into this name.
        if (end < 0 || (next >= 0 && next < end))
            continue;
        rows.first << section.mid(s, e - s);
        rows.second << DecodeCharacterReferences(section.mid(n, end - n));
    }
}

// The start marker spells out the plan and the user, so links to other plans are not picked up. An
// entry still holds id and name in one string, such as 34">Shoes, for SplitUnitEntry() to divide.
void ExtractUnits(const QString &section, const QString &planId, const QString &userId, ConsoleListRows &rows)
{
    rows.first << PiecesBetween(section,
                                QStringLiteral("materialListAction.do?planid=") + planId + QStringLiteral("&amp;userid=")
                                    + userId + QStringLiteral("&amp;unitid="),
                                QStringLiteral("</A></TD>"));
}

// Ids and texts come from two separate passes over the section, and nothing here pairs them up, so
// the two lists can differ in length.
void ExtractKeywords(const QString &section, ConsoleListRows &rows)
{
    rows.first << PiecesBetween(section, QStringLiteral("<TD align=left><INPUT id=wor_checkbox_"),
                                QStringLiteral(" type=checkbox></TD>"));
    for (const QString &cell : PiecesBetween(section, QStringLiteral("<TD align=left>"), QStringLiteral("</TD>"))) {
        // The text marker also matches the checkbox cells, because they open with the same <TD
        // align=left>; they are sorted out by their content.
        if (!cell.contains(QLatin1String("type=checkbox")))
            rows.second << KeywordFromCell(cell);
    }
}

// A cell such as <SPAN title="x">[shoes]</SPAN> becomes "shoes". Decoding comes last, so that a
// decoded "<" or ">" cannot be mistaken for markup when the text is cut out.
QString KeywordFromCell(const QString &cell)
{
    QString cleaned = cell;
    cleaned.remove(QLatin1Char('"')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return DecodeCharacterReferences(
        ExtractBetween(cleaned, QStringLiteral(">"), QStringLiteral("</SPAN>"), QString()));
}

// 34">A&amp;B gives id "34" and name "A&B". The split is made before decoding, so a quote and
// bracket that decoding brings into the name cannot move it.
std::optional<UnitEntry> SplitUnitEntry(const QString &entry)
{
    const qsizetype p = entry.indexOf(QLatin1String("\">"));
    if (p < 0)
        return std::nullopt;
    return UnitEntry{entry.left(p), DecodeCharacterReferences(entry.mid(p + 2))};
}

// Makes a single pass and never looks at its own output again, so "&amp;lt;" becomes the text
// "&lt;" and not "<". Names are matched case-sensitively, so "&AMP;" stays as written.
QString DecodeCharacterReferences(const QString &text)
{
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;

    static const struct {
        QLatin1String name;
        char16_t ch;
    } kNamed[] = {
        {QLatin1String("amp"), u'&'},     {QLatin1String("lt"), u'<'},      {QLatin1String("gt"), u'>'},
        {QLatin1String("quot"), u'"'},    {QLatin1String("apos"), u'\''},   {QLatin1String("nbsp"), 0x00A0},
        {QLatin1String("copy"), 0x00A9},  {QLatin1String("reg"), 0x00AE},   {QLatin1String("middot"), 0x00B7},
        {QLatin1String("times"), 0x00D7}, {QLatin1String("yen"), 0x00A5},   {QLatin1String("ndash"), 0x2013},
        {QLatin1String("mdash"), 0x2014}, {QLatin1String("lsquo"), 0x2018}, {QLatin1String("rsquo"), 0x2019},
        {QLatin1String("ldquo"), 0x201C}, {QLatin1String("rdquo"), 0x201D}, {QLatin1String("hellip"), 0x2026},
    };

    QString out;
    out.reserve(text.size());
    // `from` is the first character not yet copied and `amp` the next "&" to look at.
    qsizetype from = 0;
    while (amp >= 0) {
        out += QStringView(text).mid(from, amp - from);
        from = amp;
        const qsizetype semi = text.indexOf(QLatin1Char(';'), amp + 1);
        // References are short; a far ";" belongs to something else.
        if (semi > amp + 1 && semi - amp <= 10) {
            const QStringView name = QStringView(text).mid(amp + 1, semi - amp - 1);
            std::optional<char32_t> code;
            if (name.startsWith(QLatin1Char('#'))) {
                const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
                bool ok = false;
                const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                // Zero, surrogate values and anything above the Unicode range are refused, so the
                // reference stays in the text as written.
                if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
                    code = char32_t(value);
            } else {
                for (const auto &named : kNamed) {
                    if (name == named.name) {
                        code = named.ch;
                        break;
                    }
                }
            }
            if (code) {
                const char32_t c = *code;
                // fromUcs4 writes a surrogate pair for code points above 0xFFFF, which a single
                // QChar could not hold.
                out += QString::fromUcs4(&c, 1);
                from = semi + 1;
            }
        }
        // `from` has not moved, so nothing was decoded. Only the "&" is copied and the search
        // resumes right behind it: in "A&B&amp;C" the first try reads "B&amp" and fails, the
        // second "&" then decodes, and the result is "A&B&C".
        if (from == amp) {
            out += QLatin1Char('&');
            from = amp + 1;
        }
        amp = text.indexOf(QLatin1Char('&'), from);
    }
    out += QStringView(text).mid(from);
    return out;
}
