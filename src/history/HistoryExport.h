#pragma once

#include "RankingHistory.h"

#include <QByteArray>
#include <QString>

// One field of a CSV line: quoted when it holds a comma, a quote or a line
// end (quotes doubled). Text from outside (keywords, addresses, regions) that
// a spreadsheet would take for a formula (= + - @ TAB or CR first) gets a
// leading apostrophe, so opening the file never runs anything.
QString CsvField(const QString &text, bool fromOutside = false);

// History entries as a CSV file for spreadsheet programs: UTF-8 with a
// byte-order mark (so that Chinese text opens correctly), a header line, one
// line per keyword and run, CR LF line ends.
class HistoryCsv
{
public:
    HistoryCsv();

    void add(const HistoryEntry &entry);
    int rows() const { return m_rows; }
    const QByteArray &bytes() const { return m_bytes; }

    static QString header();

private:
    QByteArray m_bytes;
    int m_rows = 0;
};

// `vantrel history`: what it asks for and what it prints.
struct HistoryQuery {
    QString keyword; // empty: every keyword
    qint64 run = 0;  // 0: every run
    bool csv = false;
};
struct HistoryAnswer {
    enum class Status {
        Found,      // the output is the answer (possibly empty: an empty history)
        NotFound,   // no such run or keyword; nothing to print
        Unreadable, // the file cannot be read, or not to the end: error says why
    };
    Status status = Status::Found;
    QByteArray output; // UTF-8
    QString error;

    // A read that failed is no answer: nothing to print, the reason instead.
    static HistoryAnswer unreadable(const QString &error) { return {Status::Unreadable, QByteArray(), error}; }
};

// Without a run or keyword: one line per run (newest first) with its
// statistics, or the whole history as CSV. With --run: the run's keywords
// ("keyword TAB line"); with --keyword: the keyword in each run ("run TAB
// start TAB region TAB display address TAB line"), oldest first; both: the
// keyword in that run. With csv, the same entries as CSV.
// A run shared by several processes lists the keywords no process has
// checked yet in their places, with the line NotCheckedLine().
HistoryAnswer AnswerHistoryQuery(const QString &historyFile, const HistoryQuery &query);
// "未查询"
QString NotCheckedLine();
