#pragma once

#include "ResultCategories.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The counts of a run's statistics: N keywords, of which so many were found
// promoted, as a link, on the right, not at all, and so many checks failed.
struct RunStatistics {
    qsizetype keywords = 0;
    qsizetype promoted = 0;
    qsizetype link = 0;
    qsizetype right = 0;
    qsizetype notFound = 0;
    qsizetype failed = 0;

    // The text of the statistics window (and of `rank`'s statistics).
    QString text() const;
    bool operator==(const RunStatistics &o) const;
};

// The data of one ranking run: the keyword list, the result line of each
// keyword by index, and the categories the run filed its results into.
//
// Result i belongs to keyword i; keywords past the end of the results have
// none yet. The categories are what the run filed, in the order it filed
// them: they describe that run until the next one, even when keywords are
// deleted meanwhile.
class RunResults : public QObject
{
    Q_OBJECT

public:
    explicit RunResults(QObject *parent = nullptr);

    // --- Keywords ------------------------------------------------------------
    const QStringList &keywords() const { return m_keywords; }
    int keywordCount() const { return int(m_keywords.size()); }
    // Keyword i, empty when there is none.
    QString keyword(int i) const { return m_keywords.value(i); }
    void appendKeywords(const QStringList &keywords);
    // Removes keyword i and its result, when it has one; the categories stay.
    void removeKeyword(int i);
    // Empties everything: keywords, results, categories.
    void clear();

    // --- Results -------------------------------------------------------------
    const QStringList &results() const { return m_results; }
    int resultCount() const { return int(m_results.size()); }
    QString result(int i) const { return m_results.value(i); }
    // Empties the results and the categories; the keywords stay.
    void clearResults();
    // Writes result i, padding the results with empty entries up to i. A
    // keyword that does not exist (the list changed meanwhile) gets nothing:
    // false then.
    bool setResult(int i, const QString &line);
    // Files keyword i and its result into the categories it belongs to.
    // False for a keyword that does not exist.
    bool classify(int i);

    // --- Categories and statistics -------------------------------------------
    // The keywords and the result lines filed into `view` (ViewAll gives the
    // keyword list and the results).
    const QStringList &categoryKeywords(ResultView view) const;
    const QStringList &categoryResults(ResultView view) const;

    // Every keyword counts; the finds are counted over what the run filed. A
    // failed check stands in "无" with its line but counts on its own: a dead
    // network is not "my ads are gone".
    RunStatistics statistics() const;
    QString statisticsText() const { return statistics().text(); }

    // The statistics of a check that ended with `results`, one per keyword
    // checked, each filed: what the command line reports.
    static RunStatistics statisticsOf(const QStringList &results);

signals:
    // Result i was written (the results may have grown up to it).
    void resultWritten(int i);
    // The results and the categories were emptied.
    void resultsCleared();

private:
    QStringList m_keywords;
    QStringList m_results;
    // By view; index 0 is unused (the full view is the keyword list).
    QStringList m_filedKeywords[7];
    QStringList m_filedResults[7];
    // One entry per filing, whatever views it went into.
    QStringList m_filed;
};
