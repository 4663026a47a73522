/*
 * Prints the history as tab-separated lines or as CSV. The query has four ways through: the list
 * of runs, the whole history as CSV, one run, or one keyword with the run as an optional filter.
 * The last two first collect their entries and settle whether anything was found, and only then
 * choose the format. The whole history is instead fed entry by entry into the CSV writer, without
 * a list in between.
 */
#include "HistoryExport.h"

#include <QStringList>

namespace {

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

// The apostrophe goes in before the quoting test, so it ends up inside the quotes: =1,2 from
// outside becomes "'=1,2".
QString CsvField(const QString &text, bool fromOutside)
{
    QString field = text;
    if (fromOutside && !field.isEmpty()
        && QStringLiteral("=+-@\t\r").contains(field.front()))
        field.prepend(QLatin1Char('\''));
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                       || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!quote)
        return field;
    // Inner quotes are doubled before the outer pair is added; the other way round would double
    // the outer ones too.
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString HistoryCsv::header()
{
    return QStringLiteral("运行编号,开始时间,地域,显示网址,序号,关键词,排名结果,类别,"
                          "推广位置,推广条数,链接位置,链接条数,右侧位置,右侧条数,查询时间");
}

HistoryCsv::HistoryCsv()
    : m_bytes("\xEF\xBB\xBF")
{
    m_bytes += header().toUtf8() + "\r\n";
}

void HistoryCsv::add(const HistoryEntry &entry)
{
    // The fields follow header() column by column: eight here, two for each of the three blocks,
    // then the check time, fifteen in all. A column added in one place must be added in the other.
    QStringList fields{QString::number(entry.runId),
                       timeText(entry.runStarted),
                       CsvField(entry.runRegion, true),
                       CsvField(entry.runDisplayAddress, true),
                       QString::number(entry.position + 1),
                       CsvField(entry.keyword, true),
                       CsvField(entry.line),
                       HistoryCategoryLabel(entry.category)};
    // A failed check found no blocks: its places stay empty, never 0.
    for (const BlockHit &hit : {entry.promoted, entry.link, entry.right}) {
        // A successful check that found nothing in a block prints 0, which keeps it apart from a
        // failed one.
        fields << (entry.failed ? QString() : QString::number(hit.position))
               << (entry.failed ? QString() : QString::number(hit.count));
    }
    fields << timeText(entry.checkedAt);
    m_bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    ++m_rows;
}

namespace {

// A time that is not valid leaves its field empty but keeps the tab, so the later fields stay in
// their places.
QString runLine(const HistoryRun &run)
{
    return QStringList{QString::number(run.id),
                       timeText(run.started),
                       timeText(run.ended),
                       run.region,
                       run.displayAddress,
                       run.originLabel(),
                       run.stateLabel(),
                       QStringLiteral("%1/%2").arg(run.checked).arg(run.planned),
                       QStringLiteral("推广%1 链接%2 右侧%3 无%4 查询超时%5")
                           .arg(run.promoted)
                           .arg(run.link)
                           .arg(run.right)
                           .arg(run.none)
                           .arg(run.failed)}
               .join(QLatin1Char('\t'))
           + QLatin1Char('\n');
}

} // namespace

QString NotCheckedLine()
{
    return QStringLiteral("未查询");
}

HistoryAnswer AnswerHistoryQuery(const QString &historyFile, const HistoryQuery &query)
{
    HistoryAnswer answer;
    RankingHistory history;
    auto unreadable = [&history] { return HistoryAnswer::unreadable(history.error()); };
    if (!history.open(historyFile, RankingHistory::Mode::Read) && !history.error().isEmpty())
        return unreadable();
    const bool bySelection = query.run != 0 || !query.keyword.isEmpty();

    if (!bySelection && !query.csv) {
        const QList<HistoryRun> runs = history.runs();
        if (history.readFailed())
            return unreadable();
        for (const HistoryRun &run : runs)
            answer.output += runLine(run).toUtf8();
        return answer;
    }

    QList<HistoryEntry> entries;
    // A shared run's whole list: the keywords no part has checked yet stay in it.
    QStringList missing;
    if (!query.keyword.isEmpty()) {
        const QList<HistoryEntry> found = history.keywordHistory(query.keyword);
        if (history.readFailed())
            return unreadable();
        for (const HistoryEntry &e : found) {
            if (query.run == 0 || e.runId == query.run)
                entries << e;
        }
    } else if (query.run != 0) {
        // A run that exists but was cut off before its first keyword is found, and empty.
        const bool exists = history.run(query.run).has_value();
        // Asked before exists is used, or a failed read would pass for an unknown run.
        if (history.readFailed())
            return unreadable();
        if (!exists) {
            answer.status = HistoryAnswer::Status::NotFound;
            return answer;
        }
        entries = history.entries(query.run);
        if (history.readFailed())
            return unreadable();
        missing = history.runKeywords(query.run);
        if (history.readFailed())
            return unreadable();
        // Checked keywords are blanked, not removed, so that an index in the list stays equal to a
        // position: A, B, C with B checked becomes A, empty, C. The bounds test covers a keyword
        // list shorter than the entries' positions.
        for (const HistoryEntry &e : entries) {
            if (e.position >= 0 && e.position < missing.size())
                missing[e.position].clear();
        }
    }
    // Only a keyword can be missing at this point; a run that exists without entries goes on and
    // counts as found.
    if (!query.keyword.isEmpty() && entries.isEmpty()) {
        answer.status = HistoryAnswer::Status::NotFound;
        return answer;
    }

    if (query.csv) {
        HistoryCsv csv;
        if (bySelection) {
            // The CSV holds checked entries only; the keywords in missing appear just in the tab
            // output.
            for (const HistoryEntry &e : entries)
                csv.add(e);
        } else if (!history.forEachEntry([&csv](const HistoryEntry &e) { csv.add(e); })) {
            // Rows gathered before the failure are dropped, as an unreadable answer carries no
            // output.
            return unreadable();
        }
        answer.output = csv.bytes();
        return answer;
    }
    // In the list's order, a keyword not checked yet in its place.
    qsizetype next = 0;
    // Prints the unchecked keywords before the given position. next only moves forward, so none is
    // printed twice, and the entries must come in rising position for the merge to keep the list's
    // order. With B of A, B, C checked, A is printed before B, and C by the final call.
    auto missingUpTo = [&](qsizetype position) {
        for (; next < qMin(position, missing.size()); ++next) {
            if (!missing[next].isEmpty())
                answer.output += (missing[next] + QLatin1Char('\t') + NotCheckedLine() + QLatin1Char('\n')).toUtf8();
        }
    };
    for (const HistoryEntry &e : entries) {
        missingUpTo(e.position);
        // With a keyword the list in missing is empty, so the merge adds nothing and each line
        // describes a run instead of a keyword.
        const QString text = query.keyword.isEmpty()
            ? e.keyword + QLatin1Char('\t') + e.line
            : QStringList{QString::number(e.runId), timeText(e.runStarted), e.runRegion, e.runDisplayAddress, e.line}
                  .join(QLatin1Char('\t'));
        answer.output += (text + QLatin1Char('\n')).toUtf8();
    }
    missingUpTo(missing.size());
    return answer;
}
