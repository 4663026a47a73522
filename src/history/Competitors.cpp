/*
 * Counts how often other sites' ads show beside yours in one run, and prints either that table or
 * a single keyword's ads. The query opens the history for reading, looks up the run and loads its
 * entries with their ads; with a keyword it lists one entry, without one it hands the entries to
 * the table together with the run's display address. The table is built in one pass over the ads
 * into a tally per site, then the means are derived and the rows sorted. After the run lookup and
 * after the load, readFailed() is checked before the result is used.
 */
#include "Competitors.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// A site's sums while the entries are read.
struct Tally {
    CompetitorSite row;
    qsizetype lastEntry = -1; // the entry that last counted it, for each count once per keyword
    // Both flags speak only of the entry in lastEntry and start afresh when the site turns up in a
    // later one.
    bool aboveCounted = false;
    bool firstCounted = false;
    // Indexed by block - 1, which needs the blocks numbered 1 to 3; sum over shown gives the mean.
    int sum[3] = {0, 0, 0};
    int shown[3] = {0, 0, 0};
};

// Your place in the block the line names; 0 for a line that names none.
short yourPlace(const HistoryEntry &entry, short block)
{
    const BlockHit &hit = block == BlockHit::Promoted ? entry.promoted : block == BlockHit::Link ? entry.link : entry.right;
    // The stored hit comes first; the ads are searched only when it holds no place, and the first
    // one marked yours in that block decides.
    if (hit.position > 0)
        return hit.position;
    for (const AdEntry &a : entry.ads) {
        if (a.block == block && a.yours)
            return a.position;
    }
    return 0;
}

} // namespace

QList<CompetitorSite> CompetitorTable(const QList<HistoryEntry> &entries, const QString &displayAddress)
{
    const QString ownSite = AdSiteOf(displayAddress.trimmed());
    QHash<QString, qsizetype> index;
    QList<Tally> tallies;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const HistoryEntry &entry = entries[e];
        if (entry.failed)
            continue;
        const short lineBlock = ResultLineBlock(entry.line);
        const short yours = lineBlock != 0 ? yourPlace(entry, lineBlock) : 0;
        for (const AdEntry &a : entry.ads) {
            // The range test also keeps block - 1 inside the three-element arrays below.
            if (a.yours || a.block < BlockHit::Promoted || a.block > BlockHit::Right)
                continue;
            const QString site = AdSiteOf(a.address);
            if (site.isEmpty() || site == ownSite)
                continue;
            // The hash holds indexes into the list, not pointers, because append() may move the
            // tallies.
            auto it = index.constFind(site);
            if (it == index.cend()) {
                it = index.insert(site, tallies.size());
                tallies.append(Tally());
                tallies.last().row.site = site;
            }
            Tally &t = tallies[*it];
            // A site with 推广 entries at 1 and 3 for one keyword gets keywords 1 and first 1, but
            // sum 4 and shown 2, so a mean of 2.0.
            if (t.lastEntry != e) {
                t.lastEntry = e;
                t.aboveCounted = false;
                t.firstCounted = false;
                ++t.row.keywords;
            }
            // Places compare only within the block your line names: with yours at 3, a site at 2
            // there counts, a site at 1 in another block does not. Without a place of yours
            // nothing counts as above.
            if (!t.aboveCounted && a.block == lineBlock && yours > 0 && a.position < yours) {
                t.aboveCounted = true;
                ++t.row.above;
            }
            if (!t.firstCounted && a.block == BlockHit::Promoted && a.position == 1) {
                t.firstCounted = true;
                ++t.row.first;
            }
            t.sum[a.block - 1] += a.position;
            ++t.shown[a.block - 1];
        }
    }

    QList<CompetitorSite> table;
    table.reserve(tallies.size());
    for (Tally &t : tallies) {
        for (int b = 0; b < 3; ++b)
            t.row.meanPosition[b] = t.shown[b] > 0 ? double(t.sum[b]) / t.shown[b] : 0.0;
        table.append(std::move(t.row));
    }
    // Each site has one row, so comparing sites last leaves no ties and the order is fixed
    // although std::sort is not stable.
    std::sort(table.begin(), table.end(), [](const CompetitorSite &a, const CompetitorSite &b) {
        if (a.keywords != b.keywords)
            return a.keywords > b.keywords;
        if (a.above != b.above)
            return a.above > b.above;
        return a.site < b.site;
    });
    return table;
}

namespace {

// A mean position as the CSV shows it; empty where the site never shows.
QString meanText(double mean)
{
    return mean > 0 ? QString::number(mean, 'f', 1) : QString();
}

QByteArray csvStart(const QString &header)
{
    return QByteArray("\xEF\xBB\xBF") + header.toUtf8() + "\r\n";
}

} // namespace

HistoryAnswer AnswerCompetitorQuery(const QString &historyFile, const CompetitorQuery &query)
{
    HistoryAnswer answer;
    RankingHistory history;
    auto unreadable = [&history] { return HistoryAnswer::unreadable(history.error()); };
    auto notFound = [&answer] {
        answer.status = HistoryAnswer::Status::NotFound;
        answer.output.clear();
        return answer;
    };
    // A failed open() without an error text does not end the query; the run lookup then decides
    // the answer.
    if (!history.open(historyFile, RankingHistory::Mode::Read) && !history.error().isEmpty())
        return unreadable();
    const std::optional<HistoryRun> run = history.run(query.run);
    // Checked before the run itself, so that a failed read is reported as unreadable and not as an
    // unknown run.
    if (history.readFailed())
        return unreadable();
    if (!run)
        return notFound();
    const QList<HistoryEntry> entries = history.entriesWithAds(query.run);
    if (history.readFailed())
        return unreadable();

    if (!query.keyword.isEmpty()) {
        const auto it = std::find_if(entries.cbegin(), entries.cend(),
                                     [&query](const HistoryEntry &e) { return e.keyword == query.keyword; });
        if (it == entries.cend())
            return notFound();
        if (query.csv)
            answer.output = csvStart(QStringLiteral("区块,位置,显示网址,自己"));
        for (const AdEntry &a : it->ads) {
            const QString mark = a.yours ? QStringLiteral("*") : QString();
            if (query.csv) {
                answer.output += QStringList{AdBlockLabel(a.block), QString::number(a.position),
                                             CsvField(a.address, true), mark}
                                     .join(QLatin1Char(','))
                                     .toUtf8()
                                 + "\r\n";
                continue;
            }
            // A tab line has a fourth field only for your own entry; the CSV row keeps an empty
            // one, to match its header.
            QStringList fields{AdBlockLabel(a.block), QString::number(a.position), a.address};
            if (a.yours)
                fields << mark;
            answer.output += (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
        }
        return answer;
    }

    const QList<CompetitorSite> table = CompetitorTable(entries, run->displayAddress);
    if (query.csv)
        answer.output = csvStart(QStringLiteral("网站,关键词数,排在前面,推广第一,推广平均位置,链接平均位置,右侧平均位置"));
    for (const CompetitorSite &site : table) {
        if (query.csv) {
            answer.output += QStringList{CsvField(site.site, true), QString::number(site.keywords),
                                         QString::number(site.above), QString::number(site.first),
                                         meanText(site.meanPosition[0]), meanText(site.meanPosition[1]),
                                         meanText(site.meanPosition[2])}
                                 .join(QLatin1Char(','))
                                 .toUtf8()
                             + "\r\n";
            continue;
        }
        answer.output += QStringList{site.site, QString::number(site.keywords), QString::number(site.above),
                                     QString::number(site.first)}
                             .join(QLatin1Char('\t'))
                             .toUtf8()
                         + '\n';
    }
    return answer;
}
