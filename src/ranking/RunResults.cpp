/*
 * Holds a run's keywords and result lines as two lists matched by index, and beside them copies of
 * what was filed by view. setResult has to come before classify for the same index, since classify
 * files whatever line stands there at that moment. The statistics take their finds from the filed
 * copies, not from the result list.
 */
#include "RunResults.h"

QString RunStatistics::text() const
{
    return BuildStatisticsText(keywords, promoted, link, right, notFound, failed);
}

bool RunStatistics::operator==(const RunStatistics &o) const
{
    return keywords == o.keywords && promoted == o.promoted && link == o.link && right == o.right
           && notFound == o.notFound && failed == o.failed;
}

RunResults::RunResults(QObject *parent)
    : QObject(parent)
{
}

void RunResults::appendKeywords(const QStringList &keywords)
{
    m_keywords << keywords;
}

void RunResults::removeKeyword(int i)
{
    if (i < 0 || i >= m_keywords.size())
        return;
    m_keywords.removeAt(i);
    if (i < m_results.size())
        m_results.removeAt(i);
}

void RunResults::clear()
{
    m_keywords.clear();
    clearResults();
}

void RunResults::clearResults()
{
    m_results.clear();
    for (int v = 0; v < 7; ++v) {
        m_filedKeywords[v].clear();
        m_filedResults[v].clear();
    }
    m_filed.clear();
    emit resultsCleared();
}

bool RunResults::setResult(int i, const QString &line)
{
    if (i < 0 || i >= m_keywords.size())
        return false;
    // Writing index 2 into an empty list first adds three empty entries, the last of which then
    // takes the line.
    while (m_results.size() <= i)
        m_results << QString();
    m_results[i] = line;
    emit resultWritten(i);
    return true;
}

bool RunResults::classify(int i)
{
    if (i < 0 || i >= m_keywords.size())
        return false;
    const QString k = m_keywords[i];
    const QString r = m_results.value(i);
    // Filing appends and does not look for an earlier entry, so classifying an index twice counts
    // its result twice.
    for (ResultView view : ClassifyResultLine(r)) {
        m_filedKeywords[view] << k;
        m_filedResults[view] << r;
    }
    // Stands outside the loop, so a line filed into several views still counts once as right-hand
    // or failed.
    m_filed << r;
    return true;
}

const QStringList &RunResults::categoryKeywords(ResultView view) const
{
    return view == ViewAll ? m_keywords : m_filedKeywords[view];
}

const QStringList &RunResults::categoryResults(ResultView view) const
{
    return view == ViewAll ? m_results : m_filedResults[view];
}

RunStatistics RunResults::statistics() const
{
    RunStatistics s;
    s.keywords = m_keywords.size();
    s.promoted = m_filedResults[ViewPromoted].size();
    s.link = m_filedResults[ViewLink].size();
    for (const QString &line : m_filed) {
        s.right += IsRightSideResult(line);
        s.failed += line == TimedOutResultLine();
    }
    // Timed-out lines under ViewNone are taken off because failed has them already: five lines
    // there, two of them timed out, give 3 not found.
    s.notFound = m_filedResults[ViewNone].size() - m_filedResults[ViewNone].count(TimedOutResultLine());
    return s;
}

RunStatistics RunResults::statisticsOf(const QStringList &results)
{
    // The keywords' texts play no part in the counts.
    RunResults run;
    QStringList keywords;
    keywords.reserve(results.size());
    for (qsizetype i = 0; i < results.size(); ++i)
        keywords << QString();
    // setResult and classify refuse an index past the keywords, so one empty placeholder per
    // result must be in place first.
    run.appendKeywords(keywords);
    for (int i = 0; i < results.size(); ++i) {
        run.setResult(i, results[i]);
        run.classify(i);
    }
    return run.statistics();
}
