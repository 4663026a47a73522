// The web tools' page rules: the visitor lines of the chat service's page,
// the List13 entry of a line, and the IP look-up's answer candidates.
#include "FuzzSupport.h"

#include "tools/ToolRules.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = textOf(data, size);

    const QStringList lines = VisitorLines(page);
    if (!HasVisitorSection(page))
        FUZZ_CHECK(lines.isEmpty(), "visitor lines from a page without a visitor section");
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.isEmpty(), "an empty visitor line");
        FUZZ_CHECK(line.size() <= page.size(), "a visitor line longer than the page");
    }

    // The List13 rule over visitor lines and over any text: the entry is the
    // end of the line, after the last "]  (" and then after the first "(".
    QStringList samples = lines;
    samples << page.left(512);
    for (const QString &line : samples) {
        const QString entry = EntryOfVisitorLine(line);
        FUZZ_CHECK(line.endsWith(entry), "an entry that is not the end of its line");
        const qsizetype marker = line.lastIndexOf(QStringLiteral("]  ("));
        const QString rest = marker < 0 ? line : line.mid(marker + 4);
        FUZZ_CHECK(rest.contains(QLatin1Char('(')) ? entry == rest.mid(rest.indexOf(QLatin1Char('(')) + 1)
                                                    : entry == rest,
                   printable(entry).c_str());
    }

    const IpAnswerCandidates candidates = IpAnswerCandidatesOf(page);
    const QString answer = ChooseIpAnswer(candidates);
    for (const QString *candidate : {&candidates.main, &candidates.firstReference, &candidates.secondReference}) {
        FUZZ_CHECK(*candidate == candidate->simplified(), "a candidate with white space left in");
        FUZZ_CHECK(candidate->size() <= answer.size(), "the answer is not the longest candidate");
    }
    FUZZ_CHECK(answer == candidates.main || answer == candidates.firstReference || answer == candidates.secondReference,
               "the answer is none of the candidates");
    return 0;
}
