// The legacy markup rewrite: the rewrite of its own output changes nothing,
// text without markup passes unchanged, and the output stays within a small
// multiple of the input (no run-away growth).
#include "FuzzSupport.h"

#include "common/LegacyMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = textOf(data, size);
    const QString once = LegacyMarkup(html);
    const QString twice = LegacyMarkup(once);
    FUZZ_CHECK(twice == once, ("rewritten again: " + printable(once) + "\n  became: " + printable(twice)).c_str());

    // The longest growth: a one-letter attribute without a value, "<a b c"
    // (two characters each) becomes ' b=""' (five); a quote becomes "&quot;".
    FUZZ_CHECK(once.size() <= 6 * html.size() + 16, "the output grew out of bounds");

    if (!html.contains(QLatin1Char('<')))
        FUZZ_CHECK(once == html, "text without markup changed");
    return 0;
}
