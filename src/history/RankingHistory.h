#pragma once

#include "Alert.h"
#include "ResultLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Where a batch run was started.
enum class RunOrigin { Window = 0, CommandLine = 1, Schedule = 2 };

// The category of one keyword's result as the history keeps it. A failed check
// is a category of its own: it never counts as "not found".
enum class HistoryCategory { Promoted = 1, Link = 2, Right = 3, None = 4, Failed = 5 };

// "推广", "链接", "右侧", "无", "查询超时"
QString HistoryCategoryLabel(HistoryCategory category);
HistoryCategory HistoryCategoryOf(const QString &line, bool failed);

// One batch run.
class QSqlQuery;

struct HistoryRun {
    enum class State { Running = 0, Done = 1, Stopped = 2 }; // Running also for a run that was cut off

    qint64 id = 0;
    QDateTime started;
    QDateTime ended; // invalid while running, or when the run was cut off
    State state = State::Running;
    RunOrigin origin = RunOrigin::Window;
    QString region;
    QString displayAddress;
    int planned = 0;   // keywords the run set out to check
    QString listKey;   // the same keyword set gives the same key
    // Keywords checked so far, and per category.
    int checked = 0;
    int promoted = 0, link = 0, right = 0, none = 0, failed = 0;

    // "完成", "已停止", "未完成"
    QString stateLabel() const;
    // "窗口", "命令行", "定时"
    QString originLabel() const;
};

// One keyword of one run.
struct HistoryEntry {
    qint64 id = 0;
    qint64 runId = 0;
    int position = 0; // the keyword's place in the run's list
    QString keyword;
    QString line;
    HistoryCategory category = HistoryCategory::None;
    bool failed = false;
    // As the parser found them; all zero for a failed check.
    BlockHit promoted{BlockHit::Promoted, 0, 0};
    BlockHit link{BlockHit::Link, 0, 0};
    BlockHit right{BlockHit::Right, 0, 0};
    QDateTime checkedAt;
    bool hasPage = false;
    // Every ad of its page (none for a failed check). Written by addEntry;
    // read only by the reads that say so.
    QList<AdEntry> ads;
    // Of its run, for the tables and exports that list entries of several runs.
    QDateTime runStarted;
    QString runRegion;
    QString runDisplayAddress;
};

// Where a site stood on one keyword's page in one run: its first entry in
// each block (推广, 链接, 右侧), 0 where it shows none.
struct SitePlacing {
    qint64 runId = 0;
    QDateTime runStarted;
    short position[3] = {0, 0, 0};
};

// An alert as the history keeps it: with its number, its run's start and
// whether the user has read it.
struct StoredAlert {
    qint64 id = 0;
    Alert alert;
    bool read = false;
    QDateTime runStarted;
    QString runRegion;
    QString runDisplayAddress;
};

// The ranking history: every batch run and its keywords in an SQLite file
// beside the settings file, written one keyword at a time so that a run that
// is cut off keeps what it checked. Optionally the results page of each
// keyword, compressed, for the latest runs only.
//
// The file carries its layout's version; one written by a newer program is
// refused and left as it is, one of an older layout is brought up to date
// when it is first opened for writing. A file (or folder) the user made
// read-only is read, never written, and reading it leaves nothing beside it.
// Every call answers false or empty on failure, with error() saying why in
// words for the user; readFailed() tells a failed read from an empty answer.
class RankingHistory
{
public:
    // 2: run numbers are never given twice. 3: every ad of each entry's page.
    // 4: the alerts of each run. 5: runs shared by several processes, by name.
    static constexpr int kSchemaVersion = 5;
    // Runs whose pages are kept when the settings say nothing else.
    static constexpr int kDefaultKeepPagesRuns = 20;

    enum class Mode {
        Write, // made when missing; opened for reading only when the file is read-only
        Read,  // never made, never written
    };

    RankingHistory();
    ~RankingHistory();
    RankingHistory(const RankingHistory &) = delete;
    RankingHistory &operator=(const RankingHistory &) = delete;

    // False with error() when the file cannot be used; in Read mode a missing
    // file is no error (an empty history: false, error() empty).
    //
    // `path` may instead be the address of a PostgreSQL database,
    // "postgresql://USER@HOST[:PORT]/DBNAME" (libpq's settings as its query),
    // which many processes on many machines write at once. Its password
    // comes from PGPASSWORD or ~/.pgpass, never from the address: an address
    // with one is refused. The same tables and layout version as the file;
    // every wait on the server is bounded. A database without tables is an
    // empty history in Read mode.
    bool open(const QString &path, Mode mode);
    static bool isServerAddress(const QString &location);
    // Why a database address is refused before any connection (a password in it); empty when it is not.
    static QString addressProblem(const QString &location);
    bool isServer() const { return m_server; }
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    bool isWritable() const { return isOpen() && m_writable; }
    QString path() const { return m_path; }
    // Why the last call failed, or why the file is not written (read-only).
    QString error() const { return m_error; }

    // --- Writing --------------------------------------------------------------

    // A new run; its id, or 0. Pages of runs older than the newest
    // `keepPagesRuns` (this one included) are dropped first.
    qint64 beginRun(const HistoryRun &run, const QStringList &keywords, int keepPagesRuns);
    // One keyword, in one write with its ads (none for a failed check) and its
    // page when `pageHtml` is not empty.
    bool addEntry(const HistoryEntry &entry, const QString &pageHtml = QString());
    bool endRun(qint64 runId, HistoryRun::State state);
    // A paused run goes on.
    bool resumeRun(qint64 runId);
    // A paused run goes on over `keywords`, a list edited while it was paused,
    // of which the first `kept` keep the results they have. A run holds the
    // keywords of one list only: when every keyword it checked is among those
    // kept, it goes on itself in the list's new order; otherwise the kept
    // results move to a new run that goes on, and the old run keeps the rest,
    // stopped. The run that goes on, or 0.
    qint64 continueRun(qint64 runId, const QStringList &keywords, int kept, int keepPagesRuns);
    // Deletes the run with its entries, pages, ads and alerts.
    bool deleteRun(qint64 runId);
    // The run's alerts (its runId and position as in each alert), in place of
    // any it had, in one write. An alert that was there already, unchanged,
    // stays read if it was.
    bool storeAlerts(qint64 runId, const QList<Alert> &alerts);
    // Marks the given alerts read.
    bool markAlertsRead(const QList<qint64> &alertIds);
    // Marks every alert read.
    bool markAllAlertsRead();

    // A run that several processes share, each checking a part of one keyword
    // list: the run named `tag`, made by whichever comes first (safe when
    // several come at the same instant) with the whole list `keywords`.
    // Joining a run of the tag that was made for another list, display
    // address or region is refused (mismatch, error() says which run).
    struct Joined {
        qint64 id = 0; // 0: not joined, error() says why
        bool made = false;
        bool mismatch = false;
    };
    Joined joinRun(const QString &tag, const HistoryRun &run, const QStringList &keywords, int keepPagesRuns);
    // A shared run ends as done once its whole list has results; else it stays unfinished.
    bool endJoinedRun(qint64 runId);

    // --- Reading --------------------------------------------------------------

    // Newest first.
    QList<HistoryRun> runs() const;
    std::optional<HistoryRun> run(qint64 runId) const;
    // In the run's list order.
    QList<HistoryEntry> entries(qint64 runId) const;
    // The keyword in every run that checked it, oldest run first.
    QList<HistoryEntry> keywordHistory(const QString &keyword) const;
    // The same, of the runs for one display address in one region.
    QList<HistoryEntry> keywordHistory(const QString &keyword, const QString &displayAddress,
                                       const QString &region) const;
    // Every entry of every run, oldest run first, each run in list order;
    // false when the file could not be read to the end.
    bool forEachEntry(const std::function<void(const HistoryEntry &)> &visit) const;
    // The ads of one entry, in block then page order. Entries written before
    // the history kept ads, and every entry of a file of that layout read as
    // it is (read-only), have none.
    QList<AdEntry> ads(qint64 entryId) const;
    // The run's entries in list order, each with its ads (one read for all).
    QList<HistoryEntry> entriesWithAds(qint64 runId) const;
    // Where `site` (AdSiteOf) stood on the keyword's page in each run of one display
    // address and region that checked it, oldest first; a failed check is left out.
    // A run that checked the keyword twice counts its first check; an entry
    // written before ads were kept is left out unless its page showed no ads.
    QList<SitePlacing> sitePlacings(const QString &keyword, const QString &displayAddress, const QString &region,
                                    const QString &site) const;
    // The stored page of an entry; nullopt when none was kept.
    std::optional<QString> page(qint64 entryId) const;
    // The runs that checked the same keywords for the same display address in
    // the same region as `runId`, oldest first (it among them).
    QList<HistoryRun> sameListRuns(qint64 runId) const;

    // A shared run's whole keyword list in its order, and its name; empty for another run.
    QStringList runKeywords(qint64 runId) const;
    QString runTag(qint64 runId) const;
    // The places in its list of the keywords a run holds results for.
    QSet<int> checkedPositions(qint64 runId) const;
    // For each keyword of the run, its latest row in an earlier run of the same
    // display address and region (a failed check too), with its ads; a keyword
    // first checked in this run has none. A keyword the earlier run checked
    // twice: its first check.
    QHash<QString, HistoryEntry> previousEntries(qint64 runId) const;
    // The run's alerts: keywords in the run's order, each keyword's in the
    // order of Alert::Rule, sites in page order. None for a file of a layout
    // without alerts read as it is.
    QList<Alert> alerts(qint64 runId) const;
    // The newest `limit` alerts of every run, newest run first, each run's in
    // the order above.
    QList<StoredAlert> latestAlerts(int limit) const;
    // Alerts not yet read.
    int unreadAlerts() const;

    // The key of a keyword set: the same keywords, in any order, give the same key.
    static QString listKeyOf(const QStringList &keywords);

    // The last read failed (error() says why): what it answered is not the whole answer.
    bool readFailed() const { return m_readFailed; }

private:
    bool fail(const QString &what, const QString &detail) const;
    // A read that failed: the reason, and readFailed() until the next read.
    void readFailure(const QString &detail) const;
    // Runs the prepared `q` and hands each row to `row`; false, as a read
    // failure, when the query fails or stops short of its last row.
    bool readRows(QSqlQuery &q, const std::function<void(const QSqlQuery &)> &row) const;
    // Adds a running run; its number, or 0 with the reason.
    qint64 insertRun(const QDateTime &started, RunOrigin origin, const QString &region,
                     const QString &displayAddress, int planned, const QString &listKey);
    // Ends an open that went wrong, keeping the reason it failed with.
    bool closeFailed();
    bool openServer(const QString &address, Mode mode);
    std::optional<int> serverSchemaVersion() const;
    // The number the last insert of the query gave.
    qint64 insertedId(QSqlQuery &q) const;
    // One keyword's write in one transaction; its error when it failed.
    bool writeEntry(const HistoryEntry &entry, const QByteArray &page, QSqlError *error);
    bool writeEntryOnServer(const HistoryEntry &entry, const QByteArray &page, QSqlError *error);
    // The entries matching the bound values: `whereAndOrder` is a WHERE clause
    // with a "?" for each and its ORDER BY.
    QList<HistoryEntry> selectEntries(const QString &whereAndOrder, const QVariantList &values) const;
    // The file's layout version (0: a new file); nullopt, with the reason, for a file that is not ours.
    std::optional<int> schemaVersion() const;
    bool createSchema();
    bool upgradeSchema(int from);
    bool exec(const QString &statement) const;
    // Gives the pages freed by a delete back to the system.
    void releaseFreePages();
    // Pages of runs older than the newest `keepPagesRuns`.
    void dropOldPages(int keepPagesRuns);

    struct Statements;
    std::unique_ptr<Statements> m_statements;
    QString m_connection;
    QString m_path;
    bool m_writable = false;
    bool m_hasAds = false; // the file has the ads table
    bool m_server = false; // a database server, not a file
    QSqlError m_lastError; // of the last insertRun that failed
    bool m_hasAlerts = false; // the file has the alerts table
    mutable QString m_error;
    mutable bool m_readFailed = false;
};
