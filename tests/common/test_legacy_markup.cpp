/*
 * Checks the rewrite of the engine's markup into the older spelling that the results parser
 * expects: upper-case element names, attribute values without quotes where possible, and style
 * properties in upper case. A table of fragments feeds two parameterised tests, one comparing the
 * rewrite with the expected text and one requiring that text to pass through unchanged. A separate
 * test takes a longer piece of a results page and looks for the marker text in it.
 */
#include "common/LegacyMarkup.h"

#include <gtest/gtest.h>

namespace {

// One fragment and its rewrite. The expected side is also the input of the second test, so it must
// itself be in final form.
struct MarkupCase {
    const char *name;
    const char16_t *engine;
    const char16_t *legacy;
};

// Values lose their quotes unless they are empty or hold white space, "&", "/", ":" or similar:
// "#008000" goes bare, while "a b" keeps its quotes. No-break and ideographic spaces count as
// white space here. Entities in attribute values are decoded except those for the ampersand and
// the double quote; in text they stay as written. In styles a semicolon inside url(...) does not
// end the declaration, and the last one is dropped. Comments, CDATA and script or style text pass
// through untouched, so the rows about their exact ends decide where rewriting starts again.
const MarkupCase kCases[] = {
    {"UpperCaseElementNames", u"<div><span>x</span></div>", u"<DIV><SPAN>x</SPAN></DIV>"},
    {"SimpleValuesBare", u"<div id=\"E\" title=\"验证码错误\">", u"<DIV id=E title=验证码错误>"},
    {"CheckboxInput", u"<input id=\"wor_checkbox_7\" type=\"checkbox\">",
     u"<INPUT id=wor_checkbox_7 type=checkbox>"},
    {"AmpersandQuoted", u"<a href=\"list.do?a=1&amp;b=2\">", u"<A href=\"list.do?a=1&amp;b=2\">"},
    {"ColourAndNegativeSize", u"<font color=\"#008000\" size=\"-1\">", u"<FONT color=#008000 size=-1>"},
    {"AttributeOrderKeptNamesLowered", u"<td ID=\"1\" Class=\"f\">", u"<TD id=1 class=f>"},
    {"ValueWithBlankQuoted", u"<p class=\"a b\">", u"<P class=\"a b\">"},
    {"EmptyValueQuoted", u"<input disabled=\"\">", u"<INPUT disabled=\"\">"},
    {"QuoteInValue", u"<p title=\"say &quot;hi&quot;\">", u"<P title=\"say &quot;hi&quot;\">"},
    {"OtherEntitiesDecoded", u"<p title=\"a&lt;b&gt;c\">", u"<P title=\"a<b>c\">"},
    {"NonBreakingSpaceIsWhiteSpace", u"<p title=\"a&nbsp;b\">", u"<P title=\"a\u00A0b\">"},
    {"IdeographicSpaceIsWhiteSpace", u"<p title=\"登\u3000录\">", u"<P title=\"登\u3000录\">"},
    {"SlashAndColonNeedQuotes", u"<img src=\"http://x/c.gif\">", u"<IMG src=\"http://x/c.gif\">"},
    {"StyleDeclarations", u"<div style=\"display:none\">", u"<DIV style=\"DISPLAY: none\">"},
    {"StyleSeveralDeclarations", u"<div style=\"color : red;font-size:12px;\">",
     u"<DIV style=\"COLOR: red; FONT-SIZE: 12px\">"},
    {"StyleSemicolonInsideUrl", u"<div style=\"background:url(a;b.png);top:0\">",
     u"<DIV style=\"BACKGROUND: url(a;b.png); TOP: 0\">"},
    {"StyleEmpty", u"<div style=\"\">", u"<DIV style=\"\">"},
    {"VoidElementsHaveNoEndTag", u"<br><hr><img src=\"a.png\"></br>", u"<BR><HR><IMG src=a.png>"},
    {"TextEntitiesKept", u"<p>a &amp; b &lt;c&gt;&nbsp;d</p>", u"<P>a &amp; b &lt;c&gt;&nbsp;d</P>"},
    {"WhiteSpaceKept", u"<a> x </a> \r\n <div>\t</div>", u"<A> x </A> \r\n <DIV>\t</DIV>"},
    {"CommentsKept", u"<!-- <div id=\"x\"> --><b>y</b>", u"<!-- <div id=\"x\"> --><B>y</B>"},
    {"ScriptTextUntouched", u"<script>if (a<b && c>d) x = \"<div class='q'>\";</script><i>z</i>",
     u"<SCRIPT>if (a<b && c>d) x = \"<div class='q'>\";</SCRIPT><I>z</I>"},
    {"StyleElementUntouched", u"<style>a>b{color:red}</style>", u"<STYLE>a>b{color:red}</STYLE>"},
    {"NestedTablesWithTbody",
     u"<table><tbody><tr><td><table><tbody><tr><td id=\"1\">x</td></tr></tbody></table></td></tr></tbody></table>",
     u"<TABLE><TBODY><TR><TD><TABLE><TBODY><TR><TD id=1>x</TD></TR></TBODY></TABLE></TD></TR></TBODY></TABLE>"},
    {"ChineseText", u"<font color=\"#666666\">推广链接</font>", u"<FONT color=#666666>推广链接</FONT>"},
    {"StrayLessThanInText", u"a < b", u"a < b"},
    {"CustomElement", u"<my-widget data-x=\"1\"></my-widget>", u"<MY-WIDGET data-x=1></MY-WIDGET>"},
    // Where the tokenizer has tags, comments and raw text begin and end.
    {"ValueLessAttribute", u"<input disabled><b>", u"<INPUT disabled=\"\"><B>"},
    {"CdataSectionUntouched", u"<svg><![CDATA[<b class=\"x\">]]></svg><i>", u"<SVG><![CDATA[<b class=\"x\">]]></SVG><I>"},
    {"AbruptEmptyComment", u"<!--><b class=\"x\">y</b>", u"<!--><B class=x>y</B>"},
    {"AbruptEmptyCommentWithDash", u"<!---><b class=\"x\">", u"<!---><B class=x>"},
    {"CommentEndsAtDashesBang", u"<!-- a --!><b class=\"x\">", u"<!-- a --!><B class=x>"},
    {"CommentEndsAtFourDashes", u"<!----><b>", u"<!----><B>"},
    {"NonAsciiLetterIsNoTag", u"<\u00E9 class=\"x\">a<\u4E2D>", u"<\u00E9 class=\"x\">a<\u4E2D>"},
    {"DigitAfterEndTagOpenIsABogusComment", u"</1 a=\"b\"><i>", u"</1 a=\"b\"><I>"},
    {"EmptyEndTagDropped", u"a</>b", u"ab"},
    {"LessThanSlashAtTheEndStaysText", u"a</", u"a</"},
    {"ProcessingInstructionUntouched", u"<?xml a=\"b\"?><i>", u"<?xml a=\"b\"?><I>"},
    {"DoctypeUntouched", u"<!DOCTYPE html><i>", u"<!DOCTYPE html><I>"},
    {"BlanksAroundTheEqualsSign", u"<a b = \"x>y\">z</a>", u"<A b=\"x>y\">z</A>"},
    {"QuoteInsideSingleQuotes", u"<a title='say \"hi\"'>", u"<A title=\"say &quot;hi&quot;\">"},
    {"EndTagAttributesReadToTheirEnd", u"</div foo=\"a>b\">x", u"</DIV>x"},
    {"NameMayStartWithEquals", u"<a =b>", u"<A =b=\"\">"},
    {"RawTextEndsOnlyAtAnAsciiName", u"<script>a</\u017Fcript><b></script><i>", u"<SCRIPT>a</\u017Fcript><b></SCRIPT><I>"},
    {"RawTextEndTagInOtherCase", u"<style>a</StYlE ><b>", u"<STYLE>a</STYLE><B>"},
    {"TextareaHoldsNoTags", u"<textarea>a<b>c</textarea>", u"<TEXTAREA>a<b>c</TEXTAREA>"},
    // Found by fuzzing: dropped markup joined a stray "<" to the letter after it.
    {"StrayLessThanBeforeADroppedEndTag", u"<</br>cXd", u"&lt;cXd"},
    {"StrayLessThanBeforeAnEmptyEndTag", u"a<</>b", u"a&lt;b"},
    {"PlaintextNeverEnds", u"<plaintext><b>x</plaintext><i>", u"<PLAINTEXT><b>x</plaintext><i>"},
};

// Holds no state; it exists so that both tests below run over the same table.
class LegacyMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LegacyMarkupTest, Rewrites)
{
    const MarkupCase &c = GetParam();
    // Both sides become std::u16string and are compared unit by unit. fromUtf16() reads up to the
    // terminating zero, so a row cannot hold a zero character.
    EXPECT_EQ(LegacyMarkup(QString::fromUtf16(c.engine)).toStdU16String(), std::u16string(c.legacy));
}

// What the parser reads must not change when the markup is read twice.
TEST_P(LegacyMarkupTest, RewritingTheRewriteChangesNothing)
{
    // Starts from the expected text, not from the output of the first pass. A wrong first rewrite
    // is therefore reported by the test above and does not hide or cause a failure here.
    const QString legacy = QString::fromUtf16(GetParam().legacy);
    EXPECT_EQ(LegacyMarkup(legacy).toStdU16String(), legacy.toStdU16String());
}

// The row names become test names, so a new row needs a unique one without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Fragments, LegacyMarkupTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LegacyMarkup, ResultsPageMarkerSurvives)
{
    // The promoted block's header ends as the engine writes it; the rewrite
    // must give the marker text the parser looks for.
    const QString engine = QStringLiteral(
        "<table><tbody><tr><td><div><div><a href=\"http://e.x.test/\"><font color=\"#008000\">e.x.test</font></a> </div></div><br></div><br></td></tr></tbody></table>"
        "<table class=\"result\" id=\"1\" cellpadding=\"0\">");
    // The two tables are rewritten in one call, since the marker is the end of the first and the
    // attributes looked for are in the second.
    const QString legacy = LegacyMarkup(engine);
    // This is matched as one unbroken string: the blank after the link, the line breaks without
    // end tags and the nesting of the end tags all have to come out exactly so.
    EXPECT_TRUE(legacy.contains(QStringLiteral(
        "e.x.test</FONT></A> </DIV></DIV><BR></DIV><BR></TD></TR></TBODY></TABLE>")));
    // The blanks on both sides matter. The value must be bare, and "id" must stay between "class"
    // and "cellpadding"; as the last attribute it would be followed by the closing bracket and not
    // match.
    EXPECT_TRUE(legacy.contains(QStringLiteral(" id=1 ")));
}

} // namespace
