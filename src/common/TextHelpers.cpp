/*
 * Text routines for cutting pieces out of a page, building addresses and trimming, none of which
 * changes its input. One table of regions serves both the list of names and the lookup of codes,
 * so a name taken from the list always has a code.
 */
#include "TextHelpers.h"

#include <array>

QString ExtractBetween(const QString &text, const QString &startMarker,
                       const QString &endMarker, const QString &separator)
{
    QString result;
    // An empty start marker matches at any position and could hold the search below in one place
    // for ever.
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return result;

    qsizetype p = 0;
    for (;;) {
        const qsizetype found = text.indexOf(startMarker, p);
        if (found < 0)
            break;
        const qsizetype s = found + startMarker.size();
        const qsizetype end = text.indexOf(endMarker, s);
        if (end < 0)
            break;
        const QStringView piece = QStringView(text).mid(s, end - s);
        // The test looks at the text so far, not at the number of pieces: with "," the pieces "",
        // "a" give "a", while "a", "", "b" give "a,,b".
        if (!result.isEmpty()) {
            result += separator;
            result += piece;
        } else {
            result = piece.toString();
        }
        // `end` lies beyond `found`, so each round moves forward and the loop ends.
        p = end;
    }
    return result;
}

QString UTF8Encode(const QString &value)
{
    if (value.isEmpty())
        return value;

    static const char hexDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(value.size() * 3);
    auto appendByte = [&out](unsigned byte) {
        out += QLatin1Char('%');
        out += QLatin1Char(hexDigits[(byte >> 4) & 0xF]);
        out += QLatin1Char(hexDigits[byte & 0xF]);
    };
    for (const QChar ch : value) {
        const unsigned c = ch.unicode();
        if (c < 128) {
            out += ch;
        } else if (c < 2048) {
            // Two bytes, the upper bits first: U+00E9 gives 192 | 3 = C3 and 128 | 41 = A9,
            // written "%C3%A9".
            appendByte(192 | (c >> 6));
            appendByte(128 | (c & 63));
        } else {
            // Three bytes of 4, 6 and 6 bits: U+4E2D gives E4, B8 and AD, written "%E4%B8%AD".
            appendByte(224 | (c >> 12));
            appendByte(128 | ((c >> 6) & 63));
            appendByte(128 | (c & 63));
        }
    }
    return out;
}

namespace {

struct Region {
    const char16_t *name;
    int code;
};

// In the order of the region boxes. Code 6 belongs to no region.
constexpr std::array<Region, 37> kRegions{{
    {u"当前", 0},  {u"北京", 1},   {u"上海", 2},   {u"天津", 3},   {u"广东", 4},
    {u"福建", 5},  {u"海南", 8},   {u"安徽", 9},   {u"贵州", 10},  {u"甘肃", 11},
    {u"广西", 12}, {u"河北", 13},  {u"河南", 14},  {u"黑龙江", 15}, {u"湖北", 16},
    {u"湖南", 17}, {u"吉林", 18},  {u"江苏", 19},  {u"江西", 20},  {u"辽宁", 21},
    {u"内蒙古", 22}, {u"宁夏", 23}, {u"青海", 24},  {u"山东", 25},  {u"山西", 26},
    {u"陕西", 27}, {u"四川", 28},  {u"西藏", 29},  {u"新疆", 30},  {u"云南", 31},
    {u"浙江", 32}, {u"重庆", 33},  {u"香港", 34},  {u"台湾", 35},  {u"澳门", 36},
    {u"日本", 7},  {u"其他国家", 37},
}};

} // namespace

std::optional<int> RegionCode(const QString &regionName)
{
    if (regionName.isEmpty())
        return 0;
    for (const Region &region : kRegions) {
        if (regionName == QStringView(region.name))
            return region.code;
    }
    return std::nullopt;
}

const QStringList &RegionNames()
{
    // A position in this list is not the region's code: "海南" stands at index 6 but has code 8. Use
    // RegionCode to get from one to the other.
    static const QStringList names = [] {
        QStringList list;
        for (const Region &region : kRegions)
            list << QString::fromUtf16(region.name);
        return list;
    }();
    return names;
}

QString RegionCodeText(const QString &regionName)
{
    const std::optional<int> code = RegionCode(regionName);
    // "当前" gives "0" and not an empty text, which is left to unknown names.
    return code ? QString::number(*code) : QString();
}

QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    // For a text of spaces alone `begin` has reached `end`, and the result is empty.
    return text.mid(begin, end - begin);
}
