// The ranking history on a PostgreSQL server next to the SQLite file, each on
// this machine: one keyword's write with its 20 ads, and `vantrel history
// --keyword K` (its answer, read and formatted) over a history of 1,000,000
// keyword rows (1,000 runs of 1,000 keywords). The server is a throw-away
// one of the test support (durability off, as the file's WAL with
// synchronous=NORMAL does not wait for the disk at each write either).
// Goals: the server's write within 3x the file's; the keyword's answer under
// 200 ms on both.
#include "history/HistoryExport.h"
#include "history/HistoryRecorder.h"
#include "support/PgServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 1000;
constexpr int kKeywords = 1000;

TestSupport::PgServer *server()
{
    QString why;
    TestSupport::PgServer *pg = TestSupport::PgServer::shared(&why);
    if (!pg) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", why.toUtf8().constData());
        std::exit(1);
    }
    return pg;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The history of each kind: 0 the file, 1 a database.
QString location(int kind, const QString &name)
{
    if (kind == 0)
        return folder().filePath(name + QStringLiteral(".history.db"));
    static QHash<QString, QString> made;
    if (!made.contains(name)) {
        QString why;
        made.insert(name, server()->createDatabase(name, &why));
        if (made.value(name).isEmpty()) {
            std::fprintf(stderr, "cannot make database %s: %s\n", qPrintable(name), why.toUtf8().constData());
            std::exit(1);
        }
    }
    return made.value(name);
}

const char *kindName(int kind)
{
    return kind == 0 ? "SQLite" : "PostgreSQL";
}

// A page's 20 ads: 8 promoted, 4 links, 8 on the right.
ResultPageReading readingWithAds(int keyword)
{
    ResultPageReading r;
    const short counts[3] = {8, 4, 8};
    r.promoted = {BlockHit::Promoted, 8, short(keyword % 8 + 1)};
    r.link = {BlockHit::Link, 4, 0};
    r.right = {BlockHit::Right, 8, 0};
    int n = 0;
    for (short block = BlockHit::Promoted; block <= BlockHit::Right; ++block) {
        for (short p = 1; p <= counts[block - 1]; ++p, ++n) {
            const bool yours = block == BlockHit::Promoted && p == r.promoted.position;
            r.ads.append(AdEntry{block, p,
                                 yours ? QStringLiteral("www.vantrel-demo.com")
                                       : QStringLiteral("www.site%1.com/shop").arg((keyword * 7 + n * 13) % 60),
                                 yours});
        }
    }
    r.line = QStringLiteral("推广:第%1名,共8条 链接4条 右侧8条").arg(r.promoted.position);
    return r;
}

void BM_WriteKeywordWithAds(benchmark::State &state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kindName(kind));
    HistoryRecorder recorder(nullptr);
    recorder.begin({location(kind, QStringLiteral("write")), false, 20}, RunOrigin::CommandLine,
                   QStringLiteral("当前"), QStringLiteral("www.vantrel-demo.com"), {QStringLiteral("关键词")});
    const ResultPageReading r = readingWithAds(0);
    int i = 0;
    for (auto _ : state) {
        recorder.record(i, QStringLiteral("关键词%1").arg(i), r.line, false, r, QString());
        ++i;
    }
    if (recorder.lost())
        state.SkipWithError("the history was not kept");
}
BENCHMARK(BM_WriteKeywordWithAds)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMicrosecond);

// Statements on the history past it, for the bulk load.
bool runPast(const QString &where, const QStringList &statements)
{
    const QString name = QStringLiteral("bulk");
    bool ok = true;
    {
        QSqlDatabase db;
        if (where.startsWith(QLatin1String("postgresql://"))) {
            const QUrl url(where);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(url.host());
            db.setPort(url.port());
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(where);
        }
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &statement : statements) {
            if (ok && !q.exec(statement)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(statement), q.lastError().text().toUtf8().constData());
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// 1,000 runs of the same 1,000 keywords, written in bulk (the recorder would
// take minutes): the layout made by the history, the rows by SQL of the database's own.
QString bigHistory(int kind)
{
    static QString made[2];
    if (!made[kind].isEmpty())
        return made[kind];
    const QString where = location(kind, QStringLiteral("million"));
    QElapsedTimer clock;
    clock.start();
    {
        RankingHistory history;
        if (!history.open(where, RankingHistory::Mode::Write)) {
            std::fprintf(stderr, "%s\n", history.error().toUtf8().constData());
            std::exit(1);
        }
    }
    const QString runs = QStringLiteral(
        "INSERT INTO runs (started, ended, state, origin, region, display_address, planned, list_key, checked, promoted)"
        " SELECT 1700000000000 + CAST(r AS BIGINT) * 86400000, 1700000000000 + CAST(r AS BIGINT) * 86400000 + 600000, 1, 1, '当前',"
        " 'www.vantrel-demo.com', %1, 'key', %1, %1 FROM %2")
                             .arg(kKeywords);
    const QString entries = QStringLiteral(
        "INSERT INTO entries (run_id, position, keyword, line, category, failed, promoted_count, promoted_position,"
        " link_count, link_position, right_count, right_position, checked_at)"
        " SELECT r.id, k, '关键词' || k, '推广:第1名,共8条 链接4条 右侧8条', 1, 0, 8, 1, 4, 0, 8, 0, r.started + k"
        " FROM runs r CROSS JOIN %1 ORDER BY r.id, k");
    QStringList statements;
    if (kind == 0) {
        const QString series = QStringLiteral("(WITH RECURSIVE s(%1) AS (SELECT 0 UNION ALL SELECT %1 + 1 FROM s WHERE %1 < %2) SELECT %1 FROM s)");
        statements << QStringLiteral("BEGIN")
                   << runs.arg(series.arg(QStringLiteral("r")).arg(kRuns - 1))
                   << entries.arg(series.arg(QStringLiteral("k")).arg(kKeywords - 1))
                   << QStringLiteral("COMMIT") << QStringLiteral("ANALYZE");
    } else {
        statements << runs.arg(QStringLiteral("generate_series(0, %1) AS r").arg(kRuns - 1))
                   << entries.arg(QStringLiteral("generate_series(0, %1) AS k").arg(kKeywords - 1))
                   << QStringLiteral("ANALYZE");
    }
    if (!runPast(where, statements))
        std::exit(1);
    std::fprintf(stderr, "%s: %d runs x %d keywords loaded in %.1f s\n", kindName(kind), kRuns, kKeywords,
                 clock.elapsed() / 1000.0);
    made[kind] = where;
    return where;
}

// What `vantrel history --keyword K` does after its start: open, read, format.
void BM_KeywordOverAMillionRows(benchmark::State &state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kindName(kind));
    const QString where = bigHistory(kind);
    int i = 0;
    qsizetype lines = 0;
    for (auto _ : state) {
        const HistoryAnswer answer =
            AnswerHistoryQuery(where, {QStringLiteral("关键词%1").arg((i++ * 389) % kKeywords), 0, false});
        if (answer.status != HistoryAnswer::Status::Found) {
            state.SkipWithError(answer.error.toUtf8().constData());
            break;
        }
        lines = answer.output.count('\n');
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_KeywordOverAMillionRows)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond);

// Of the above, what opening the history costs: reaching the database and reading its layout.
void BM_OpenHistory(benchmark::State &state)
{
    const int kind = int(state.range(0));
    state.SetLabel(kindName(kind));
    const QString where = bigHistory(kind);
    for (auto _ : state) {
        RankingHistory history;
        if (!history.open(where, RankingHistory::Mode::Read)) {
            state.SkipWithError(history.error().toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_OpenHistory)->Arg(0)->Arg(1)->ArgName("server")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
