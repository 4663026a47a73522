// The console's list pages as the account loaders read them: the declared
// total, the section of each of the three lists cut out of the body, and the
// plans, units and keywords cut out of a section. A total in digits is its
// count (none past the largest), plan ids and names stay in step, unit entries split back into
// their id and name, keyword texts are one per keyword cell, and decoded text
// is never longer than what was read.
#include "FuzzSupport.h"

#include "account/ConsoleList.h"
#include "common/TextHelpers.h"

#include <QStringList>

#include <optional>

namespace {

const QString kSite = QStringLiteral("http://console.example");
const QString kUser = QStringLiteral("81234567");
const QString kPlan = QStringLiteral("1001");
const QString kUnit = QStringLiteral("2001");

// The value of a text of ASCII digits only, capped above the largest count;
// nothing for any other text.
std::optional<int> digitsValue(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = qMin(value * 10 + (c.unicode() - '0'), 100000);
    }
    return value;
}

void checkTotal(const QString &body, const ConsoleListSpec &spec)
{
    const QString text = DeclaredTotalText(body, spec.totalMarkers);
    FUZZ_CHECK(text.isEmpty() || body.contains(text), "a total that is not in the page");
    FUZZ_CHECK(!text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')), "a total with spaces at its ends");
    // A total written in digits is that count when a count can be that
    // large, and no count when it cannot.
    if (const std::optional<int> value = digitsValue(text)) {
        const std::optional<int> count = DeclaredCount(text);
        if (*value <= 32767)
            FUZZ_CHECK(count && *count == *value, "a total in digits not read as its count");
        else
            FUZZ_CHECK(!count, "a total too large for a count read as one");
    }
}

void checkPlans(const ConsoleListRows &plans)
{
    FUZZ_CHECK(plans.first.size() == plans.second.size(), "plan ids and names out of step");
    for (const QString &id : plans.first)
        FUZZ_CHECK(!id.contains(QStringLiteral("&amp;userid")), "a plan id runs past its end marker");
}

void checkUnits(const ConsoleListRows &units)
{
    FUZZ_CHECK(units.second.isEmpty(), "unit entries in the second list");
    for (const QString &entry : units.first) {
        const std::optional<UnitEntry> unit = SplitUnitEntry(entry);
        FUZZ_CHECK(unit.has_value() == entry.contains(QStringLiteral("\">")), "a unit entry split wrongly");
        if (unit)
            FUZZ_CHECK(!unit->id.contains(QStringLiteral("\">")) && entry.startsWith(unit->id + QStringLiteral("\">")),
                       "a unit id that is not the entry's start");
    }
}

void checkKeywords(const QString &section, const ConsoleListRows &keywords)
{
    qsizetype cells = 0;
    for (const QString &cell : PiecesBetween(section, QStringLiteral("<TD align=left>"), QStringLiteral("</TD>")))
        cells += !cell.contains(QStringLiteral("type=checkbox"));
    FUZZ_CHECK(keywords.second.size() == cells, "not one keyword text per keyword cell");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);

    // The text as a whole page: each list's total, and the rows its loader
    // cuts out of the page's section.
    const ConsoleListSpec plans = PlanListSpec(kSite, kUser);
    const ConsoleListSpec units = UnitListSpec(kSite, kPlan, kUser);
    const ConsoleListSpec keywords = KeywordListSpec(kSite, kUnit, kPlan, kUser);
    auto pageRows = [&text](const ConsoleListSpec &spec, QString &section) {
        checkTotal(text, spec);
        section = ExtractBetween(text, spec.section.start, spec.section.end, QString());
        FUZZ_CHECK(section.size() <= text.size(), "a section longer than the page");
        ConsoleListRows rows;
        spec.extract(section, rows);
        return rows;
    };
    QString section;
    checkPlans(pageRows(plans, section));
    checkUnits(pageRows(units, section));
    const ConsoleListRows pageKeywords = pageRows(keywords, section);
    checkKeywords(section, pageKeywords);

    // The text as one section of each list.
    ConsoleListRows rows;
    ExtractPlans(text, kUser, rows);
    checkPlans(rows);
    rows = ConsoleListRows();
    ExtractUnits(text, kPlan, kUser, rows);
    checkUnits(rows);
    rows = ConsoleListRows();
    ExtractKeywords(text, rows);
    checkKeywords(text, rows);

    const QString decoded = DecodeCharacterReferences(text);
    FUZZ_CHECK(decoded.size() <= text.size(), "decoded text longer than the text");
    if (!text.contains(QLatin1Char('&')))
        FUZZ_CHECK(decoded == text, "text without references changed");
    return 0;
}
