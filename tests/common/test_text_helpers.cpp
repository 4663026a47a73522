/*
 * Checks the text helpers against tables of input and expected output: cutting out the pieces
 * between two markers, percent-encoding, region names with their codes, and the GB18030 codec.
 * Each helper is called with plain values and judged by what it returns, so the tests share no
 * state and run in any order. The tables concentrate on edges, such as empty pieces, the limits of
 * an encoding length, unknown names and characters cut in half.
 */
#include "common/Gb18030.h"
#include "common/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Texts are held as UTF-16 literals, so the table is plain constant data; the test turns them into
// QString when it runs.
struct ExtractCase {
    const char *name;
    const char16_t *text;
    const char16_t *start;
    const char16_t *end;
    const char16_t *separator;
    const char16_t *expected;
};

// The separator goes in front of a piece only when the result so far is not empty. So "[][a]"
// gives "a", while "[a][]" gives "a," and "[a][][b]" joined with "+" gives "a++b". The search goes
// on behind the end marker: in "x|y|z" the second bar closes "y" and cannot also open "z", and in
// "S1E S2E" the end marker "E S" uses up the next "S", leaving only "1". A start marker without an
// end adds nothing.
const ExtractCase kExtractCases[] = {
    {"StartMarkerMissing", u"abc", u"[", u"]", u",", u""},
    {"TwoBracketedPieces", u"x[a]y[b]z", u"[", u"]", u"\r\n", u"a\r\nb"},
    {"SameMarkerReusedAsNextStart", u"x|y|z", u"|", u"|", u",", u"y"},
    {"EmptyPieceFirstAddsNothing", u"[][a]", u"[", u"]", u",", u"a"},
    {"EmptyPieceAfterNonEmptyAddsSeparator", u"[a][]", u"[", u"]", u",", u"a,"},
    {"EmptyPieceBetweenPieces", u"[a][][b]", u"[", u"]", u"+", u"a++b"},
    {"EndMarkerMissing", u"[a][b", u"[", u"]", u",", u"a"},
    {"NoEndMarkerAtAll", u"[a", u"[", u"]", u",", u""},
    {"MultiCharacterMarkers", u"<B>一</B><B>二</B>", u"<B>", u"</B>", u"", u"一二"},
    {"EndMarkerHoldsNextStart", u"S1E S2E", u"S", u"E S", u";", u"1"},
    {"CaseSensitive", u"<b>x</b><B>y</B>", u"<B>", u"</B>", u",", u"y"},
};

class ExtractBetweenTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, Cuts)
{
    const ExtractCase &c = GetParam();
    EXPECT_EQ(ExtractBetween(QString::fromUtf16(c.text), QString::fromUtf16(c.start),
                             QString::fromUtf16(c.end), QString::fromUtf16(c.separator)),
              QString::fromUtf16(c.expected));
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractBetweenTest, ::testing::ValuesIn(kExtractCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UTF8Encode, Table)
{
    // ASCII passes through unchanged, even "%" and "&"; anything from U+0080 up is written as
    // escaped bytes. The single characters sit at the length limits: U+07FF is the last with two
    // bytes (DF BF), U+0800 the first with three (E0 A0 80).
    const struct {
        QString value;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("seo tools"), QStringLiteral("seo tools")},
        {QStringLiteral("a%&=#+b"), QStringLiteral("a%&=#+b")},
        {QStringLiteral("关键词"), QStringLiteral("%E5%85%B3%E9%94%AE%E8%AF%8D")},
        {QString(QChar(0x00E9)), QStringLiteral("%C3%A9")},
        {QString(QChar(0x0080)), QStringLiteral("%C2%80")},
        {QString(QChar(0x07FF)), QStringLiteral("%DF%BF")},
        {QString(QChar(0x0800)), QStringLiteral("%E0%A0%80")},
        {QString(QChar(0xFFFF)), QStringLiteral("%EF%BF%BF")},
        // U+1F600 is the surrogate pair D83D DE00: two three-byte groups.
        {QString::fromUtf16(u"\U0001F600"), QStringLiteral("%ED%A0%BD%ED%B8%80")},
        {QStringLiteral("c++ 教程"), QStringLiteral("c++ %E6%95%99%E7%A8%8B")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UTF8Encode(c.value), c.expected) << c.value.toStdString();
}

TEST(RegionCode, Table)
{
    // Code 0 is a real answer, given for the first name and for an empty one, so an unknown name
    // has to come back as nullopt instead. Names must match exactly: a leading blank already makes
    // one unknown. RegionCodeText turns unknown into an empty string.
    EXPECT_EQ(RegionCode(QStringLiteral("当前")), 0);
    EXPECT_EQ(RegionCode(QString()), 0);
    EXPECT_EQ(RegionCode(QStringLiteral("北京")), 1);
    EXPECT_EQ(RegionCode(QStringLiteral("福建")), 5);
    EXPECT_EQ(RegionCode(QStringLiteral("海南")), 8);
    EXPECT_EQ(RegionCode(QStringLiteral("黑龙江")), 15);
    EXPECT_EQ(RegionCode(QStringLiteral("澳门")), 36);
    EXPECT_EQ(RegionCode(QStringLiteral("日本")), 7);
    EXPECT_EQ(RegionCode(QStringLiteral("其他国家")), 37);
    EXPECT_EQ(RegionCode(QStringLiteral("火星")), std::nullopt);
    EXPECT_EQ(RegionCode(QStringLiteral(" 北京")), std::nullopt);
    EXPECT_EQ(RegionCodeText(QStringLiteral("火星")), QString());
    EXPECT_EQ(RegionCodeText(QStringLiteral("日本")), QStringLiteral("7"));
}

TEST(RegionCode, EveryNameWithItsCodeInTheBoxesOrder)
{
    // Rows follow the order of RegionNames(), not of the codes: code 7 comes next to last and 6 is
    // not used. A position in the list therefore can't stand in for the code.
    const struct {
        const char16_t *name;
        int code;
    } table[] = {
        {u"当前", 0},   {u"北京", 1},   {u"上海", 2},   {u"天津", 3},   {u"广东", 4},   {u"福建", 5},
        {u"海南", 8},   {u"安徽", 9},   {u"贵州", 10},  {u"甘肃", 11},  {u"广西", 12},  {u"河北", 13},
        {u"河南", 14},  {u"黑龙江", 15}, {u"湖北", 16},  {u"湖南", 17},  {u"吉林", 18},  {u"江苏", 19},
        {u"江西", 20},  {u"辽宁", 21},  {u"内蒙古", 22}, {u"宁夏", 23},  {u"青海", 24},  {u"山东", 25},
        {u"山西", 26},  {u"陕西", 27},  {u"四川", 28},  {u"西藏", 29},  {u"新疆", 30},  {u"云南", 31},
        {u"浙江", 32},  {u"重庆", 33},  {u"香港", 34},  {u"台湾", 35},  {u"澳门", 36},  {u"日本", 7},
        {u"其他国家", 37},
    };
    const QStringList &names = RegionNames();
    // Has to stop the test on a mismatch, because the loop below indexes the table by the length
    // of the list and would read past its end.
    ASSERT_EQ(names.size(), qsizetype(std::size(table)));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = QString::fromUtf16(table[i].name);
        EXPECT_EQ(names[i], name) << i;
        EXPECT_EQ(RegionCode(name), table[i].code) << name.toStdString();
        EXPECT_EQ(RegionCodeText(name), QString::number(table[i].code)) << name.toStdString();
    }
}

TEST(Gb18030, RoundTripAndBadBytes)
{
    const QString text = QStringLiteral("选项 €é") + QString::fromUtf16(u"\U0001F600");
    const QByteArray bytes = Gb18030::encode(text);
    // GBK bytes for the GBK characters.
    EXPECT_TRUE(bytes.startsWith("\xD1\xA1\xCF\xEE"));
    EXPECT_EQ(Gb18030::decode(bytes), text);

    // The literal is split because "\xFFb" would be read as one longer hex escape. The bad byte
    // becomes one U+FFFD and the "b" after it survives.
    EXPECT_EQ(Gb18030::decode(QByteArray("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
    // Half a surrogate pair is no character, so it is encoded as a question mark.
    EXPECT_EQ(Gb18030::encode(QString(QChar(0xD800))), QByteArray("?"));
}

TEST(Gb18030, TruncationKeepsCharactersWhole)
{
    const QByteArray chinese = Gb18030::encode(QStringLiteral("选项选项"));      // 2 bytes each
    // Five bytes would end inside the third character, so the cut moves back to the four bytes of
    // the first two.
    EXPECT_EQ(Gb18030::truncated(chinese, 5), chinese.left(4));
    const QByteArray fourByte = Gb18030::encode(QString::fromUtf16(u"a\U0001F600")); // 1 + 4
    ASSERT_EQ(fourByte.size(), 5);
    // The limit of 4 falls inside the four-byte character, which is dropped whole; a limit equal
    // to the size cuts nothing.
    EXPECT_EQ(Gb18030::truncated(fourByte, 4), QByteArray("a"));
    EXPECT_EQ(Gb18030::truncated(fourByte, 5), fourByte);
}

} // namespace
