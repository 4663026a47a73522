// The console's list pages: plans, units and keywords cut out of a page
// section. Plan ids and names stay in step, unit entries split back into
// their id and name, keyword texts are one per keyword cell, and decoded text
// is never longer than what was read.
#include "FuzzSupport.h"

#include "account/ConsoleList.h"

#include <QStringList>

namespace {

const QString kUser = QStringLiteral("81234567");
const QString kPlan = QStringLiteral("1001");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString section = textOf(data, size);

    ConsoleListRows plans;
    ExtractPlans(section, kUser, plans);
    FUZZ_CHECK(plans.first.size() == plans.second.size(), "plan ids and names out of step");
    for (const QString &id : plans.first)
        FUZZ_CHECK(!id.contains(QStringLiteral("&amp;userid")), "a plan id runs past its end marker");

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

    ConsoleListRows keywords;
    ExtractKeywords(section, keywords);
    qsizetype cells = 0;
    for (const QString &cell : PiecesBetween(section, QStringLiteral("<TD align=left>"), QStringLiteral("</TD>")))
        cells += !cell.contains(QStringLiteral("type=checkbox"));
    FUZZ_CHECK(keywords.second.size() == cells, "not one keyword text per keyword cell");

    const QString decoded = DecodeCharacterReferences(section);
    FUZZ_CHECK(decoded.size() <= section.size(), "decoded text longer than the text");
    if (!section.contains(QLatin1Char('&')))
        FUZZ_CHECK(decoded == section, "text without references changed");
    return 0;
}
