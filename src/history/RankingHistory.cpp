#include "RankingHistory.h"

#include "ResultLine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kServerDriver = QStringLiteral("QPSQL");
// Bounds of every wait on a database server: reaching it, one statement
// (a lock held by another writer included), a connection gone quiet.
constexpr int kConnectTimeoutS = 10;
constexpr int kStatementTimeoutMs = 30000;
// A write that another writer got in the way of is tried again this often.
constexpr int kWriteAttempts = 5;
// The key of the lock under which one of several first writers makes the tables.
constexpr qint64 kSchemaLockKey = 0x76616e7472656cLL;
// Another program writing the file (the window and a command-line run) holds
// it only for one keyword's write.
constexpr int kBusyTimeoutMs = 3000;
// Pages are HTML: zlib's fast level compresses them nearly as well as its best.
constexpr int kPageCompression = 1;

// AUTOINCREMENT: the number of a deleted run is never given again, so that a
// run number (in CSV file names, `--run N`, a recorder still writing) always
// names the same run.
const char kRunsColumns[] =
    " id %RUNID%,"
    " started %BIG% NOT NULL," // ms since the epoch
    " ended %BIG%,"
    " state INTEGER NOT NULL,"
    " origin INTEGER NOT NULL,"
    " region TEXT NOT NULL,"
    " display_address TEXT NOT NULL,"
    " planned INTEGER NOT NULL,"
    " list_key TEXT NOT NULL,"
    " checked INTEGER NOT NULL DEFAULT 0,"
    " promoted INTEGER NOT NULL DEFAULT 0,"
    " link INTEGER NOT NULL DEFAULT 0,"
    " right_side INTEGER NOT NULL DEFAULT 0,"
    " none INTEGER NOT NULL DEFAULT 0,"
    " failed INTEGER NOT NULL DEFAULT 0)";


// After the runs table.
const char *const kSchema[] = {
    "CREATE TABLE entries ("
    " id %ROWID%,"
    " run_id %BIG% NOT NULL REFERENCES runs(id),"
    " position INTEGER NOT NULL,"
    " keyword TEXT NOT NULL,"
    " line TEXT NOT NULL,"
    " category INTEGER NOT NULL,"
    " failed INTEGER NOT NULL,"
    " promoted_count INTEGER, promoted_position INTEGER,"
    " link_count INTEGER, link_position INTEGER,"
    " right_count INTEGER, right_position INTEGER,"
    " checked_at %BIG% NOT NULL)",
    "CREATE INDEX entries_by_run ON entries(run_id, position)",
    "CREATE INDEX entries_by_keyword ON entries(keyword, run_id)",
    "CREATE TABLE pages ("
    " entry_id %BIG% PRIMARY KEY REFERENCES entries(id),"
    " run_id %BIG% NOT NULL,"
    " html %BLOB% NOT NULL)",
    "CREATE INDEX pages_by_run ON pages(run_id)",
};

// Every ad of an entry's page (layout 3). Keyed by entry, so that an entry's
// ads, and through entries_by_run a run's, are one range; `site` is kept so
// that a site's placings over the runs compare a column, not a derived text.
// An entry written before this table has no ads here.
const char *const kAdsSchema[] = {
    "CREATE TABLE ads ("
    " entry_id %BIG% NOT NULL REFERENCES entries(id),"
    " block INTEGER NOT NULL,"
    " position INTEGER NOT NULL,"
    " address TEXT NOT NULL,"
    " site TEXT NOT NULL,"
    " yours INTEGER NOT NULL,"
    " PRIMARY KEY (entry_id, block, position))%NOROWID%",
};

// The alerts of each run (layout 4). `position` is the keyword's place in
// its run, so that a run's alerts read in the run's order by the index alone;
// `site` is empty but for `overtaken`; `is_read` is the user's mark.
const char *const kAlertsSchema[] = {
    "CREATE TABLE alerts ("
    " id %ROWID%,"
    " run_id %BIG% NOT NULL REFERENCES runs(id),"
    " position INTEGER NOT NULL,"
    " keyword TEXT NOT NULL,"
    " rule INTEGER NOT NULL,"
    " previous_line TEXT NOT NULL,"
    " line TEXT NOT NULL,"
    " site TEXT NOT NULL,"
    " previous_run_id %BIG% NOT NULL,"
    " is_read INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX alerts_by_run ON alerts(run_id, position, rule, id)",
};

const QString kAlertColumns = QStringLiteral(
    "a.id, a.run_id, a.position, a.keyword, a.rule, a.previous_line, a.line, a.site, a.previous_run_id, a.is_read");
// A run's alerts as listed: the run's order, the rules' order, then as stored (an
// overtaken keyword's sites in page order).
const QString kAlertOrder = QStringLiteral(" a.position, a.rule, a.id");

// A run that several processes share (layout 5): its name, given by whoever
// started them, and its whole keyword list in its order, one per line, so
// that the keywords no process has checked yet can be shown.
const char *const kTagsSchema[] = {
    "CREATE TABLE run_tags ("
    " run_id %BIG% PRIMARY KEY REFERENCES runs(id),"
    " tag TEXT NOT NULL UNIQUE,"
    " keywords TEXT NOT NULL)",
};

// The same statement in the words of either database.
QString dialect(const QString &statement, bool server)
{
    QString s = statement;
    // Run numbers are never given twice: AUTOINCREMENT, or a sequence that
    // many writers at once draw from.
    s.replace(QLatin1String("%RUNID%"), server ? QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                               : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    s.replace(QLatin1String("%ROWID%"), server ? QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                               : QLatin1String("INTEGER PRIMARY KEY"));
    s.replace(QLatin1String("%BIG%"), server ? QLatin1String("BIGINT") : QLatin1String("INTEGER"));
    s.replace(QLatin1String("%BLOB%"), server ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    s.replace(QLatin1String("%NOROWID%"), server ? QLatin1String("") : QLatin1String(" WITHOUT ROWID"));
    s.replace(QLatin1String("%RETURNING%"), server ? QLatin1String(" RETURNING id") : QLatin1String(""));
    return s;
}

// The server's word that another writer got in the way: a key taken
// meanwhile, a serialization failure, a deadlock. Tried again, it goes through.
bool anotherWriter(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("23505") || code == QLatin1String("40001") || code == QLatin1String("40P01");
}

void backOff(int attempt)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * (attempt + 1)));
}

QString runsTable(const char *name, bool server)
{
    return dialect(QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(name)) + QLatin1String(kRunsColumns), server);
}

// Layout 1 to 2: the runs table made anew with AUTOINCREMENT (SQLite cannot
// add it to a table), every run and its number kept. Numbers of runs deleted
// under layout 1 are not known: one above the highest kept may be given once more.
const char *const kUpgradeFrom1[] = {
    "INSERT INTO runs_2 SELECT * FROM runs",
    "DROP TABLE runs",
    "ALTER TABLE runs_2 RENAME TO runs",
};

// A run's counts from its entries.
const QString kRecount = QStringLiteral(
    "UPDATE runs SET checked = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id),"
    " promoted = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id AND e.category = 1),"
    " link = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id AND e.category = 2),"
    " right_side = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id AND e.category = 3),"
    " none = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id AND e.category = 4),"
    " failed = (SELECT count(*) FROM entries e WHERE e.run_id = runs.id AND e.category = 5)"
    " WHERE id = ?");

const QString kEntryColumns = QStringLiteral(
    "e.id, e.run_id, e.position, e.keyword, e.line, e.category, e.failed,"
    " e.promoted_count, e.promoted_position, e.link_count, e.link_position, e.right_count, e.right_position,"
    " e.checked_at, p.entry_id IS NOT NULL, r.started, r.region, r.display_address");
const QString kEntryFrom = QStringLiteral(
    " FROM entries e JOIN runs r ON r.id = e.run_id LEFT JOIN pages p ON p.entry_id = e.id");

const QString kRunColumns = QStringLiteral(
    "id, started, ended, state, origin, region, display_address, planned, list_key,"
    " checked, promoted, link, right_side, none, failed");

Alert alertFrom(const QSqlQuery &q)
{
    Alert alert;
    const int rule = q.value(4).toInt();
    alert.rule = rule >= Alert::Drop && rule <= Alert::Overtaken ? Alert::Rule(rule) : Alert::Drop;
    alert.runId = q.value(1).toLongLong();
    alert.position = q.value(2).toInt();
    alert.keyword = q.value(3).toString();
    alert.previousLine = q.value(5).toString();
    alert.line = q.value(6).toString();
    alert.site = q.value(7).toString();
    alert.previousRunId = q.value(8).toLongLong();
    return alert;
}

QDateTime timeOf(const QVariant &ms)
{
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong());
}

QVariant msOf(const QDateTime &time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

HistoryRun runFrom(const QSqlQuery &q)
{
    HistoryRun run;
    run.id = q.value(0).toLongLong();
    run.started = timeOf(q.value(1));
    run.ended = timeOf(q.value(2));
    run.state = HistoryRun::State(q.value(3).toInt());
    run.origin = RunOrigin(q.value(4).toInt());
    run.region = q.value(5).toString();
    run.displayAddress = q.value(6).toString();
    run.planned = q.value(7).toInt();
    run.listKey = q.value(8).toString();
    run.checked = q.value(9).toInt();
    run.promoted = q.value(10).toInt();
    run.link = q.value(11).toInt();
    run.right = q.value(12).toInt();
    run.none = q.value(13).toInt();
    run.failed = q.value(14).toInt();
    return run;
}

BlockHit hitFrom(BlockHit::Kind kind, const QVariant &count, const QVariant &position)
{
    return BlockHit{kind, short(count.toInt()), short(position.toInt())};
}

HistoryEntry entryFrom(const QSqlQuery &q)
{
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.runId = q.value(1).toLongLong();
    e.position = q.value(2).toInt();
    e.keyword = q.value(3).toString();
    e.line = q.value(4).toString();
    e.category = HistoryCategory(q.value(5).toInt());
    e.failed = q.value(6).toBool();
    e.promoted = hitFrom(BlockHit::Promoted, q.value(7), q.value(8));
    e.link = hitFrom(BlockHit::Link, q.value(9), q.value(10));
    e.right = hitFrom(BlockHit::Right, q.value(11), q.value(12));
    e.checkedAt = timeOf(q.value(13));
    e.hasPage = q.value(14).toBool();
    e.runStarted = timeOf(q.value(15));
    e.runRegion = q.value(16).toString();
    e.runDisplayAddress = q.value(17).toString();
    return e;
}

// The user's word, even for a user (root) who could write it anyway; a folder as a file.
bool readOnlyFile(const QString &path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    return ::stat(name.constData(), &info) == 0 && ((info.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0);
}

// SQLite's companions of a file in WAL mode.
const char *const kCompanions[] = {"-wal", "-shm"};

// A WAL that holds writes not yet in the file itself.
bool pendingWal(const QString &path)
{
    return QFileInfo(path + QLatin1String("-wal")).size() > 0;
}

// The file for a read that never writes, locks or leaves anything beside it:
// SQLite takes it as it is and makes no WAL companions.
QString immutableUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=ro&immutable=1");
}

// Companions left without write permission (a read-only open of a read-only
// file makes them with its mode) make every write fail once the file is
// writable again: they get the file's own permissions back.
void mendCompanions(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    const QFile::Permissions mode = QFile::permissions(path);
    for (const char *suffix : kCompanions) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && readOnlyFile(companion))
            QFile::setPermissions(companion, mode);
    }
}

} // namespace

QString HistoryCategoryLabel(HistoryCategory category)
{
    switch (category) {
    case HistoryCategory::Promoted: return QStringLiteral("推广");
    case HistoryCategory::Link: return QStringLiteral("链接");
    case HistoryCategory::Right: return QStringLiteral("右侧");
    case HistoryCategory::None: return QStringLiteral("无");
    case HistoryCategory::Failed: return TimedOutResultLine();
    }
    return QString();
}

HistoryCategory HistoryCategoryOf(const QString &line, bool failed)
{
    if (failed)
        return HistoryCategory::Failed;
    const QList<ResultView> views = ClassifyResultLine(line);
    if (views.contains(ViewPromoted))
        return HistoryCategory::Promoted;
    if (views.contains(ViewLink))
        return HistoryCategory::Link;
    if (IsRightSideResult(line))
        return HistoryCategory::Right;
    return HistoryCategory::None;
}

QString HistoryRun::stateLabel() const
{
    switch (state) {
    case State::Done: return QStringLiteral("完成");
    case State::Stopped: return QStringLiteral("已停止");
    case State::Running: break;
    }
    return QStringLiteral("未完成");
}

QString HistoryRun::originLabel() const
{
    switch (origin) {
    case RunOrigin::CommandLine: return QStringLiteral("命令行");
    case RunOrigin::Schedule: return QStringLiteral("定时");
    case RunOrigin::Window: break;
    }
    return QStringLiteral("窗口");
}

// The per-keyword write's statements, prepared once for the connection.
struct RankingHistory::Statements {
    Statements(const QSqlDatabase &db, bool server)
        : entry(db)
        , counts(db)
        , page(db)
        , ad(db)
        , whole(db)
    {
        // On a server each statement is a round trip: a keyword's write is one
        // statement there, its ads passed as arrays.
        if (server) {
            ok = whole.prepare(QStringLiteral(
                "WITH e AS (INSERT INTO entries (run_id, position, keyword, line, category, failed,"
                " promoted_count, promoted_position, link_count, link_position, right_count, right_position,"
                " checked_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id),"
                " c AS (UPDATE runs SET checked = checked + 1,"
                " promoted = promoted + CASE WHEN CAST(? AS integer) = 1 THEN 1 ELSE 0 END,"
                " link = link + CASE WHEN CAST(? AS integer) = 2 THEN 1 ELSE 0 END,"
                " right_side = right_side + CASE WHEN CAST(? AS integer) = 3 THEN 1 ELSE 0 END,"
                " none = none + CASE WHEN CAST(? AS integer) = 4 THEN 1 ELSE 0 END,"
                " failed = failed + CASE WHEN CAST(? AS integer) = 5 THEN 1 ELSE 0 END"
                " WHERE id = ? RETURNING id),"
                " p AS (INSERT INTO pages (entry_id, run_id, html)"
                " SELECT e.id, CAST(? AS bigint), CAST(? AS bytea) FROM e WHERE CAST(? AS bytea) IS NOT NULL),"
                " a AS (INSERT INTO ads (entry_id, block, position, address, site, yours)"
                " SELECT e.id, x.block, x.position, x.address, x.site, x.yours FROM e,"
                " unnest(CAST(? AS integer[]), CAST(? AS integer[]), CAST(? AS text[]), CAST(? AS text[]),"
                " CAST(? AS integer[])) AS x(block, position, address, site, yours))"
                " SELECT e.id, (SELECT count(*) FROM c) FROM e"));
            return;
        }
        ok = entry.prepare(QStringLiteral(
                 "INSERT INTO entries (run_id, position, keyword, line, category, failed,"
                 " promoted_count, promoted_position, link_count, link_position, right_count, right_position,"
                 " checked_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)%RETURNING%").replace(
                 QLatin1String("%RETURNING%"), server ? QLatin1String(" RETURNING id") : QLatin1String("")))
             && counts.prepare(QStringLiteral(
                 "UPDATE runs SET checked = checked + 1,"
                 " promoted = promoted + CASE WHEN ? = 1 THEN 1 ELSE 0 END,"
                 " link = link + CASE WHEN ? = 2 THEN 1 ELSE 0 END,"
                 " right_side = right_side + CASE WHEN ? = 3 THEN 1 ELSE 0 END,"
                 " none = none + CASE WHEN ? = 4 THEN 1 ELSE 0 END,"
                 " failed = failed + CASE WHEN ? = 5 THEN 1 ELSE 0 END"
                 " WHERE id = ?"))
             && page.prepare(QStringLiteral("INSERT INTO pages (entry_id, run_id, html) VALUES (?, ?, ?)"))
             && ad.prepare(QStringLiteral(
                 "INSERT INTO ads (entry_id, block, position, address, site, yours) VALUES (?, ?, ?, ?, ?, ?)"));
    }
    QSqlQuery entry;
    QSqlQuery counts;
    QSqlQuery page;
    QSqlQuery ad;
    QSqlQuery whole;
    bool ok = false;
};

namespace {

// An array literal of PostgreSQL's, for a parameter cast to integer[] or text[].
QString arrayLiteral(const QStringList &items, bool quoted)
{
    QStringList out;
    out.reserve(items.size());
    for (const QString &item : items) {
        if (!quoted) {
            out << item;
            continue;
        }
        QString escaped = item;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        out << QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    return QLatin1Char('{') + out.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

RankingHistory::RankingHistory() = default;

RankingHistory::~RankingHistory()
{
    close();
}

void RankingHistory::close()
{
    m_error.clear();
    if (m_connection.isEmpty())
        return;
    m_statements.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_writable = false;
    m_hasAds = false;
    m_hasAlerts = false;
    m_server = false;
}

bool RankingHistory::isServerAddress(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString RankingHistory::addressProblem(const QString &location)
{
    if (!isServerAddress(location))
        return QString();
    const QUrl url(location, QUrl::StrictMode);
    if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
        return QStringLiteral("数据库地址中不能写密码:请把密码放进环境变量 PGPASSWORD,"
                              "或用户主目录下的 ~/.pgpass 文件(每行 主机:端口:数据库:用户:密码,权限 0600)");
    return QString();
}

qint64 RankingHistory::insertedId(QSqlQuery &q) const
{
    if (!m_server)
        return q.lastInsertId().toLongLong();
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return id;
}

bool RankingHistory::openServer(const QString &address, Mode mode)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.path().size() < 2)
        return fail(QStringLiteral("数据库地址无效:%1(应为 postgresql://用户@主机[:端口]/数据库)").arg(address), QString());
    const QUrlQuery query(url);
    const QString refused = addressProblem(address);
    if (!refused.isEmpty())
        return fail(refused, QString());
    if (!QSqlDatabase::isDriverAvailable(kServerDriver))
        return fail(QStringLiteral("缺少 PostgreSQL 数据库驱动(Debian 软件包 libqt6sql6-psql)"), QString());

    static std::atomic<int> s_connections{0};
    const QString name = QStringLiteral("vantrel-history-server-%1").arg(++s_connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kServerDriver, name);
        if (!url.host().isEmpty())
            db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        if (!url.userName().isEmpty())
            db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        // No password given: libpq takes PGPASSWORD or ~/.pgpass itself.
        QStringList options{QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutS),
                            QStringLiteral("keepalives_idle=10"), QStringLiteral("keepalives_interval=5"),
                            QStringLiteral("keepalives_count=3"), QStringLiteral("application_name=vantrel")};
        // Further libpq settings as the address's query (sslmode=require, ...).
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            options << key + QLatin1Char('=') + value;
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open()) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return fail(QStringLiteral("无法连接数据库 ") + address, why);
        }
    }
    m_connection = name;
    m_server = true;
    m_writable = mode == Mode::Write;
    if (!exec(QStringLiteral("SET statement_timeout = %1").arg(kStatementTimeoutMs)))
        return closeFailed();

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Several processes may open an empty database at the same instant: one
    // makes (or brings up to date) the tables under a lock, the others find them made.
    if (m_writable && (!db.transaction() || !exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLockKey)))) {
        fail(QStringLiteral("无法建立排名历史"), db.lastError().text());
        return closeFailed();
    }
    const std::optional<int> version = schemaVersion();
    bool ok = version && *version <= kSchemaVersion;
    if (ok && *version == 0 && !m_writable) {
        // Nothing there yet: an empty history, as a file not yet made.
        close();
        return false;
    }
    if (ok && *version == 0)
        ok = createSchema();
    else if (ok && *version < kSchemaVersion && m_writable)
        ok = upgradeSchema(*version);
    if (m_writable) {
        if (ok && !db.commit())
            ok = fail(QStringLiteral("无法建立排名历史"), db.lastError().text());
        if (!ok)
            db.rollback();
    }
    if (!ok)
        return closeFailed();
    m_hasAds = true;
    m_hasAlerts = true;
    return true;
}

bool RankingHistory::fail(const QString &what, const QString &detail) const
{
    m_error = detail.isEmpty() ? what : what + QStringLiteral("(") + detail + QStringLiteral(")");
    return false;
}

bool RankingHistory::exec(const QString &statement) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(statement))
        return true;
    return fail(QStringLiteral("写入失败"), q.lastError().text());
}

bool RankingHistory::open(const QString &path, Mode mode)
{
    close();
    m_error.clear();
    m_path = path;
    if (isServerAddress(path))
        return openServer(path, mode);
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return fail(QStringLiteral("缺少 SQLite 数据库驱动"), QString());
    const bool exists = QFileInfo::exists(path);
    if (mode == Mode::Read && !exists)
        return false;
    const bool fileReadOnly = exists && readOnlyFile(path);
    const bool folderReadOnly = readOnlyFile(QFileInfo(path).absolutePath());
    const bool readOnly = mode == Mode::Read || fileReadOnly || folderReadOnly;
    // Nobody writes a file the user made read-only: read as it is, nothing made
    // beside it. Unless a writer left writes in its WAL, which only a reader that
    // uses the WAL sees.
    const bool immutable = exists && (fileReadOnly || folderReadOnly) && !pendingWal(path);
    if (!readOnly)
        mendCompanions(path);

    static std::atomic<int> s_connections{0};
    const QString name = QStringLiteral("vantrel-history-%1").arg(++s_connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(immutable ? immutableUri(path) : path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        if (immutable)
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        db.setConnectOptions(options);
        if (!db.open()) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return fail(QStringLiteral("无法打开文件 ") + path, why);
        }
    }
    m_connection = name;
    m_writable = !readOnly;
    const QString readOnlyReason = fileReadOnly || !folderReadOnly ? QStringLiteral("文件是只读的")
                                                                    : QStringLiteral("文件夹是只读的");

    // The version first, before anything could write: a newer file stays as it is.
    const std::optional<int> version = schemaVersion();
    if (!version || *version > kSchemaVersion)
        return closeFailed();
    if (*version == 0) {
        if (!m_writable) {
            // An empty file that may not be written: an empty history.
            if (mode == Mode::Write)
                m_error = readOnlyReason;
            return true;
        }
        if (!createSchema()) {
            // Another writer made the tables at the same instant: theirs will do.
            const QString why = m_error;
            const std::optional<int> now = schemaVersion();
            m_error = why;
            if (now != kSchemaVersion)
                return closeFailed();
            m_error.clear();
        }
    } else if (*version < kSchemaVersion && m_writable) {
        // An older layout is read as it is; brought up to date only where it may be written.
        if (!upgradeSchema(*version))
            return closeFailed();
    }
    // A file of an older layout read as it is has no ads: its reads of them answer empty.
    m_hasAds = *version >= 3 || m_writable;
    m_hasAlerts = *version >= 4 || m_writable;
    if (m_writable) {
        // WAL: each keyword's write is one short append, and a reader never waits for it.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else if (mode == Mode::Write) {
        m_error = readOnlyReason;
    }
    return true;
}

bool RankingHistory::closeFailed()
{
    const QString why = m_error;
    close();
    m_error = why;
    return false;
}

std::optional<int> RankingHistory::schemaVersion() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (m_server)
        return serverSchemaVersion();
    // Both in one read: another writer may make the tables in between.
    if (!q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version),"
                               " (SELECT count(*) FROM sqlite_master)"))
        || !q.next()) {
        fail(QStringLiteral("文件不是排名历史,或已损坏"), q.lastError().text());
        return std::nullopt;
    }
    const int version = q.value(0).toInt();
    const int tables = q.value(1).toInt();
    if (version > kSchemaVersion) {
        fail(QStringLiteral("文件 %1 由较新版本的程序写成(格式 %2,本程序只认识到格式 %3),本程序不读也不写它")
                 .arg(m_path)
                 .arg(version)
                 .arg(kSchemaVersion),
             QString());
        return version;
    }
    if (version > 0)
        return version;
    // No version: a new, empty file, or somebody else's database.
    if (tables > 0) {
        fail(QStringLiteral("文件 %1 不是排名历史").arg(m_path), QString());
        return std::nullopt;
    }
    return 0;
}

std::optional<int> RankingHistory::serverSchemaVersion() const
{
    // The version lives in a table of its own, made with the others.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The layout's table first: the others are counted only in a database without it.
    if (!q.exec(QStringLiteral("SELECT to_regclass('history_layout') IS NOT NULL")) || !q.next()) {
        fail(QStringLiteral("数据库不是排名历史,或无法读取"), q.lastError().text());
        return std::nullopt;
    }
    const bool ours = q.value(0).toBool();
    if (!ours) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"))
            || !q.next()) {
            fail(QStringLiteral("数据库不是排名历史,或无法读取"), q.lastError().text());
            return std::nullopt;
        }
        if (q.value(0).toInt() > 0) {
            fail(QStringLiteral("数据库 %1 不是排名历史").arg(m_path), QString());
            return std::nullopt;
        }
        return 0;
    }
    if (!q.exec(QStringLiteral("SELECT max(version) FROM history_layout")) || !q.next()) {
        fail(QStringLiteral("数据库不是排名历史,或无法读取"), q.lastError().text());
        return std::nullopt;
    }
    const int version = q.value(0).toInt();
    if (version > kSchemaVersion) {
        fail(QStringLiteral("数据库 %1 由较新版本的程序写成(格式 %2,本程序只认识到格式 %3),本程序不读也不写它")
                 .arg(m_path)
                 .arg(version)
                 .arg(kSchemaVersion),
             QString());
    }
    return version;
}

bool RankingHistory::createSchema()
{
    QStringList statements{runsTable("runs", m_server)};
    for (const char *statement : kSchema)
        statements << dialect(QString::fromLatin1(statement), m_server);
    for (const char *statement : kAdsSchema)
        statements << dialect(QString::fromLatin1(statement), m_server);
    for (const char *statement : kAlertsSchema)
        statements << dialect(QString::fromLatin1(statement), m_server);
    for (const char *statement : kTagsSchema)
        statements << dialect(QString::fromLatin1(statement), m_server);
    if (m_server) {
        // In the transaction the open holds, under its lock.
        statements << QStringLiteral("CREATE TABLE history_layout (version INTEGER NOT NULL)")
                   << QStringLiteral("INSERT INTO history_layout (version) VALUES (%1)").arg(kSchemaVersion);
        for (const QString &statement : statements) {
            if (!exec(statement))
                return fail(QStringLiteral("无法建立排名历史"), m_error);
        }
        return true;
    }
    // Freed pages go back to the system when old pages are dropped.
    if (!exec(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL")))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("无法建立排名历史"), db.lastError().text());
    for (const QString &statement : statements) {
        if (!exec(statement)) {
            db.rollback();
            return false;
        }
    }
    if (!exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) || !db.commit()) {
        db.rollback();
        return fail(QStringLiteral("无法建立排名历史"), db.lastError().text());
    }
    return true;
}

bool RankingHistory::upgradeSchema(int from)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // All or nothing: a file cut off in the middle stays of its old layout.
    // (On a server the open's transaction holds it already.) A file takes the
    // write first and reads its layout again under it: another program that
    // opened the same older file at the same instant may have brought it up
    // to date while this one waited.
    if (!m_server) {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return fail(QStringLiteral("无法更新排名历史的格式"), m_error);
        const std::optional<int> now = schemaVersion();
        if (!now || *now >= kSchemaVersion) {
            const QString why = m_error;
            db.rollback();
            m_error = why;
            return now == kSchemaVersion;
        }
        from = *now;
    }
    QStringList statements;
    if (from < 2) {
        statements << runsTable("runs_2", m_server);
        for (const char *statement : kUpgradeFrom1)
            statements << QString::fromLatin1(statement);
    }
    if (from < 3) {
        // Runs, entries and pages stay as they are; their entries simply have no ads.
        for (const char *statement : kAdsSchema)
            statements << dialect(QString::fromLatin1(statement), m_server);
    }
    if (from < 4) {
        // Runs before it raised no alerts: the table starts empty.
        for (const char *statement : kAlertsSchema)
            statements << dialect(QString::fromLatin1(statement), m_server);
    }
    if (from < 5) {
        for (const char *statement : kTagsSchema)
            statements << dialect(QString::fromLatin1(statement), m_server);
    }
    statements << (m_server ? QStringLiteral("UPDATE history_layout SET version = %1").arg(kSchemaVersion)
                            : QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            const QString why = q.lastError().text();
            q.finish();
            if (!m_server)
                db.rollback();
            return fail(QStringLiteral("无法更新排名历史的格式"), why);
        }
    }
    if (m_server)
        return true;
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("无法更新排名历史的格式"), why);
    }
    return true;
}

void RankingHistory::releaseFreePages()
{
    // A server keeps its own free space.
    if (m_server)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("PRAGMA freelist_count")) || !count.next())
        return;
    const int pages = count.value(0).toInt();
    count.finish();
    if (pages <= 0)
        return;
    // Each step of the statement gives one page back, and the driver steps a
    // statement without columns only once per exec: one exec per page, all in
    // one write.
    if (!db.transaction())
        return;
    QSqlQuery vacuum(db);
    if (vacuum.prepare(QStringLiteral("PRAGMA incremental_vacuum"))) {
        for (int i = 0; i < pages && vacuum.exec(); ++i) {
        }
    }
    vacuum.finish();
    if (!db.commit())
        db.rollback();
}

QString RankingHistory::listKeyOf(const QStringList &keywords)
{
    QStringList sorted = keywords;
    sorted.sort();
    sorted.removeDuplicates();
    return QString::fromLatin1(
        QCryptographicHash::hash(sorted.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

qint64 RankingHistory::beginRun(const HistoryRun &run, const QStringList &keywords, int keepPagesRuns)
{
    if (!isWritable()) {
        if (isOpen())
            m_error = QStringLiteral("文件是只读的");
        return 0;
    }
    const qint64 id = insertRun(run.started.isValid() ? run.started : QDateTime::currentDateTime(), run.origin,
                                run.region, run.displayAddress,
                                run.planned > 0 ? run.planned : int(keywords.size()), listKeyOf(keywords));
    if (id != 0)
        dropOldPages(keepPagesRuns);
    return id;
}

qint64 RankingHistory::insertRun(const QDateTime &started, RunOrigin origin, const QString &region,
                                 const QString &displayAddress, int planned, const QString &listKey)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(dialect(QStringLiteral("INSERT INTO runs (started, ended, state, origin, region, display_address, planned, list_key)"
                                     " VALUES (?, NULL, ?, ?, ?, ?, ?, ?)%RETURNING%"), m_server));
    q.addBindValue(msOf(started));
    q.addBindValue(int(HistoryRun::State::Running));
    q.addBindValue(int(origin));
    q.addBindValue(region);
    q.addBindValue(displayAddress);
    q.addBindValue(planned);
    q.addBindValue(listKey);
    if (!q.exec()) {
        m_lastError = q.lastError();
        fail(QStringLiteral("写入失败"), q.lastError().text());
        return 0;
    }
    return insertedId(q);
}

void RankingHistory::dropOldPages(int keepPagesRuns)
{
    // Pages of the newest runs only, the one just begun counted.
    QSqlQuery prune(QSqlDatabase::database(m_connection, false));
    // Run ids only grow: the pages to drop are those below the oldest run kept, an index range.
    prune.prepare(QStringLiteral("DELETE FROM pages WHERE run_id < (SELECT min(id) FROM"
                                 " (SELECT id FROM runs ORDER BY id DESC LIMIT ?) AS newest)"));
    prune.addBindValue(qMax(1, keepPagesRuns));
    if (prune.exec() && prune.numRowsAffected() > 0)
        releaseFreePages();
}

bool RankingHistory::addEntry(const HistoryEntry &entry, const QString &pageHtml)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!m_statements)
        m_statements = std::make_unique<Statements>(db, m_server);
    if (!m_statements->ok)
        return fail(QStringLiteral("写入失败"), m_statements->entry.lastError().text());
    const QByteArray page = pageHtml.isEmpty() ? QByteArray() : qCompress(pageHtml.toUtf8(), kPageCompression);
    for (int attempt = 0;; ++attempt) {
        QSqlError error;
        if (writeEntry(entry, page, &error))
            return true;
        // The run's row gone, which a server's foreign key tells: the run was deleted meanwhile.
        if (error.nativeErrorCode() == QLatin1String("23503"))
            return fail(QStringLiteral("写入失败"), QStringLiteral("这次查询的记录已被删除"));
        if (!m_server || attempt + 1 >= kWriteAttempts || !anotherWriter(error))
            return fail(QStringLiteral("写入失败"), error.isValid() ? error.text() : m_error);
        backOff(attempt);
    }
}

namespace {

// An entry's own columns, in the order both writes' statements name them.
void bindEntry(QSqlQuery &q, const HistoryEntry &entry, HistoryCategory category)
{
    q.addBindValue(entry.runId);
    q.addBindValue(entry.position);
    q.addBindValue(entry.keyword);
    q.addBindValue(entry.line);
    q.addBindValue(int(category));
    q.addBindValue(entry.failed ? 1 : 0);
    const QVariant null{QMetaType(QMetaType::Int)};
    for (const BlockHit &hit : {entry.promoted, entry.link, entry.right}) {
        q.addBindValue(entry.failed ? null : QVariant(int(hit.count)));
        q.addBindValue(entry.failed ? null : QVariant(int(hit.position)));
    }
    q.addBindValue(msOf(entry.checkedAt.isValid() ? entry.checkedAt : QDateTime::currentDateTime()));
}

} // namespace

bool RankingHistory::writeEntryOnServer(const HistoryEntry &entry, const QByteArray &page, QSqlError *error)
{
    const HistoryCategory category = HistoryCategoryOf(entry.line, entry.failed);
    QSqlQuery &q = m_statements->whole;
    bindEntry(q, entry, category);
    for (int i = 0; i < 5; ++i)
        q.addBindValue(int(category));
    q.addBindValue(entry.runId);
    q.addBindValue(entry.runId);
    const QVariant html = page.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(page);
    q.addBindValue(html);
    q.addBindValue(html);
    // A failed check read no page: it has no ads, whatever it was given.
    QStringList blocks, positions, addresses, sites, yours;
    for (qsizetype i = 0; !entry.failed && i < entry.ads.size(); ++i) {
        const AdEntry &a = entry.ads[i];
        blocks << QString::number(a.block);
        positions << QString::number(a.position);
        addresses << a.address;
        sites << AdSiteOf(a.address);
        yours << (a.yours ? QStringLiteral("1") : QStringLiteral("0"));
    }
    q.addBindValue(arrayLiteral(blocks, false));
    q.addBindValue(arrayLiteral(positions, false));
    q.addBindValue(arrayLiteral(addresses, true));
    q.addBindValue(arrayLiteral(sites, true));
    q.addBindValue(arrayLiteral(yours, false));
    // One statement, so one transaction of its own: all of it or nothing.
    const bool ok = q.exec() && q.next();
    *error = q.lastError();
    const bool counted = ok && q.value(1).toInt() == 1;
    q.finish();
    if (ok && !counted)
        m_error = QStringLiteral("这次查询的记录已被删除");
    return counted;
}

bool RankingHistory::writeEntry(const HistoryEntry &entry, const QByteArray &page, QSqlError *error)
{
    if (m_server)
        return writeEntryOnServer(entry, page, error);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One write: the entry, its run's counts and its page together.
    if (!db.transaction()) {
        *error = db.lastError();
        return false;
    }
    const HistoryCategory category = HistoryCategoryOf(entry.line, entry.failed);
    QSqlQuery &q = m_statements->entry;
    bindEntry(q, entry, category);
    bool ok = q.exec();
    *error = q.lastError();
    if (ok) {
        const qint64 id = insertedId(q);
        QSqlQuery &count = m_statements->counts;
        for (int i = 0; i < 5; ++i)
            count.addBindValue(int(category));
        count.addBindValue(entry.runId);
        ok = count.exec() && count.numRowsAffected() == 1;
        *error = count.lastError();
        // No row: the run was deleted meanwhile, and its number is nobody else's.
        if (!ok && !error->isValid())
            m_error = QStringLiteral("这次查询的记录已被删除");
        if (ok && !page.isEmpty()) {
            QSqlQuery &pageInsert = m_statements->page;
            pageInsert.addBindValue(id);
            pageInsert.addBindValue(entry.runId);
            pageInsert.addBindValue(page);
            ok = pageInsert.exec();
            *error = pageInsert.lastError();
        }
        // A failed check read no page: it has no ads, whatever it was given.
        QSqlQuery &ad = m_statements->ad;
        for (qsizetype i = 0; ok && !entry.failed && i < entry.ads.size(); ++i) {
            const AdEntry &a = entry.ads[i];
            ad.addBindValue(id);
            ad.addBindValue(int(a.block));
            ad.addBindValue(int(a.position));
            ad.addBindValue(a.address);
            ad.addBindValue(AdSiteOf(a.address));
            ad.addBindValue(a.yours ? 1 : 0);
            ok = ad.exec();
            *error = ad.lastError();
        }
    }
    if (!ok || !db.commit()) {
        if (ok)
            *error = db.lastError();
        db.rollback();
        return false;
    }
    return true;
}

bool RankingHistory::endRun(qint64 runId, HistoryRun::State state)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE runs SET ended = ?, state = ? WHERE id = ?"));
    q.addBindValue(msOf(QDateTime::currentDateTime()));
    q.addBindValue(int(state));
    q.addBindValue(runId);
    return q.exec() || fail(QStringLiteral("写入失败"), q.lastError().text());
}

bool RankingHistory::resumeRun(qint64 runId)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE runs SET ended = NULL, state = ? WHERE id = ?"));
    q.addBindValue(int(HistoryRun::State::Running));
    q.addBindValue(runId);
    return q.exec() || fail(QStringLiteral("写入失败"), q.lastError().text());
}

qint64 RankingHistory::continueRun(qint64 runId, const QStringList &keywords, int kept, int keepPagesRuns)
{
    if (!isWritable()) {
        fail(QStringLiteral("文件是只读的"), QString());
        return 0;
    }
    const std::optional<HistoryRun> of = run(runId);
    if (!of) {
        if (!readFailed())
            fail(QStringLiteral("这次查询的记录已被删除"), QString());
        return 0;
    }
    const QList<HistoryEntry> checked = entries(runId);
    if (readFailed())
        return 0;
    // Each kept result is the run's entry of its keyword, the first not yet
    // taken (a list may hold a keyword twice).
    QHash<QString, QList<qint64>> byKeyword;
    for (const HistoryEntry &e : checked)
        byKeyword[e.keyword] << e.id;
    QList<std::pair<qint64, int>> moves; // entry, its place in the list
    for (int i = 0; i < qMin(kept, int(keywords.size())); ++i) {
        QList<qint64> &ids = byKeyword[keywords[i]];
        if (!ids.isEmpty())
            moves.append({ids.takeFirst(), i});
    }
    const bool whole = moves.size() == checked.size();

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        fail(QStringLiteral("写入失败"), db.lastError().text());
        return 0;
    }
    auto abandon = [&](const QSqlQuery &q) {
        const QString why = q.lastError().text();
        db.rollback();
        fail(QStringLiteral("写入失败"), why);
        return qint64(0);
    };
    qint64 target = runId;
    QSqlQuery q(db);
    if (whole) {
        q.prepare(QStringLiteral("UPDATE runs SET ended = NULL, state = ?, planned = ?, list_key = ? WHERE id = ?"));
        q.addBindValue(int(HistoryRun::State::Running));
        q.addBindValue(int(keywords.size()));
        q.addBindValue(listKeyOf(keywords));
        q.addBindValue(runId);
        if (!q.exec())
            return abandon(q);
    } else {
        target = insertRun(QDateTime::currentDateTime(), of->origin, of->region, of->displayAddress,
                           int(keywords.size()), listKeyOf(keywords));
        if (target == 0) {
            db.rollback();
            return 0;
        }
    }
    QSqlQuery move(db), movePage(db);
    move.prepare(QStringLiteral("UPDATE entries SET run_id = ?, position = ? WHERE id = ?"));
    movePage.prepare(QStringLiteral("UPDATE pages SET run_id = ? WHERE entry_id = ?"));
    for (const auto &[entry, position] : moves) {
        move.addBindValue(target);
        move.addBindValue(position);
        move.addBindValue(entry);
        if (!move.exec())
            return abandon(move);
        if (target != runId) {
            movePage.addBindValue(target);
            movePage.addBindValue(entry);
            if (!movePage.exec())
                return abandon(movePage);
        }
    }
    if (target != runId) {
        QSqlQuery recount(db);
        recount.prepare(kRecount);
        for (qint64 id : {runId, target}) {
            recount.addBindValue(id);
            if (!recount.exec())
                return abandon(recount);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        fail(QStringLiteral("写入失败"), why);
        return 0;
    }
    if (target != runId)
        dropOldPages(keepPagesRuns);
    return target;
}

bool RankingHistory::deleteRun(qint64 runId)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("删除失败"), db.lastError().text());
    for (const char *statement : {"DELETE FROM alerts WHERE run_id = ?", "DELETE FROM pages WHERE run_id = ?",
                                  "DELETE FROM ads WHERE entry_id IN (SELECT id FROM entries WHERE run_id = ?)",
                                  "DELETE FROM entries WHERE run_id = ?", "DELETE FROM run_tags WHERE run_id = ?",
                                  "DELETE FROM runs WHERE id = ?"}) {
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(statement));
        q.addBindValue(runId);
        if (!q.exec()) {
            const QString why = q.lastError().text();
            db.rollback();
            return fail(QStringLiteral("删除失败"), why);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("删除失败"), why);
    }
    releaseFreePages();
    return true;
}

void RankingHistory::readFailure(const QString &detail) const
{
    m_readFailed = true;
    fail(QStringLiteral("读取失败"), detail);
}

QList<HistoryRun> RankingHistory::runs() const
{
    m_readFailed = false;
    QList<HistoryRun> found;
    if (!isOpen())
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kRunColumns + QStringLiteral(" FROM runs ORDER BY started DESC, id DESC"));
    readRows(q, [&found](const QSqlQuery &row) { found << runFrom(row); });
    return found;
}

bool RankingHistory::readRows(QSqlQuery &q, const std::function<void(const QSqlQuery &)> &row) const
{
    if (!q.exec()) {
        readFailure(q.lastError().text());
        return false;
    }
    while (q.next())
        row(q);
    // A read that stops on a damaged page ends like one at the last row.
    if (q.lastError().isValid()) {
        readFailure(q.lastError().text());
        return false;
    }
    return true;
}

std::optional<HistoryRun> RankingHistory::run(qint64 runId) const
{
    m_readFailed = false;
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT ") + kRunColumns + QStringLiteral(" FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec() || !q.next()) {
        if (q.lastError().isValid())
            readFailure(q.lastError().text());
        return std::nullopt;
    }
    return runFrom(q);
}

QList<HistoryEntry> RankingHistory::entries(qint64 runId) const
{
    return selectEntries(QStringLiteral(" WHERE e.run_id = ? ORDER BY e.position, e.id"), {runId});
}

QList<HistoryEntry> RankingHistory::keywordHistory(const QString &keyword) const
{
    return selectEntries(QStringLiteral(" WHERE e.keyword = ? ORDER BY r.started, r.id, e.position, e.id"), {keyword});
}

QList<HistoryEntry> RankingHistory::keywordHistory(const QString &keyword, const QString &displayAddress,
                                                   const QString &region) const
{
    return selectEntries(QStringLiteral(" WHERE e.keyword = ? AND r.display_address = ? AND r.region = ?"
                                        " ORDER BY r.started, r.id, e.position, e.id"),
                         {keyword, displayAddress, region});
}

QList<HistoryEntry> RankingHistory::selectEntries(const QString &whereAndOrder, const QVariantList &values) const
{
    m_readFailed = false;
    QList<HistoryEntry> found;
    if (!isOpen())
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kEntryColumns + kEntryFrom + whereAndOrder);
    for (const QVariant &value : values)
        q.addBindValue(value);
    readRows(q, [&found](const QSqlQuery &row) { found << entryFrom(row); });
    return found;
}

bool RankingHistory::forEachEntry(const std::function<void(const HistoryEntry &)> &visit) const
{
    m_readFailed = false;
    if (!isOpen())
        return true;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kEntryColumns + kEntryFrom
              + QStringLiteral(" ORDER BY r.started, r.id, e.position, e.id"));
    return readRows(q, [&visit](const QSqlQuery &row) { visit(entryFrom(row)); });
}

std::optional<QString> RankingHistory::page(qint64 entryId) const
{
    m_readFailed = false;
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT html FROM pages WHERE entry_id = ?"));
    q.addBindValue(entryId);
    if (!q.exec() || !q.next()) {
        if (q.lastError().isValid())
            readFailure(q.lastError().text());
        return std::nullopt;
    }
    const QByteArray bytes = qUncompress(q.value(0).toByteArray());
    if (bytes.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

QList<HistoryRun> RankingHistory::sameListRuns(qint64 runId) const
{
    QList<HistoryRun> found;
    const std::optional<HistoryRun> of = run(runId);
    if (!of)
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kRunColumns
              + QStringLiteral(" FROM runs WHERE list_key = ? AND display_address = ? AND region = ?"
                               " ORDER BY started, id"));
    q.addBindValue(of->listKey);
    q.addBindValue(of->displayAddress);
    q.addBindValue(of->region);
    readRows(q, [&found](const QSqlQuery &row) { found << runFrom(row); });
    return found;
}

namespace {

AdEntry adFrom(const QSqlQuery &q, int first)
{
    return AdEntry{short(q.value(first).toInt()), short(q.value(first + 1).toInt()), q.value(first + 2).toString(),
                   q.value(first + 3).toBool()};
}

} // namespace

QList<AdEntry> RankingHistory::ads(qint64 entryId) const
{
    m_readFailed = false;
    QList<AdEntry> found;
    if (!isOpen() || !m_hasAds)
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT block, position, address, yours FROM ads WHERE entry_id = ?"
                             " ORDER BY block, position"));
    q.addBindValue(entryId);
    readRows(q, [&found](const QSqlQuery &row) { found << adFrom(row, 0); });
    return found;
}

QList<HistoryEntry> RankingHistory::entriesWithAds(qint64 runId) const
{
    QList<HistoryEntry> found = entries(runId);
    if (readFailed() || found.isEmpty() || !m_hasAds)
        return found;
    QHash<qint64, qsizetype> at;
    at.reserve(found.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        at.insert(found[i].id, i);
    // The run's ads in one read, each handed to its entry.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT a.entry_id, a.block, a.position, a.address, a.yours"
                             " FROM entries e JOIN ads a ON a.entry_id = e.id WHERE e.run_id = ?"
                             " ORDER BY a.entry_id, a.block, a.position"));
    q.addBindValue(runId);
    qint64 lastId = 0;
    HistoryEntry *entry = nullptr;
    readRows(q, [&](const QSqlQuery &row) {
        const qint64 id = row.value(0).toLongLong();
        if (id != lastId || !entry) {
            lastId = id;
            const auto it = at.constFind(id);
            entry = it == at.cend() ? nullptr : &found[*it];
        }
        if (entry)
            entry->ads << adFrom(row, 1);
    });
    return found;
}

QList<SitePlacing> RankingHistory::sitePlacings(const QString &keyword, const QString &displayAddress,
                                                const QString &region, const QString &site) const
{
    m_readFailed = false;
    QList<SitePlacing> found;
    if (!isOpen() || !m_hasAds)
        return found;
    // Every check of the keyword that read a page, each with the site's ads on
    // it (none: a row of NULLs), and whether the entry has ads at all.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT e.id, r.id, r.started,"
        " coalesce(e.promoted_count, 0) + coalesce(e.link_count, 0) + coalesce(e.right_count, 0),"
        " EXISTS (SELECT 1 FROM ads x WHERE x.entry_id = e.id), a.block, a.position"
        " FROM entries e JOIN runs r ON r.id = e.run_id"
        " LEFT JOIN ads a ON a.entry_id = e.id AND a.site = ?"
        " WHERE e.keyword = ? AND r.display_address = ? AND r.region = ? AND e.failed = 0"
        " ORDER BY r.started, r.id, e.position, e.id, a.block, a.position"));
    q.addBindValue(AdSiteOf(site));
    q.addBindValue(keyword);
    q.addBindValue(displayAddress);
    q.addBindValue(region);
    qint64 lastEntry = 0;
    qint64 lastRun = 0;
    bool taking = false;
    readRows(q, [&](const QSqlQuery &row) {
        const qint64 entryId = row.value(0).toLongLong();
        if (entryId != lastEntry) {
            lastEntry = entryId;
            const qint64 runId = row.value(1).toLongLong();
            // A run that holds the keyword twice: its first check counts. An
            // entry written before ads were kept, whose page showed ads, tells
            // nothing about the site and is left out.
            const bool known = row.value(4).toBool() || row.value(3).toInt() == 0;
            taking = runId != lastRun && known;
            if (!taking)
                return;
            lastRun = runId;
            SitePlacing placing;
            placing.runId = runId;
            placing.runStarted = timeOf(row.value(2));
            found << placing;
        }
        if (!taking || row.value(5).isNull())
            return;
        const int block = row.value(5).toInt();
        if (block < BlockHit::Promoted || block > BlockHit::Right)
            return;
        short &position = found.last().position[block - 1];
        if (position == 0)
            position = short(row.value(6).toInt());
    });
    return found;
}

RankingHistory::Joined RankingHistory::joinRun(const QString &tag, const HistoryRun &run, const QStringList &keywords,
                                               int keepPagesRuns)
{
    Joined joined;
    if (!isWritable()) {
        fail(isOpen() ? QStringLiteral("文件是只读的") : QStringLiteral("排名历史没有打开"), QString());
        return joined;
    }
    const QString listKey = listKeyOf(keywords);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Whoever comes first makes the run; one that lost the race to make it
    // finds it on its next look.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT r.id, r.list_key, r.display_address, r.region"
                                 " FROM run_tags t JOIN runs r ON r.id = t.run_id WHERE t.tag = ?"));
        q.addBindValue(tag);
        if (!q.exec()) {
            fail(QStringLiteral("读取失败"), q.lastError().text());
            return joined;
        }
        if (q.next()) {
            joined.id = q.value(0).toLongLong();
            if (q.value(1).toString() != listKey || q.value(2).toString() != run.displayAddress
                || q.value(3).toString() != run.region) {
                joined.mismatch = true;
                fail(QStringLiteral("名为 %1 的查询(第%2次)是另一个关键词文件、显示网址或地区的查询"
                                    "(显示网址 %3,地区 %4)")
                         .arg(tag)
                         .arg(joined.id)
                         .arg(q.value(2).toString(), q.value(3).toString()),
                     QString());
                joined.id = 0;
                return joined;
            }
            q.finish();
            // A process that joins it is checking: the run is running again.
            QSqlQuery running(db);
            running.prepare(QStringLiteral("UPDATE runs SET ended = NULL, state = ? WHERE id = ? AND state <> ?"));
            running.addBindValue(int(HistoryRun::State::Running));
            running.addBindValue(joined.id);
            running.addBindValue(int(HistoryRun::State::Done));
            if (!running.exec()) {
                fail(QStringLiteral("写入失败"), running.lastError().text());
                joined.id = 0;
            }
            return joined;
        }
        q.finish();
        if (!db.transaction()) {
            fail(QStringLiteral("写入失败"), db.lastError().text());
            return joined;
        }
        const qint64 id = insertRun(run.started.isValid() ? run.started : QDateTime::currentDateTime(), run.origin,
                                    run.region, run.displayAddress, int(keywords.size()), listKey);
        QSqlError error = m_lastError;
        bool ok = id != 0;
        if (ok) {
            QSqlQuery name(db);
            name.prepare(QStringLiteral("INSERT INTO run_tags (run_id, tag, keywords) VALUES (?, ?, ?)"));
            name.addBindValue(id);
            name.addBindValue(tag);
            name.addBindValue(keywords.join(QLatin1Char('\n')));
            ok = name.exec();
            error = name.lastError();
        }
        if (ok && db.commit()) {
            joined.id = id;
            joined.made = true;
            dropOldPages(keepPagesRuns);
            return joined;
        }
        if (ok)
            error = db.lastError();
        db.rollback();
        fail(QStringLiteral("写入失败"), error.text());
        backOff(attempt);
    }
    return joined;
}

QStringList RankingHistory::runKeywords(qint64 runId) const
{
    m_readFailed = false;
    QStringList found;
    if (!isOpen())
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT keywords FROM run_tags WHERE run_id = ?"));
    q.addBindValue(runId);
    readRows(q, [&found](const QSqlQuery &row) { found = row.value(0).toString().split(QLatin1Char('\n')); });
    return found;
}

QString RankingHistory::runTag(qint64 runId) const
{
    m_readFailed = false;
    QString found;
    if (!isOpen())
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT tag FROM run_tags WHERE run_id = ?"));
    q.addBindValue(runId);
    readRows(q, [&found](const QSqlQuery &row) { found = row.value(0).toString(); });
    return found;
}

QSet<int> RankingHistory::checkedPositions(qint64 runId) const
{
    m_readFailed = false;
    QSet<int> found;
    if (!isOpen())
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DISTINCT position FROM entries WHERE run_id = ?"));
    q.addBindValue(runId);
    readRows(q, [&found](const QSqlQuery &row) { found.insert(row.value(0).toInt()); });
    return found;
}

bool RankingHistory::endJoinedRun(qint64 runId)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    // Done once every keyword of the list has a result, whichever process wrote it.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE runs SET ended = ?, state = ? WHERE id = ?"
                             " AND (SELECT count(DISTINCT position) FROM entries WHERE run_id = ?) >= planned"));
    q.addBindValue(msOf(QDateTime::currentDateTime()));
    q.addBindValue(int(HistoryRun::State::Done));
    q.addBindValue(runId);
    q.addBindValue(runId);
    return q.exec() || fail(QStringLiteral("写入失败"), q.lastError().text());
}

QHash<QString, HistoryEntry> RankingHistory::previousEntries(qint64 runId) const
{
    m_readFailed = false;
    QHash<QString, HistoryEntry> found;
    if (!isOpen())
        return found;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSet<QString> wanted;
    QSqlQuery keywords(db);
    keywords.setForwardOnly(true);
    // Only keywords that have an earlier row: one new to the list would
    // otherwise keep the read below going through the whole history. Each is
    // looked up by the keyword index, and the look stops at its first row.
    keywords.prepare(QStringLiteral(
        "SELECT DISTINCT c.keyword FROM runs cur CROSS JOIN entries c WHERE cur.id = ? AND c.run_id = cur.id"
        " AND EXISTS (SELECT 1 FROM entries e CROSS JOIN runs r WHERE e.keyword = c.keyword AND e.run_id < cur.id"
        " AND r.id = e.run_id AND r.display_address = cur.display_address AND r.region = cur.region)"));
    keywords.addBindValue(runId);
    if (!readRows(keywords, [&wanted](const QSqlQuery &row) { wanted.insert(row.value(0).toString()); })
        || wanted.isEmpty())
        return found;
    keywords.finish();

    // The earlier runs of the address and region, newest first, each in list
    // order with an entry's ads on the rows after it, so that the read stops as
    // soon as each keyword has its row: usually within the run just before.
    // Run numbers only grow, so "earlier" is a smaller number. The joins are
    // written in the order they are to run (runs, then each run's entries by
    // their index) so that no sort of the whole history comes first; keywords
    // the run did not check are passed over here rather than in the query.
    const QString adColumns = m_hasAds ? QStringLiteral(", a.block, a.position, a.address, a.yours") : QString();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kEntryColumns + adColumns
              + QStringLiteral(" FROM runs cur CROSS JOIN runs r CROSS JOIN entries e"
                               " LEFT JOIN pages p ON p.entry_id = e.id")
              + (m_hasAds ? QStringLiteral(" LEFT JOIN ads a ON a.entry_id = e.id") : QString())
              + QStringLiteral(" WHERE cur.id = ? AND r.display_address = cur.display_address"
                               " AND r.region = cur.region AND r.id < cur.id AND e.run_id = r.id"
                               " ORDER BY r.id DESC, e.position, e.id")
              + (m_hasAds ? QStringLiteral(", a.block, a.position") : QString()));
    q.addBindValue(runId);
    if (!q.exec()) {
        readFailure(q.lastError().text());
        return found;
    }
    constexpr int kAdColumn = 18;
    qint64 lastEntry = 0;
    HistoryEntry *taking = nullptr;
    while (q.next()) {
        const qint64 entryId = q.value(0).toLongLong();
        if (entryId != lastEntry) {
            if (found.size() == wanted.size())
                break;
            lastEntry = entryId;
            taking = nullptr;
            const QString keyword = q.value(3).toString();
            if (!wanted.contains(keyword) || found.contains(keyword))
                continue;
            taking = &found.insert(keyword, entryFrom(q)).value();
        }
        if (taking && m_hasAds && !q.value(kAdColumn).isNull())
            taking->ads << adFrom(q, kAdColumn);
    }
    if (q.lastError().isValid())
        readFailure(q.lastError().text());
    return found;
}

bool RankingHistory::storeAlerts(qint64 runId, const QList<Alert> &alerts)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The parts of a shared run store its alerts at their ends, maybe at the
    // same instant: each takes the write first (a file's transaction that
    // reads first cannot wait for another writer) and the run's row with it,
    // so that the second replaces the first's alerts rather than adding to them.
    if (m_server && !db.transaction())
        return fail(QStringLiteral("写入失败"), db.lastError().text());
    if (!m_server && !exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    auto abandon = [&](const QString &why) {
        db.rollback();
        return fail(QStringLiteral("写入失败"), why);
    };
    // Everything that tells one alert from another but its number and mark.
    auto keyOf = [](const Alert &a) {
        return QStringList{QString::number(a.position), a.keyword, QString::number(int(a.rule)), a.previousLine, a.line,
                           a.site, QString::number(a.previousRunId)}
            .join(QChar(0x1f));
    };

    QSqlQuery q(db);
    q.prepare(m_server ? QStringLiteral("SELECT 1 FROM runs WHERE id = ? FOR UPDATE")
                       : QStringLiteral("SELECT 1 FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec())
        return abandon(q.lastError().text());
    if (!q.next())
        return abandon(QStringLiteral("这次查询的记录已被删除"));
    q.finish();

    // What the user marked read stays read when the run's alerts are stored again.
    QSet<QString> read;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kAlertColumns + QStringLiteral(" FROM alerts a WHERE a.run_id = ? AND a.is_read = 1"));
    q.addBindValue(runId);
    if (!q.exec())
        return abandon(q.lastError().text());
    while (q.next())
        read.insert(keyOf(alertFrom(q)));
    if (q.lastError().isValid())
        return abandon(q.lastError().text());
    q.finish();

    q.prepare(QStringLiteral("DELETE FROM alerts WHERE run_id = ?"));
    q.addBindValue(runId);
    if (!q.exec())
        return abandon(q.lastError().text());
    q.prepare(QStringLiteral("INSERT INTO alerts (run_id, position, keyword, rule, previous_line, line, site,"
                             " previous_run_id, is_read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Alert &alert : alerts) {
        q.addBindValue(runId);
        q.addBindValue(alert.position);
        q.addBindValue(alert.keyword);
        q.addBindValue(int(alert.rule));
        // A null text binds as NULL: the columns hold '' for none.
        for (const QString *text : {&alert.previousLine, &alert.line, &alert.site})
            q.addBindValue(text->isNull() ? QStringLiteral("") : *text);
        q.addBindValue(alert.previousRunId);
        q.addBindValue(read.contains(keyOf(alert)) ? 1 : 0);
        if (!q.exec())
            return abandon(q.lastError().text());
    }
    if (!db.commit())
        return abandon(db.lastError().text());
    return true;
}

bool RankingHistory::markAlertsRead(const QList<qint64> &alertIds)
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("写入失败"), db.lastError().text());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE alerts SET is_read = 1 WHERE id = ?"));
    for (qint64 id : alertIds) {
        q.addBindValue(id);
        if (!q.exec()) {
            const QString why = q.lastError().text();
            db.rollback();
            return fail(QStringLiteral("写入失败"), why);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("写入失败"), why);
    }
    return true;
}

bool RankingHistory::markAllAlertsRead()
{
    if (!isWritable())
        return fail(QStringLiteral("文件是只读的"), QString());
    return exec(QStringLiteral("UPDATE alerts SET is_read = 1 WHERE is_read = 0"));
}

QList<Alert> RankingHistory::alerts(qint64 runId) const
{
    m_readFailed = false;
    QList<Alert> found;
    if (!isOpen() || !m_hasAlerts)
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kAlertColumns + QStringLiteral(" FROM alerts a WHERE a.run_id = ? ORDER BY")
              + kAlertOrder);
    q.addBindValue(runId);
    readRows(q, [&found](const QSqlQuery &row) { found << alertFrom(row); });
    return found;
}

QList<StoredAlert> RankingHistory::latestAlerts(int limit) const
{
    m_readFailed = false;
    QList<StoredAlert> found;
    if (!isOpen() || !m_hasAlerts || limit <= 0)
        return found;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kAlertColumns
              + QStringLiteral(", r.started, r.region, r.display_address FROM alerts a JOIN runs r ON r.id = a.run_id"
                               " ORDER BY r.started DESC, r.id DESC,")
              + kAlertOrder + QStringLiteral(" LIMIT ?"));
    q.addBindValue(limit);
    readRows(q, [&found](const QSqlQuery &row) {
        StoredAlert stored;
        stored.id = row.value(0).toLongLong();
        stored.alert = alertFrom(row);
        stored.read = row.value(9).toBool();
        stored.runStarted = timeOf(row.value(10));
        stored.runRegion = row.value(11).toString();
        stored.runDisplayAddress = row.value(12).toString();
        found << stored;
    });
    return found;
}

int RankingHistory::unreadAlerts() const
{
    m_readFailed = false;
    if (!isOpen() || !m_hasAlerts)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT count(*) FROM alerts WHERE is_read = 0"));
    if (!q.exec() || !q.next()) {
        readFailure(q.lastError().text());
        return 0;
    }
    return q.value(0).toInt();
}
