#include "Competitors.h"

// TODO(competitors)
QList<CompetitorSite> CompetitorTable(const QList<HistoryEntry> &, const QString &)
{
    return {};
}
