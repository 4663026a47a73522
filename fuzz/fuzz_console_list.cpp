// The console's list pages as the account loaders read them: the declared
// total, the section of each of the three lists cut out of the body, and the
// plans, units and keywords cut out of a section. A total is a count or
// nothing, plan ids and names stay in step, unit entries split back into
// their id and name, keyword texts are one per keyword cell, and decoded text
// is never longer than what was read.
#include "FuzzSupport.h"

#include "account/ConsoleList.h"
#include "common/TextHelpers.h"

#include <QStringList>

namespace {

const QString kSite = QStringLiteral("http://console.example");
const QString kUser = QStringLiteral("81234567");
const QString kPlan = QStringLiteral("1001");
const QString kUnit = QStringLiteral("2001");

void checkTotal(const QString &body, const ConsoleListSpec &spec)
{
    const QString text = DeclaredTotalText(body, spec.totalMarkers);
    FUZZ_CHECK(text.isEmpty() || body.contains(text), "a total that is not in the page");
    FUZZ_CHECK(!text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')), "a total with spaces at its ends");
    if (const std::optional<int> count = DeclaredCount(text))
        FUZZ_CHECK(*count >= 0 && *count <= 32767, "a count out of range");
}

void checkPlans(const QString &section)
{
    ConsoleListRows plans;
    ExtractPlans(section, kUser, plans);
    FUZZ_CHECK(plans.first.size() == plans.second.size(), "plan ids and names out of step");
    for (const QString &id : plans.first)
        FUZZ_CHECK(!id.contains(QStringLiteral("&amp;userid")), "a plan id runs past its end marker");
}

void checkUnits(const QString &section)
{
    ConsoleListRows units;
    ExtractUnits(section, kPlan, kUser, units);
    FUZZ_CHECK(units.second.isEmpty(), "unit entries in the second list");
    for (const QString &entry : units.first) {
        const std::optional<UnitEntry> unit = SplitUnitEntry(entry);
        FUZZ_CHECK(unit.has_value() == entry.contains(QStringLiteral("\">")), "a unit entry split wrongly");
        if (unit)
            FUZZ_CHECK(!unit->id.contains(QStringLiteral("\">")) && entry.startsWith(unit->id + QStringLiteral("\">")),
                       "a unit id that is not the entry's start");
    }
}

void checkKeywords(const QString &section)
{
    ConsoleListRows keywords;
    ExtractKeywords(section, keywords);
    qsizetype cells = 0;
    for (const QString &cell : PiecesBetween(section, QStringLiteral("<TD align=left>"), QStringLiteral("</TD>")))
        cells += !cell.contains(QStringLiteral("type=checkbox"));
    FUZZ_CHECK(keywords.second.size() == cells, "not one keyword text per keyword cell");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);

    // The text as a whole page: each list's total and section as its loader cuts them.
    const ConsoleListSpec specs[] = {PlanListSpec(kSite, kUser), UnitListSpec(kSite, kPlan, kUser),
                                     KeywordListSpec(kSite, kUnit, kPlan, kUser)};
    for (const ConsoleListSpec &spec : specs) {
        checkTotal(text, spec);
        const QString section = ExtractBetween(text, spec.section.start, spec.section.end, QString());
        FUZZ_CHECK(section.size() <= text.size(), "a section longer than the page");
        ConsoleListRows rows;
        spec.extract(section, rows);
    }

    // The text as one section of each list.
    checkPlans(text);
    checkUnits(text);
    checkKeywords(text);

    const QString decoded = DecodeCharacterReferences(text);
    FUZZ_CHECK(decoded.size() <= text.size(), "decoded text longer than the text");
    if (!text.contains(QLatin1Char('&')))
        FUZZ_CHECK(decoded == text, "text without references changed");
    return 0;
}
