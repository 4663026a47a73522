/*
 * Formats log entries; a caller that appends to its box itself needs just NextLogEntry(), while
 * AppendLogEntry() tests for emptiness on the text it is given.
 */
#include "OutputLog.h"

QString NextLogEntry(bool boxEmpty, const QString &text, const QTime &time)
{
    const QString entry = time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" -> ") + text
                          + QStringLiteral("\r\n");
    return boxEmpty ? entry : QStringLiteral("\r\n") + entry;
}

QString AppendLogEntry(const QString &existing, const QString &text, const QTime &time)
{
    return existing + NextLogEntry(existing.isEmpty(), text, time);
}
