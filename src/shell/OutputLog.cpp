#include "OutputLog.h"

QString AppendLogEntry(const QString &existing, const QString &text, const QTime &time)
{
    const QString entry = time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" -> ") + text
                          + QStringLiteral("\r\n");
    if (existing.isEmpty())
        return entry;
    return existing + QStringLiteral("\r\n") + entry;
}
