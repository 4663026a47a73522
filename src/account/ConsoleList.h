#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The console's paged list pages (plans, units of a plan, keywords of a
// unit) described as data for the one list read, ReadConsoleList. Markers are
// matched case-sensitively against the body HTML in the legacy markup.

struct MarkerPair {
    QString start;
    QString end;
};

// A test of the page's body: every `has` text occurs, no `lacks` text does.
struct PageTest {
    QStringList has;
    QStringList lacks;

    bool holds(const QString &body) const;
};

// What one read collects, page after page. Plans: ids and names (lst1, lst2);
// units: entries "id\">name" (lst3); keywords: ids and texts (lst3, lst4).
struct ConsoleListRows {
    QStringList first;
    QStringList second;
};

struct ConsoleListSpec {
    enum class NextPageIn { Section, Body };
    enum class Counted { First, Second };

    QString address;
    int settleMs = 100;
    // Besides the test: the load asked for has ended at `address` and the pane is not busy.
    PageTest ready;
    // Tried in order; the first pair that yields non-blank text gives the declared total.
    QList<MarkerPair> totalMarkers;
    MarkerPair section;
    // Appends the entries of one page's section.
    std::function<void(const QString &section, ConsoleListRows &rows)> extract;
    NextPageIn nextPageIn = NextPageIn::Section;
    // Besides the test: the pane is not busy.
    PageTest idle;
    Counted counted = Counted::First;
};

// The three lists. `site` is the console's scheme and host.
ConsoleListSpec PlanListSpec(const QString &site, const QString &userId);
ConsoleListSpec UnitListSpec(const QString &site, const QString &planId, const QString &userId);
ConsoleListSpec KeywordListSpec(const QString &site, const QString &unitId, const QString &planId,
                                const QString &userId);

// Every piece of `text` between `start` and the next `end`, as ExtractBetween
// cuts them (the end marker's position is where the next search starts), one
// list entry per piece: an empty piece stays an entry, no piece gives no entry.
QStringList PiecesBetween(const QString &text, const QString &start, const QString &end);

// The total a list page declares: the first piece between a marker pair
// (pairs in order) that holds more than spaces, spaces trimmed; empty while
// the page shows none.
QString DeclaredTotalText(const QString &body, const QList<MarkerPair> &markers);

// That text as a count: a whole number from 0 to 32767, nothing otherwise.
std::optional<int> DeclaredCount(const QString &text);

// The entries of one page's section.
void ExtractPlans(const QString &section, const QString &userId, ConsoleListRows &rows);
void ExtractUnits(const QString &section, const QString &planId, const QString &userId, ConsoleListRows &rows);
void ExtractKeywords(const QString &section, ConsoleListRows &rows);

// A keyword cell's text: quotes and square brackets (the match type) taken
// out, the text between the first ">" and "</SPAN>", references decoded.
QString KeywordFromCell(const QString &cell);

// A unit entry "id\">name" split at its first "\">": the id as cut, the name
// decoded; nothing for an entry without "\">".
struct UnitEntry {
    QString id;
    QString name;
};
std::optional<UnitEntry> SplitUnitEntry(const QString &entry);

// Page text as the user reads it: named (&amp; &lt; &gt; &quot; &apos; &nbsp;
// and a few more) and numeric (&#38; &#x26;) character references decoded;
// anything else, a lone "&" included, stays as written.
QString DecodeCharacterReferences(const QString &text);
