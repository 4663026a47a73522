// The ranking history file, its recorder, its CSV and the data its charts draw.
#include "history/AlertRules.h"
#include "history/HistoryExport.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryTrend.h"
#include "history/RankingHistory.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A reading with counts and places but an empty ad list, so the entries recorded from it store no
// ads. Tests that need ads use readingWithAds, which works the hits out from the ads instead.
ResultPageReading reading(BlockHit promoted, BlockHit link, BlockHit right)
{
    ResultPageReading r;
    r.promoted = promoted;
    r.link = link;
    r.right = right;
    return r;
}

// Block, count, position, in that order. Position 0 says the checked address was not in the block,
// so promoted(4, 0) is a block of four ads without it, while promoted(0, 0) is an empty block.
BlockHit promoted(short count, short position) { return {BlockHit::Promoted, count, position}; }
BlockHit link(short count, short position) { return {BlockHit::Link, count, position}; }
BlockHit right(short count, short position) { return {BlockHit::Right, count, position}; }

// Statements on a history past the history itself, as another program would
// run them; the file's or the database's own connection.
class PastTheHistory
{
public:
    // The connection is built from the address the history itself takes. A constructor can't hold
    // an ASSERT that stops the test, so a failed open is kept in m_open and the caller asks open()
    // before it relies on a result.
    explicit PastTheHistory(const QString &location)
    {
        if (RankingHistory::isServerAddress(location)) {
            const QUrl url(location);
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            m_db.setHostName(url.host());
            m_db.setPort(url.port());
            m_db.setUserName(url.userName());
            // The path of the URL starts with a slash, which is not part of the database's name:
            // "/name" becomes "name".
            m_db.setDatabaseName(url.path().mid(1));
        } else {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            m_db.setDatabaseName(location);
        }
        m_open = m_db.open();
    }
    ~PastTheHistory()
    {
        // Qt wants no QSqlDatabase left for a connection when it is removed, so the member is
        // emptied first. Queries on db() must be gone by then too; callers declare theirs after
        // this object, and so they are destroyed before it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    QSqlDatabase &db() { return m_db; }

private:
    // The name is fixed, and Qt replaces a connection when another is added under the same name.
    // Two of these objects must therefore not be alive at once.
    const QString m_name = QStringLiteral("past-the-history");
    QSqlDatabase m_db;
    bool m_open = false;
};

class RankingHistoryTest : public ::testing::Test {
protected:
    // The history: a file in the test's folder, or a database of the test's own.
    QString path() const { return m_server.isEmpty() ? m_dir.filePath(QStringLiteral("Config.history.db")) : m_server; }
    bool onServer() const { return !m_server.isEmpty(); }
    // The history made anew, nothing in it.
    void freshHistory()
    {
        // For a file, removing it is enough, as the next writer makes it again. For a server a new
        // database is asked for, which changes m_server; path() must be asked again afterwards,
        // and an address taken before is out of date.
        if (!onServer()) {
            QFile::remove(path());
            return;
        }
        QString why;
        // The pointer is used unchecked: m_server is not empty at this point, and the fixtures
        // that fill it have asserted in SetUp that the shared server is there.
        m_server = TestSupport::PgServer::shared(&why)->freshDatabase(&why);
        ASSERT_FALSE(m_server.isEmpty()) << why.toStdString();
    }

    // A recorder whose log lines are kept.
    std::unique_ptr<HistoryRecorder> recorder()
    {
        // The callback holds `this`, so a recorder must not outlive the fixture. Tests read m_log
        // as the recorder's verdict: begin() and record() are called without looking at a result,
        // and an empty log is what shows that nothing went wrong.
        return std::make_unique<HistoryRecorder>([this](const QString &message) { m_log << message; });
    }

    HistoryRecorder::Options options(bool keepPages = false, int keepPagesRuns = 20) const
    {
        // The alert rules are not named here, so they keep their default values. A test that wants
        // others changes the returned options before begin().
        return {path(), keepPages, keepPagesRuns};
    }

    // One command-line run of `keywords`, each found in the promoted block at place `place`.
    void recordRun(const QStringList &keywords, short place, bool keepPages = false, int keepPagesRuns = 20)
    {
        // Each call has a recorder of its own, destroyed at the end of the call. After it a test
        // can change the file from outside or compare its bytes without a recorder still holding
        // it open.
        auto r = recorder();
        r->begin(options(keepPages, keepPagesRuns), RunOrigin::CommandLine, QStringLiteral("当前"),
                 QStringLiteral("www.a.com"), keywords);
        for (int i = 0; i < keywords.size(); ++i)
            r->record(i, keywords[i], QStringLiteral("推广:第%1名,共4条 链接0条 右侧6条").arg(place), false,
                      reading(promoted(4, place), link(0, 0), right(6, 0)),
                      QStringLiteral("<p>page of %1</p>").arg(keywords[i]));
        r->end(true);
    }

    static void setVersion(const QString &file, int version)
    {
        // user_version is the integer SQLite keeps in the file's header for the application's use;
        // the history reads its layout number from there. On a server the number is in the table
        // history_layout instead.
        poke(file, {QStringLiteral("PRAGMA user_version=%1").arg(version)});
    }

    // Statements run on the file past the history, as another program (or damage) would.
    static void poke(const QString &file, const QStringList &statements)
    {
        {
            // The inner block ends the life of the handle and the query before the connection is
            // removed, as Qt requires. A failed ASSERT leaves this function but not the calling
            // test, which is marked as failed and goes on.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("poke"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("poke"));
    }

    // SQLite's files beside the history: none when nothing has it open.
    static QStringList companions(const QString &file)
    {
        // The pattern is the file's name followed by a dash, which takes in
        // "Config.history.db-wal" and "Config.history.db-shm" but not the history itself.
        const QFileInfo info(file);
        return info.dir().entryList({info.fileName() + QStringLiteral("-*")}, QDir::Files);
    }

    QTemporaryDir m_dir;
    QString m_server; // the database's address; empty: the file
    QStringList m_log;
};

// The tests with TEST_P run once for each value. Those with TEST_F on RankingHistoryTest leave
// m_server empty and deal with the file alone: its permissions, its companions, its older layouts.
enum class Backend { File, Server };

// The tests of what the history does, whichever database keeps it.
class EveryHistoryTest : public RankingHistoryTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        // For Backend::File nothing is set and path() falls back to the file in m_dir. For the
        // server each test gets a database of its own, so run numbers start afresh and tests may
        // expect run 1.
        if (GetParam() == Backend::Server) {
            QString why;
            ASSERT_NE(TestSupport::PgServer::shared(&why), nullptr) << why.toStdString();
            m_server = TestSupport::PgServer::shared(&why)->freshDatabase(&why);
            ASSERT_FALSE(m_server.isEmpty()) << why.toStdString();
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, EveryHistoryTest, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend> &info) {
                             return info.param == Backend::File ? "SQLite" : "PostgreSQL";
                         });

TEST_P(EveryHistoryTest, KeepsTheThreeBlocksAndFailuresApart)
{
    // Four keywords with four different outcomes: promoted, failed, not found, right. That way a
    // count that lands in the wrong column of the run shows up below.
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("北京"), QStringLiteral("www.a.com"),
             {QStringLiteral("鲜花"), QStringLiteral("机票"), QStringLiteral("英语培训"), QStringLiteral("网站")});
    // The line names the promoted block only; the link and right-hand finds are kept as well.
    r->record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第2名,共4条 链接3条 右侧6条"), false,
              reading(promoted(4, 2), link(3, 1), right(6, 5)), QString());
    r->record(1, QStringLiteral("机票"), QStringLiteral("查询超时"), true, ResultPageReading(), QString());
    r->record(2, QStringLiteral("英语培训"), QStringLiteral("无 推广0条 链接0条 右侧7条"), false,
              reading(promoted(0, 0), link(0, 0), right(7, 0)), QString());
    r->record(3, QStringLiteral("网站"), QStringLiteral("右侧:第3名,共8条 推广1条 链接5条"), false,
              reading(promoted(1, 0), link(5, 0), right(8, 3)), QString());
    r->end(true);
    // Checked before anything is read: if the recorder had given up, the reason would be in the
    // log, and it is more telling than a missing run further down.
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read)) << history.error().toStdString();
    const QList<HistoryRun> runs = history.runs();
    ASSERT_EQ(runs.size(), 1);
    const HistoryRun &run = runs.front();
    EXPECT_EQ(run.origin, RunOrigin::Window);
    EXPECT_EQ(run.state, HistoryRun::State::Done);
    EXPECT_EQ(run.region, QStringLiteral("北京"));
    EXPECT_TRUE(run.ended.isValid());
    // The four outcomes add up: 1 promoted + 1 right + 1 none + 1 failed = 4 checked. So a failed
    // check does count as checked, and 鲜花 counts once, as promoted, although it was found in all
    // three blocks.
    EXPECT_EQ(run.checked, 4);
    EXPECT_EQ(run.promoted, 1);
    EXPECT_EQ(run.right, 1);
    // A failed check is failed, never "not found".
    EXPECT_EQ(run.none, 1);
    EXPECT_EQ(run.failed, 1);

    const QList<HistoryEntry> entries = history.entries(run.id);
    ASSERT_EQ(entries.size(), 4);
    // The category says where the line places the keyword, while the hits keep each block's own
    // find. 鲜花 is Promoted at 2 and still has link place 1 of 3 and right place 5 of 6.
    EXPECT_EQ(entries[0].category, HistoryCategory::Promoted);
    EXPECT_EQ(entries[0].promoted.position, 2);
    EXPECT_EQ(entries[0].link.count, 3);
    EXPECT_EQ(entries[0].link.position, 1);
    EXPECT_EQ(entries[0].right.count, 6);
    EXPECT_EQ(entries[0].right.position, 5);
    EXPECT_TRUE(entries[1].failed);
    EXPECT_EQ(entries[1].category, HistoryCategory::Failed);
    EXPECT_EQ(entries[1].line, QStringLiteral("查询超时"));
    EXPECT_EQ(entries[2].category, HistoryCategory::None);
    EXPECT_EQ(entries[3].category, HistoryCategory::Right);
    EXPECT_EQ(entries[3].keyword, QStringLiteral("网站"));
}

TEST_P(EveryHistoryTest, AKeywordAcrossThreeRunsInOrder)
{
    // The places 3, 1, 2 are neither rising nor falling, so an answer sorted by place instead of
    // by run, or sorted backwards, would fail below.
    for (short place : {3, 1, 2})
        recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, place);
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // A keyword's history comes oldest run first, while runs() gives the newest first. Code that
    // pairs the two has to turn one of them round, as the comparison of the front run with
    // flowers[2] shows.
    const QList<HistoryEntry> flowers = history.keywordHistory(QStringLiteral("鲜花"));
    ASSERT_EQ(flowers.size(), 3);
    EXPECT_EQ(flowers[0].promoted.position, 3);
    EXPECT_EQ(flowers[1].promoted.position, 1);
    EXPECT_EQ(flowers[2].promoted.position, 2);
    EXPECT_LT(flowers[0].runId, flowers[1].runId);
    EXPECT_LT(flowers[1].runId, flowers[2].runId);
    EXPECT_TRUE(history.keywordHistory(QStringLiteral("无此词")).isEmpty());
    // Newest run first in the run list; the three are runs of one list.
    const QList<HistoryRun> runs = history.runs();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs.front().id, flowers[2].runId);
    // The run asked about is itself among the runs of the same list, hence 3 and not 2.
    EXPECT_EQ(history.sameListRuns(runs.front().id).size(), 3);
}

TEST_P(EveryHistoryTest, ARunCutOffKeepsWhatItChecked)
{
    // Written one keyword at a time: another reader sees them while the run is still open.
    auto r = recorder();
    // Three keywords are planned and two recorded, so the run can't be finished by what it holds.
    // Its state has to come from how the recorder ends.
    r->begin(options(), RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    r->record(0, QStringLiteral("a"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(), QString());
    r->record(1, QStringLiteral("b"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(), QString());
    RankingHistory reader;
    ASSERT_TRUE(reader.open(path(), RankingHistory::Mode::Read));
    const QList<HistoryRun> runs = reader.runs();
    ASSERT_EQ(runs.size(), 1);
    // While the recorder lives the state is Running, and the label shown for it is 未完成.
    EXPECT_EQ(runs.front().state, HistoryRun::State::Running);
    EXPECT_EQ(runs.front().stateLabel(), QStringLiteral("未完成"));
    EXPECT_EQ(reader.entries(runs.front().id).size(), 2);
    // A recorder that goes away without an end leaves the run stopped.
    r.reset();
    // The run is asked for again because `runs` is a copy from before. The reader was opened while
    // the recorder was writing and sees the change without being opened anew.
    EXPECT_EQ(reader.run(runs.front().id)->state, HistoryRun::State::Stopped);
}

TEST_P(EveryHistoryTest, PausedAndResumedIsOneRun)
{
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"),
             {QStringLiteral("a"), QStringLiteral("b")});
    r->record(0, QStringLiteral("a"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(), QString());
    // end(false) is a pause and end(true) the real end. resume() takes the list as it now is and
    // the number of its first keywords that keep their results; here that is 1, so recording goes
    // on at index 1 in the same run.
    r->end(false);
    r->resume({QStringLiteral("a"), QStringLiteral("b")}, 1);
    r->record(1, QStringLiteral("b"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(), QString());
    r->end(true);
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    ASSERT_EQ(history.runs().size(), 1);
    EXPECT_EQ(history.runs().front().state, HistoryRun::State::Done);
    EXPECT_EQ(history.runs().front().checked, 2);
}

TEST_P(EveryHistoryTest, PagesOnlyWithTheOptionAndOnlyForTheLatestRuns)
{
    // This run comes before the 21 with pages and is made without the option. It must not gain a
    // page, nor be lost when older pages are cleared away.
    recordRun({QStringLiteral("不存页面")}, 1, false);
    for (int i = 0; i < 21; ++i)
        recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1, true, 20);

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<HistoryEntry> flowers = history.keywordHistory(QStringLiteral("鲜花"));
    // The limit counts runs and not pages: each of the 21 runs holds two pages, and with a limit
    // of 20 the oldest one alone loses its pages. Index 0 is that run, since the history of a
    // keyword starts with the oldest.
    ASSERT_EQ(flowers.size(), 21);
    // The first of the 21 runs is older than the last 20: its pages are gone, the rest kept.
    EXPECT_FALSE(flowers.front().hasPage);
    // A page that was cleared is no value at all, which a caller can tell from a page with empty
    // text.
    EXPECT_FALSE(history.page(flowers.front().id).has_value());
    for (int i = 1; i < flowers.size(); ++i)
        EXPECT_TRUE(flowers[i].hasPage) << i;
    EXPECT_EQ(history.page(flowers.back().id), QStringLiteral("<p>page of 鲜花</p>"));
    // Without the option no page is stored.
    const QList<HistoryEntry> without = history.keywordHistory(QStringLiteral("不存页面"));
    ASSERT_EQ(without.size(), 1);
    EXPECT_FALSE(without.front().hasPage);
    // The run list still has every run.
    EXPECT_EQ(history.runs().size(), 22);
}

TEST_P(EveryHistoryTest, DeletingARunTakesItsKeywordsAndPages)
{
    recordRun({QStringLiteral("鲜花")}, 1, true);
    recordRun({QStringLiteral("鲜花")}, 2, true);
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
    const qint64 newest = history.runs().front().id;
    // The entry's number has to be fetched before the run is deleted; afterwards there is no entry
    // left to ask, and the test could not tell whether the page went as well.
    const qint64 entry = history.entries(newest).front().id;
    ASSERT_TRUE(history.deleteRun(newest));
    EXPECT_EQ(history.runs().size(), 1);
    EXPECT_TRUE(history.entries(newest).isEmpty());
    EXPECT_FALSE(history.page(entry).has_value());
    EXPECT_EQ(history.keywordHistory(QStringLiteral("鲜花")).size(), 1);
}

TEST_F(RankingHistoryTest, ANewerFileIsRefusedAndLeftAsItIs)
{
    recordRun({QStringLiteral("鲜花")}, 1);
    setVersion(path(), RankingHistory::kSchemaVersion + 1);
    // Taken after the version was raised, so the comparison at the end covers what the history
    // does to the file and not the test's own change.
    const QByteArray before = TestSupport::readFile(path());

    RankingHistory history;
    EXPECT_FALSE(history.open(path(), RankingHistory::Mode::Write));
    EXPECT_TRUE(history.error().contains(QStringLiteral("较新版本"))) << history.error().toStdString();
    EXPECT_FALSE(history.open(path(), RankingHistory::Mode::Read));

    // A run goes on without it and says so once.
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1);
    // Two keywords were recorded, so a message for each of them would make two lines.
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().startsWith(HistoryRecorder::notKeptMessage(QString())));
    EXPECT_TRUE(m_log.front().contains(QStringLiteral("较新版本")));
    EXPECT_EQ(TestSupport::readFile(path()), before);

    // An empty query asks for the whole history. A file that is there but can't be used is
    // Unreadable, which keeps it apart from a history without runs, whose answer is Found with
    // empty output.
    const HistoryAnswer answer = AnswerHistoryQuery(path(), {});
    EXPECT_EQ(answer.status, HistoryAnswer::Status::Unreadable);
}

TEST_F(RankingHistoryTest, SomethingElseThanAHistoryIsRefusedAndLeftAsItIs)
{
    // SQLite opens a file of any content and complains at the first statement that reads it. The
    // history has to notice that before it writes, or the text file's bytes would change.
    TestSupport::writeFile(path(), "keyword,line\nflowers,none\n");
    const QByteArray before = TestSupport::readFile(path());
    recordRun({QStringLiteral("鲜花")}, 1);
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().contains(QStringLiteral("不是排名历史"))) << m_log.front().toStdString();
    EXPECT_EQ(TestSupport::readFile(path()), before);
}

TEST_F(RankingHistoryTest, AReadOnlyFileIsReadButNeverWritten)
{
    recordRun({QStringLiteral("鲜花")}, 1);
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = TestSupport::readFile(path());

    // The run's history stays readable (even for root, who could write it).
    RankingHistory history;
    // Opening to write still succeeds on a read-only file, so that the window can show what is
    // there. Callers must ask isWritable() before they offer a change; deleteRun() answers false
    // without it.
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
    EXPECT_FALSE(history.isWritable());
    EXPECT_EQ(history.runs().size(), 1);
    EXPECT_FALSE(history.deleteRun(history.runs().front().id));

    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1);
    // The whole log is compared: one line for the run, although two keywords were recorded.
    EXPECT_EQ(m_log, QStringList{HistoryRecorder::notKeptMessage(QStringLiteral("文件是只读的"))});
    EXPECT_EQ(TestSupport::readFile(path()), before);
    // Write permission is given back before m_dir is removed, because Windows does not delete a
    // read-only file.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(RankingHistoryTest, AFolderThatIsNotThereLosesTheHistoryNotTheRun)
{
    auto r = recorder();
    // SQLite makes a missing file but not a missing folder, so begin() fails here. The calls of
    // record() and end() after it must do no harm, since a run makes them whether or not its
    // history is kept.
    r->begin({m_dir.filePath(QStringLiteral("gone/Config.history.db")), false, 20}, RunOrigin::Window,
             QStringLiteral("当前"), QStringLiteral("www.a.com"), {QStringLiteral("a")});
    r->record(0, QStringLiteral("a"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(), QString());
    EXPECT_FALSE(r->isRecording());
    r->end(true);
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().contains(QStringLiteral("无法打开文件"))) << m_log.front().toStdString();
}

TEST(HistoryCsv, QuotesWhatASpreadsheetWouldSplitAndKeepsChinese)
{
    // `outside` marks text that does not come from the program, such as a keyword or a result
    // line. Such text gets an apostrophe in front when a spreadsheet would take it for a formula;
    // "=ours" with false shows that the program's own text is left as it is.
    const struct {
        const char *text;
        bool outside;
        const char *field;
    } cases[] = {
        {"鲜花", true, "鲜花"},
        {"a,b", true, "\"a,b\""},
        {"say \"hi\"", true, "\"say \"\"hi\"\"\""},
        {"two\nlines", true, "\"two\nlines\""},
        {"=1+2", true, "'=1+2"},
        {"-5 折", true, "'-5 折"},
        {"@home", true, "'@home"},
        // Spreadsheets take a leading TAB or CR for a formula's start as well.
        {"\t=1+2", true, "'\t=1+2"},
        {"\r=1+2", true, "\"'\r=1+2\""},
        {"=ours", false, "=ours"},
        {"", true, ""},
    };
    // The apostrophe goes on before the quoting. "\r=1+2" gets it and is then put in quotes
    // because of the CR, with the apostrophe inside; a TAB does not call for quotes, so "\t=1+2"
    // gets the apostrophe alone.
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.text), c.outside), QString::fromUtf8(c.field)) << c.text;

    HistoryEntry found;
    found.runId = 7;
    found.runStarted = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0));
    found.runRegion = QStringLiteral("当前");
    found.runDisplayAddress = QStringLiteral("www.a.com");
    found.position = 0;
    found.keyword = QStringLiteral("鲜花,速递");
    found.line = QStringLiteral("推广:第2名,共4条 链接0条 右侧6条");
    found.category = HistoryCategory::Promoted;
    found.promoted = promoted(4, 2);
    found.right = right(6, 0);
    found.checkedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5));
    // The copy still carries the places of the found entry, promoted(4, 2) among them. The CSV
    // must leave them out because the check failed and not because there is nothing to print.
    HistoryEntry failed = found;
    failed.position = 1;
    failed.keyword = QStringLiteral("机票");
    failed.line = QStringLiteral("查询超时");
    failed.failed = true;
    failed.category = HistoryCategory::Failed;

    HistoryCsv csv;
    csv.add(found);
    csv.add(failed);
    const QByteArray bytes = csv.bytes();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Three bytes of byte order mark come before the header, and mid(3) takes them off. Every row
    // ends with CR LF, the last one too, which leaves an empty string behind the last split.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // header, two rows, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], HistoryCsv::header());
    // The position is stored from 0 and printed from 1. After the category each block gives its
    // place and then its count: 2,4 for promoted, 0,0 for link, 0,6 for right. The result line is
    // quoted because it holds a comma.
    EXPECT_EQ(lines[1], QStringLiteral("7,2024-05-01 09:30:00,当前,www.a.com,1,\"鲜花,速递\","
                                       "\"推广:第2名,共4条 链接0条 右侧6条\",推广,2,4,0,0,0,6,2024-05-01 09:30:05"));
    // A failed check has no places at all, not zeros.
    EXPECT_EQ(lines[2], QStringLiteral("7,2024-05-01 09:30:00,当前,www.a.com,2,机票,查询超时,查询超时,,,,,,,"
                                       "2024-05-01 09:30:05"));
    // Nothing follows the last CR LF.
    EXPECT_EQ(lines[3], QString());
}

TEST(HistoryTrend, AGapWhereTheKeywordWasNotShownAndAFailureMarked)
{
    // Each entry is one run, a day after the one before. Only what the trend reads is filled in.
    auto entry = [](int day, BlockHit p, BlockHit l, BlockHit r, bool failed = false) {
        HistoryEntry e;
        e.runStarted = QDateTime(QDate(2024, 5, day), QTime(10, 0));
        e.promoted = p;
        e.link = l;
        e.right = r;
        e.failed = failed;
        return e;
    };
    const QList<HistoryEntry> history{
        entry(1, promoted(4, 2), link(0, 0), right(6, 4)),
        entry(2, promoted(4, 3), link(0, 0), right(6, 0)),
        entry(3, promoted(4, 0), link(2, 1), right(6, 0)),  // not among the promoted ads
        entry(4, BlockHit{}, BlockHit{}, BlockHit{}, true), // failed
        entry(5, promoted(5, 1), link(0, 0), right(6, 5)),
    };
    // The x of a point is the entry's index in the list and not its date, so runs stand at equal
    // distances however far apart they were. The y is the place in the block.
    const KeywordTrend trend = BuildKeywordTrend(history);
    using Line = QList<QPointF>;
    // The promoted places are 2, 3, none, failed, 1. Both the missing place and the failure end a
    // line, which leaves one line of two points and another with the single point at x = 4.
    EXPECT_EQ(trend.promoted, (QList<Line>{Line{{0, 2}, {1, 3}}, Line{{4, 1}}}));
    EXPECT_EQ(trend.link, (QList<Line>{Line{{2, 1}}}));
    EXPECT_EQ(trend.right, (QList<Line>{Line{{0, 4}}, Line{{4, 5}}}));
    // The failed entry is marked at its index 3 and gives no point to any block.
    EXPECT_EQ(trend.failures, QList<double>{3});
    // The largest place drawn, which is the last run's 5 on the right. The count of 6 in that
    // block plays no part.
    EXPECT_EQ(trend.maxPosition, 5);
    EXPECT_EQ(trend.labels, (QStringList{QStringLiteral("05-01 10:00"), QStringLiteral("05-02 10:00"),
                                         QStringLiteral("05-03 10:00"), QStringLiteral("05-04 10:00"),
                                         QStringLiteral("05-05 10:00")}));
}

TEST(HistoryTrend, LabelsAsShortAsTheSpreadAllowsAndNeverTwoAlike)
{
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 0, 0));
    // Within one day the time is enough, and with seconds, since the first two differ by seconds
    // alone. The third run has the same second as the second run and gets a number to tell them
    // apart.
    EXPECT_EQ(RunTimeLabels({t, t.addSecs(5), t.addSecs(5)}),
              (QStringList{QStringLiteral("10:00:00"), QStringLiteral("10:00:05"), QStringLiteral("10:00:05 (2)")}));
    // 400 days lead from 1 May 2024 to 5 June 2025: 365 to the next 1 May and 35 more. The runs
    // lie in different years, so the year is in the label.
    EXPECT_EQ(RunTimeLabels({t, t.addDays(400)}),
              (QStringList{QStringLiteral("2024-05-01 10:00"), QStringLiteral("2025-06-05 10:00")}));
}

TEST_P(EveryHistoryTest, TheHistoryCommandsAnswers)
{
    // No file yet: an empty history, and no file made by looking.
    EXPECT_EQ(AnswerHistoryQuery(path(), {}).status, HistoryAnswer::Status::Found);
    EXPECT_TRUE(AnswerHistoryQuery(path(), {}).output.isEmpty());
    if (!onServer())
        EXPECT_FALSE(QFile::exists(path()));

    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 2);
    // The fields of a query are keyword, run and whether CSV is wanted; an empty keyword and run 0
    // leave that condition out. With a run alone the answer is one line for each keyword, a TAB
    // and the result line.
    const HistoryAnswer run = AnswerHistoryQuery(path(), {QString(), 1, false});
    EXPECT_EQ(QString::fromUtf8(run.output), QStringLiteral("鲜花\t推广:第2名,共4条 链接0条 右侧6条\n"
                                                            "机票\t推广:第2名,共4条 链接0条 右侧6条\n"));
    const HistoryAnswer keyword = AnswerHistoryQuery(path(), {QStringLiteral("机票"), 0, false});
    // Asked for a keyword, each line begins with the run's number and ends with region, address
    // and result line. What stands between is not compared here.
    EXPECT_TRUE(QString::fromUtf8(keyword.output).startsWith(QStringLiteral("1\t")));
    EXPECT_TRUE(QString::fromUtf8(keyword.output).endsWith(QStringLiteral("\t当前\twww.a.com\t推广:第2名,共4条 链接0条 右侧6条\n")));
    // An unknown run, an unknown keyword, and a known keyword in an unknown run: the two
    // conditions must hold together. The second asks for CSV and still prints nothing, not even a
    // header.
    for (const HistoryQuery &unknown : {HistoryQuery{QString(), 9, false}, HistoryQuery{QStringLiteral("x"), 0, true},
                                        HistoryQuery{QStringLiteral("鲜花"), 9, false}}) {
        const HistoryAnswer answer = AnswerHistoryQuery(path(), unknown);
        EXPECT_EQ(answer.status, HistoryAnswer::Status::NotFound);
        EXPECT_TRUE(answer.output.isEmpty());
    }
    const HistoryAnswer all = AnswerHistoryQuery(path(), {QString(), 0, true});
    // The header and the two keywords of the one run.
    EXPECT_EQ(QString::fromUtf8(all.output).count(QStringLiteral("\r\n")), 3);
}

TEST_F(RankingHistoryTest, ReadOnlyIsReadWithoutLeavingFilesAndTheNextWriterWorks)
{
    // A file or its folder made read-only (taken at its word even by root).
    enum What { File, Folder };
    // Each case works in a folder of its own, so the second starts without the runs of the first,
    // and the read-only folder does not affect the other file.
    for (const What what : {File, Folder}) {
        SCOPED_TRACE(what == File ? "file" : "folder");
        const QString folder = m_dir.filePath(what == File ? QStringLiteral("file") : QStringLiteral("folder"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("Config.history.db"));
        auto r = recorder();
        r->begin({file, false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
                 {QStringLiteral("鲜花")});
        r->record(0, QStringLiteral("鲜花"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(),
                  QString());
        // Destroyed without end(): this closes the history, and the assertion after it makes sure
        // the files beside it are gone before anything is locked. Otherwise a leftover could be
        // mistaken for one made by reading.
        r.reset();
        ASSERT_TRUE(companions(file).isEmpty());
        const QString locked = what == File ? file : folder;
        const QFile::Permissions writable = QFile::permissions(locked);
        // The write bits are taken away and the rest kept; a folder needs its execute bit, or the
        // file inside could not be reached at all.
        QFile::setPermissions(locked, writable & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther
                                                   | QFile::WriteUser));

        // A history opened to write behaves here as one opened to read: it opens, says it is not
        // writable, and answers.
        for (const RankingHistory::Mode mode : {RankingHistory::Mode::Read, RankingHistory::Mode::Write}) {
            RankingHistory history;
            ASSERT_TRUE(history.open(file, mode)) << history.error().toStdString();
            EXPECT_FALSE(history.isWritable());
            EXPECT_EQ(history.runs().size(), 1);
            EXPECT_EQ(history.keywordHistory(QStringLiteral("鲜花")).size(), 1);
            // Looked at while the history is still open. In WAL mode an ordinary reader would have
            // files beside the database at this moment, so it has to be opened in a way that makes
            // none.
            EXPECT_TRUE(companions(file).isEmpty()) << companions(file).join(' ').toStdString();
        }
        EXPECT_EQ(AnswerHistoryQuery(file, {QString(), 1, false}).output, QByteArray("鲜花\t无 推广0条 链接0条 右侧0条\n"));
        EXPECT_TRUE(companions(file).isEmpty()) << companions(file).join(' ').toStdString();

        // Writable again: the next run is kept.
        QFile::setPermissions(locked, writable);
        auto next = recorder();
        // Reading while locked must not have left anything behind that stops a writer. The log is
        // checked once after both cases, so a failure to keep either run shows there.
        next->begin({file, false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
                    {QStringLiteral("机票")});
        next->record(0, QStringLiteral("机票"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false,
                     ResultPageReading(), QString());
        next->end(true);
        RankingHistory history;
        ASSERT_TRUE(history.open(file, RankingHistory::Mode::Read));
        EXPECT_EQ(history.runs().size(), 2);
    }
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
}

TEST_F(RankingHistoryTest, CompanionsLeftReadOnlyDoNotStopTheNextWriter)
{
    // A plain read-only open of a read-only file leaves its companions beside
    // it, read-only as well.
    recordRun({QStringLiteral("鲜花")}, 1);
    const QFile::Permissions writable = QFile::permissions(path());
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path());
        // An open past the history, with Qt's plain read-only option. This is the behaviour the
        // history avoids in its own reading, used here to make the leftovers.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The query is needed and not just the open: SQLite makes the files when the database is
        // first read.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM runs")) && q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    // The -wal and the -shm file. If a SQLite library left none, the rest of the test would prove
    // nothing, so it stops here.
    ASSERT_EQ(companions(path()).size(), 2);
    // The history itself is writable again, but its companions still are not. A writer that looked
    // at the main file alone would take all to be well and fail at its first write.
    QFile::setPermissions(path(), writable);

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write)) << history.error().toStdString();
    ASSERT_TRUE(history.isWritable());
    // Checked while the history is open, when both files exist. Opening to write has given them
    // back their write permission.
    for (const char *suffix : {"-wal", "-shm"})
        EXPECT_TRUE(QFile::permissions(path() + QLatin1String(suffix)) & QFile::WriteOwner) << suffix;
    // A real change, because a successful open does not yet show that the companions can be
    // written.
    EXPECT_TRUE(history.deleteRun(1)) << history.error().toStdString();
    history.close();
    recordRun({QStringLiteral("机票")}, 1);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // Run 1 was deleted and the run recorded after it is the one left.
    EXPECT_EQ(history.runs().size(), 1);
}

TEST_P(EveryHistoryTest, ARunNumberIsNeverGivenTwice)
{
    recordRun({QStringLiteral("鲜花")}, 1);
    // A run still being written when the window deletes it.
    auto writing = recorder();
    writing->begin(options(), RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
                   {QStringLiteral("a"), QStringLiteral("b")});
    writing->record(0, QStringLiteral("a"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(),
                    QString());
    // The number the recorder believes it is writing to; the rest of the test depends on its being
    // 2.
    ASSERT_EQ(writing->runId(), 2);
    {
        // A second connection plays the window, while the recorder keeps its own open and learns
        // nothing of the deletion.
        RankingHistory window;
        ASSERT_TRUE(window.open(path(), RankingHistory::Mode::Write));
        ASSERT_TRUE(window.deleteRun(2));
    }
    // If numbers were reused, this run would become 2, and the late result of the other recorder
    // would be filed under it without any error.
    recordRun({QStringLiteral("机票")}, 1);
    // The deleted run's keyword goes nowhere, least of all into the next run.
    writing->record(1, QStringLiteral("b"), QStringLiteral("无 推广0条 链接0条 右侧0条"), false, ResultPageReading(),
                    QString());
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().contains(QStringLiteral("已被删除"))) << m_log.front().toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<HistoryRun> runs = history.runs();
    ASSERT_EQ(runs.size(), 2);
    // The new run is 3, and the number 2 stays a gap. The run's single entry and its checked count
    // of 1 show that the late result of "b" touched neither its rows nor its counts.
    EXPECT_EQ(runs.front().id, 3);
    EXPECT_FALSE(history.run(2).has_value());
    const QList<HistoryEntry> newest = history.entries(3);
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest.front().keyword, QStringLiteral("机票"));
    EXPECT_EQ(runs.front().checked, 1);
}

TEST_F(RankingHistoryTest, AFileOfTheFirstLayoutIsUpgradedInPlace)
{
    // As the first layout wrote it: runs 1 and 3 (2 deleted), a page kept.
    const QByteArray page = qCompress(QByteArrayLiteral("<p>kept</p>"), 1).toHex();
    // The order counts: SQLite takes auto_vacuum only before the first table is made. The ids are
    // plain INTEGER PRIMARY KEY, which lets SQLite give a deleted highest number again, and
    // user_version=1 tells the history which layout it meets.
    poke(path(), {
        QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"),
        QStringLiteral("CREATE TABLE runs (id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER,"
                       " state INTEGER NOT NULL, origin INTEGER NOT NULL, region TEXT NOT NULL,"
                       " display_address TEXT NOT NULL, planned INTEGER NOT NULL, list_key TEXT NOT NULL,"
                       " checked INTEGER NOT NULL DEFAULT 0, promoted INTEGER NOT NULL DEFAULT 0,"
                       " link INTEGER NOT NULL DEFAULT 0, right_side INTEGER NOT NULL DEFAULT 0,"
                       " none INTEGER NOT NULL DEFAULT 0, failed INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY, run_id INTEGER NOT NULL REFERENCES runs(id),"
                       " position INTEGER NOT NULL, keyword TEXT NOT NULL, line TEXT NOT NULL,"
                       " category INTEGER NOT NULL, failed INTEGER NOT NULL,"
                       " promoted_count INTEGER, promoted_position INTEGER, link_count INTEGER,"
                       " link_position INTEGER, right_count INTEGER, right_position INTEGER,"
                       " checked_at INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX entries_by_run ON entries(run_id, position)"),
        QStringLiteral("CREATE INDEX entries_by_keyword ON entries(keyword, run_id)"),
        QStringLiteral("CREATE TABLE pages (entry_id INTEGER PRIMARY KEY REFERENCES entries(id),"
                       " run_id INTEGER NOT NULL, html BLOB NOT NULL)"),
        QStringLiteral("CREATE INDEX pages_by_run ON pages(run_id)"),
        QStringLiteral("INSERT INTO runs VALUES (1, 1714520000000, 1714520060000, 1, 1, '当前', 'www.a.com', 1, 'k',"
                       " 1, 1, 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO runs VALUES (3, 1714530000000, NULL, 2, 0, '北京', 'www.a.com', 2, 'k2',"
                       " 1, 0, 0, 0, 0, 1)"),
        QStringLiteral("INSERT INTO entries VALUES (1, 1, 0, '鲜花', '推广:第2名,共4条 链接0条 右侧6条', 1, 0,"
                       " 4, 2, 0, 0, 6, 0, 1714520030000)"),
        QStringLiteral("INSERT INTO entries VALUES (2, 3, 0, '机票', '查询超时', 5, 1,"
                       " NULL, NULL, NULL, NULL, NULL, NULL, 1714530030000)"),
        QStringLiteral("INSERT INTO pages VALUES (1, 1, X'%1')").arg(QString::fromLatin1(page)),
        QStringLiteral("PRAGMA user_version=1"),
        QStringLiteral("PRAGMA journal_mode=WAL"),
    });

    // Read as it is by a reader, which never writes.
    const QByteArray before = TestSupport::readFile(path());
    {
        // The reader is closed before the bytes are compared, since closing is also a moment at
        // which something could be written.
        RankingHistory reader;
        ASSERT_TRUE(reader.open(path(), RankingHistory::Mode::Read)) << reader.error().toStdString();
        EXPECT_EQ(reader.runs().size(), 2);
    }
    EXPECT_EQ(TestSupport::readFile(path()), before);

    RankingHistory history;
    // Opening to write is what brings the file to the present layout. The checks that follow go
    // through both runs, with the gap at 2 kept.
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write)) << history.error().toStdString();
    ASSERT_TRUE(history.isWritable());
    const QList<HistoryRun> runs = history.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].id, 3);
    EXPECT_EQ(runs[0].region, QStringLiteral("北京"));
    // Run 3 was written with state 2 and no end time, which is a stopped run; it must not come
    // back as one still running.
    EXPECT_EQ(runs[0].state, HistoryRun::State::Stopped);
    EXPECT_EQ(runs[0].failed, 1);
    EXPECT_EQ(runs[1].id, 1);
    EXPECT_EQ(runs[1].promoted, 1);
    const QList<HistoryEntry> first = history.entries(1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.front().promoted.position, 2);
    // The page is found under its entry's old number and still unpacks, so neither the number nor
    // the blob was changed on the way.
    EXPECT_EQ(history.page(first.front().id), QStringLiteral("<p>kept</p>"));
    EXPECT_EQ(history.entries(3).size(), 1);

    // From now on a number is never given twice.
    ASSERT_TRUE(history.deleteRun(3));
    history.close();
    recordRun({QStringLiteral("鲜花")}, 1);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // With the plain key of the old layout the next number would be 2, one more than the highest
    // left after run 3 was deleted. That it is 4 shows that the upgrade took over the highest
    // number ever given.
    EXPECT_EQ(history.runs().front().id, 4);
    // The handle is declared outside the block and the query inside, so the query is gone when the
    // handle is emptied. Removing the connection comes last.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
    {
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), RankingHistory::kSchemaVersion);
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
}

TEST_F(RankingHistoryTest, DeletingGivesTheRoomBack)
{
    // Pages that hardly compress, so that they make up the file.
    QRandomGenerator random(7);
    // The generator has a fixed seed, so the noise and with it the file's size are the same each
    // time the test is run. begin() names one keyword and twenty are recorded, which is enough for
    // a test that looks at size alone.
    auto recordWithPages = [&] {
        auto r = recorder();
        r->begin(options(true), RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
                 {QStringLiteral("a")});
        for (int i = 0; i < 20; ++i) {
            // One of 26 letters holds about 4.7 bits of the 8 it takes, so 16 KB shrink to
            // somewhat under 10 KB. Twenty such pages are about the 200 KB that the check at the
            // end counts on.
            QByteArray noise(16 * 1024, Qt::Uninitialized);
            for (char &c : noise)
                c = char('a' + random.bounded(26));
            r->record(i, QStringLiteral("k%1").arg(i), QStringLiteral("无 推广0条 链接0条 右侧0条"), false,
                      ResultPageReading(), QString::fromLatin1(noise));
        }
        r->end(true);
    };
    recordWithPages();
    recordWithPages();
    const qint64 before = QFileInfo(path()).size();
    {
        // The inner block closes the history before the file is measured, so that the size is not
        // taken while changes may still sit in the file beside it.
        RankingHistory history;
        ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
        ASSERT_TRUE(history.deleteRun(2));
    }
    // A run's pages are about 200 KB of the file's 400.
    const qint64 after = QFileInfo(path()).size();
    // SQLite keeps freed pages in the file unless told to give them back. The limit of 150 KB is
    // below what one run's pages take, which leaves room for differences in compression.
    EXPECT_LT(after, before - 150 * 1024) << before << " -> " << after;
}

TEST_F(RankingHistoryTest, AReadThatFailsIsNoAnswer)
{
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 2);
    // A damaged file, as far as the queries go: what they read is gone.
    const struct {
        const char *name;
        const char *damage;
        QList<HistoryQuery> queries;
    } cases[] = {
        {"entries", "ALTER TABLE entries RENAME TO lost",
         {{QString(), 1, false}, {QStringLiteral("鲜花"), 0, false}, {QString(), 1, true}, {QString(), 0, true}}},
        {"runs", "ALTER TABLE runs RENAME TO lost", {{}, {QString(), 1, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The damage of the case before is thrown away with the file.
        QFile::remove(path());
        recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 2);
        poke(path(), {QString::fromLatin1(c.damage)});
        for (const HistoryQuery &query : c.queries) {
            const HistoryAnswer answer = AnswerHistoryQuery(path(), query);
            // A failed read must not look like a history without the run, which would be NotFound,
            // or an empty one, which would be Found. The output is empty for the CSV queries too:
            // no header goes out ahead of the error.
            EXPECT_EQ(answer.status, HistoryAnswer::Status::Unreadable)
                << query.keyword.toStdString() << " " << query.run << " " << query.csv;
            EXPECT_TRUE(answer.output.isEmpty());
            EXPECT_TRUE(answer.error.startsWith(QStringLiteral("读取失败"))) << answer.error.toStdString();
        }
    }
}

TEST_P(EveryHistoryTest, AResumeFollowsTheListAsEditedWhilePaused)
{
    // One result line for all cases, each keyword not found, so that the run's `none` count equals
    // its checked count and can be compared below.
    const QString line = QStringLiteral("无 推广0条 链接0条 右侧0条");
    // What decides is whether the results already recorded are all kept. Two are recorded before
    // the pause: with `kept` 2 the run goes on, with 1 or 0 a new one is made. The last case has
    // an unchanged list and still gets a new run, since none of its results are kept.
    const struct {
        const char *name;
        QStringList after; // the list when "继续" is pressed
        int kept;          // its first keywords that keep their results
        bool sameRun;
        QStringList stays; // what the first run keeps, when the list goes on in a new one
    } cases[] = {
        {"unchanged", {"a", "b", "c", "d"}, 2, true, {}},
        {"a keyword not yet checked deleted", {"a", "b", "d"}, 2, true, {}},
        {"keywords added", {"a", "b", "c", "d", "e"}, 2, true, {}},
        {"a checked keyword deleted", {"b", "c", "d"}, 1, false, {"a"}},
        {"a new list", {"x", "y"}, 0, false, {"a", "b"}},
        {"the same list again, results cleared", {"a", "b", "c", "d"}, 0, false, {"a", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // On a server this changes the address, so options() and path() are called anew in each
        // case.
        freshHistory();
        m_log.clear();
        auto r = recorder();
        r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"),
                 {"a", "b", "c", "d"});
        r->record(0, QStringLiteral("a"), line, false, ResultPageReading(), QString());
        r->record(1, QStringLiteral("b"), line, false, ResultPageReading(), QString());
        r->end(false);
        // The new run takes over the kept results. In "a checked keyword deleted" the result of b
        // leaves the first run and becomes the new run's first, a stays behind, and recording goes
        // on at index 1 with c.
        r->resume(c.after, c.kept);
        // The run goes on with the first keyword without a result.
        for (int i = c.kept; i < c.after.size(); ++i)
            r->record(i, c.after[i], line, false, ResultPageReading(), QString());
        r->end(true);
        // Going on in a new run is told once in the log; going on in the same one is not worth a
        // line.
        EXPECT_EQ(m_log.size(), c.sameRun ? 0 : 1) << m_log.join('\n').toStdString();

        RankingHistory history;
        ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
        const QList<HistoryRun> runs = history.runs();
        ASSERT_EQ(runs.size(), c.sameRun ? 1 : 2);
        // The run that went on is the list as it is now, in its order, done.
        const HistoryRun &goneOn = runs.front();
        EXPECT_EQ(goneOn.state, HistoryRun::State::Done);
        // The planned number and the list key follow the edited list, even in the same run. With d
        // deleted in favour of nothing new the plan would still be 4 if it were left as begin()
        // wrote it; a list of three must say 3.
        EXPECT_EQ(goneOn.planned, c.after.size());
        EXPECT_EQ(goneOn.checked, c.after.size());
        EXPECT_EQ(goneOn.listKey, RankingHistory::listKeyOf(c.after));
        QStringList keywords;
        QList<int> positions;
        for (const HistoryEntry &e : history.entries(goneOn.id)) {
            keywords << e.keyword;
            positions << e.position;
        }
        EXPECT_EQ(keywords, c.after);
        QList<int> expected;
        for (int i = 0; i < c.after.size(); ++i)
            expected << i;
        // The places run from 0 without a gap. A result that was moved is numbered anew: b was at
        // 1 in the first run and is at 0 in the new one.
        EXPECT_EQ(positions, expected);
        if (c.sameRun)
            continue;
        // The first run keeps what the list gave up, stopped, and its counts say so.
        const HistoryRun &first = runs.back();
        EXPECT_EQ(first.state, HistoryRun::State::Stopped);
        // The counts of the first run are brought down when results move away. In the case where b
        // moves, 2 checked becomes 1.
        EXPECT_EQ(first.checked, c.stays.size());
        EXPECT_EQ(first.none, c.stays.size());
        QStringList stayed;
        for (const HistoryEntry &e : history.entries(first.id))
            stayed << e.keyword;
        EXPECT_EQ(stayed, c.stays);
        EXPECT_LE(first.checked, first.planned);
    }

    // A list left empty: nothing goes on, the paused run stays as it was.
    freshHistory();
    m_log.clear();
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"), {"a", "b"});
    r->record(0, QStringLiteral("a"), line, false, ResultPageReading(), QString());
    r->end(false);
    // With nothing to go on with no new run is made, and the end(true) after it must not turn the
    // paused run into a finished one.
    r->resume({}, 0);
    r->end(true);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    ASSERT_EQ(history.runs().size(), 1);
    EXPECT_EQ(history.runs().front().state, HistoryRun::State::Stopped);
    EXPECT_EQ(history.runs().front().checked, 1);
}

// Block, place, address and mark, in the order of AdEntry's fields. The mark is left out for ads
// of other sites.
AdEntry ad(short block, short position, const QString &address, bool yours = false)
{
    return AdEntry{block, position, address, yours};
}

// A reading of a page with the given ads, its counts taken from them.
ResultPageReading readingWithAds(const QList<AdEntry> &ads)
{
    // The count is the highest place in the block and not the number of ads: places 1, 2 and 4
    // give 4. The position is that of the first marked ad. For the list `flowers` further down
    // this gives promoted 3 of 3, link 0 of 1 and right 1 of 2.
    ResultPageReading r;
    r.ads = ads;
    for (const AdEntry &a : ads) {
        BlockHit &hit = a.block == BlockHit::Promoted ? r.promoted : a.block == BlockHit::Link ? r.link : r.right;
        hit.count = qMax(hit.count, a.position);
        if (a.yours && hit.position == 0)
            hit.position = a.position;
    }
    return r;
}

// Rows of a table, counted past the history.
int rowsOf(const QString &location, const QString &table)
{
    // Opens a connection for each call and drops it again. Any failure ends in -1, which no test
    // expects, so a missing table can't pass for an empty one.
    PastTheHistory past(location);
    QSqlQuery q(past.db());
    if (past.open() && q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next())
        return q.value(0).toInt();
    return -1;
}

TEST_P(EveryHistoryTest, EveryAdIsKeptWithItsEntryAndGoesWithItsRun)
{
    // The list holds what a careless store would change: capital letters, an empty address, and
    // the checked address marked in two blocks. It has to come back equal, in the same order.
    const QList<AdEntry> flowers{ad(BlockHit::Promoted, 1, "www.Rival.com/a"), ad(BlockHit::Promoted, 2, ""),
                                 ad(BlockHit::Promoted, 3, "www.a.com", true), ad(BlockHit::Link, 1, "L.com"),
                                 ad(BlockHit::Right, 1, "www.a.com/x", true), ad(BlockHit::Right, 2, "r.com")};
    const QList<AdEntry> tickets{ad(BlockHit::Right, 1, "t.com")};
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"),
             {QStringLiteral("鲜花"), QStringLiteral("机票"), QStringLiteral("酒店")});
    r->record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第3名,共3条 链接1条 右侧2条"), false,
              readingWithAds(flowers), QString());
    r->record(1, QStringLiteral("机票"), QStringLiteral("无 推广0条 链接0条 右侧1条"), false, readingWithAds(tickets),
              QString());
    // A failed check stores none, whatever its reading held.
    r->record(2, QStringLiteral("酒店"), TimedOutResultLine(), true, readingWithAds(tickets), QString());
    r->end(true);
    recordRun({QStringLiteral("鲜花")}, 1); // another run, no ads
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
    // The runs come newest first, so the one with ads, recorded first, is at the back.
    const qint64 run = history.runs().back().id;
    const QList<HistoryEntry> entries = history.entriesWithAds(run);
    ASSERT_EQ(entries.size(), 3);
    // An empty ad list can mean none or a failed read; readFailed() tells which.
    EXPECT_FALSE(history.readFailed());
    EXPECT_EQ(entries[0].ads, flowers);
    EXPECT_EQ(entries[1].ads, tickets);
    EXPECT_TRUE(entries[2].ads.isEmpty());
    EXPECT_EQ(history.ads(entries[0].id), flowers);
    EXPECT_TRUE(history.ads(entries[2].id).isEmpty());
    // The plain reads leave them out.
    EXPECT_TRUE(history.entries(run).front().ads.isEmpty());

    // A direct write of a failed check with ads keeps none either.
    HistoryEntry failed;
    failed.runId = run;
    failed.keyword = QStringLiteral("机票");
    failed.line = TimedOutResultLine();
    failed.failed = true;
    failed.ads = tickets;
    // This goes past the recorder, so the rule that a failed check keeps no ads is shown to hold
    // in the history itself.
    ASSERT_TRUE(history.addEntry(failed));
    // Six ads of 鲜花 and one of 机票. The two failed checks were both handed the ad of 机票 and added
    // no rows.
    EXPECT_EQ(rowsOf(path(), QStringLiteral("ads")), flowers.size() + tickets.size());

    ASSERT_TRUE(history.deleteRun(run));
    // The other run stored no ads, so once this one is deleted the table must be empty; a row left
    // over would belong to no entry.
    EXPECT_EQ(rowsOf(path(), QStringLiteral("ads")), 0);
    EXPECT_TRUE(history.ads(entries[0].id).isEmpty());
}

TEST_P(EveryHistoryTest, ASitesPlacingsOverTheRunsOfOneAddressAndRegion)
{
    const QString keyword = QStringLiteral("鲜花");
    // Each run checks the keyword twice, and the second check has rival.com in first place. If
    // that check were used anywhere, a promoted place of 1 would turn up in the result.
    auto run = [&](const QString &region, const QString &address, const QList<AdEntry> &ads, bool failed = false) {
        auto r = recorder();
        r->begin(options(), RunOrigin::CommandLine, region, address, {keyword, keyword});
        const QString line = failed ? TimedOutResultLine() : QStringLiteral("无 推广0条 链接0条 右侧0条");
        r->record(0, keyword, line, failed, readingWithAds(ads), QString());
        // The list holds the keyword twice: the run's first check counts.
        r->record(1, keyword, line, failed, readingWithAds({ad(BlockHit::Promoted, 1, "rival.com")}), QString());
        r->end(true);
    };
    const QString here = QStringLiteral("北京");
    // The site is met in two promoted ads, at 2 and 4, written differently. The better place, 2,
    // is the one expected, besides its 1 on the right.
    run(here, "www.a.com",
        {ad(BlockHit::Promoted, 1, "x.com"), ad(BlockHit::Promoted, 2, "WWW.RIVAL.COM/a"),
         ad(BlockHit::Promoted, 4, "rival.com"), ad(BlockHit::Right, 1, "www.rival.com")});
    run(here, "www.a.com", {}, true);                                     // failed: left out
    run(QStringLiteral("上海"), "www.a.com", {ad(BlockHit::Link, 1, "rival.com")}); // another region
    run(here, "www.b.com", {ad(BlockHit::Link, 1, "rival.com")});         // another address
    run(here, "www.a.com", {ad(BlockHit::Link, 3, "rival.com.cn"), ad(BlockHit::Right, 2, "www.x.com/rival.com")});
    run(here, "www.a.com", {});                                           // a page without ads
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<SitePlacing> placings =
        history.sitePlacings(keyword, QStringLiteral("www.a.com"), here, QStringLiteral("www.Rival.com"));
    ASSERT_EQ(placings.size(), 3);
    const QList<HistoryRun> runs = history.runs(); // newest first
    // Six runs were made, so the first has index 5. Index 4 failed, 3 has another region and 2
    // another address; that leaves 5, 1 and 0, and the placings come oldest first.
    const HistoryRun expectedRuns[] = {runs[5], runs[1], runs[0]};
    const short expected[3][3] = {{2, 0, 1}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placings[i].runId, expectedRuns[i].id) << i;
        EXPECT_EQ(placings[i].runStarted, expectedRuns[i].started) << i;
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(placings[i].position[b], expected[i][b]) << i << ' ' << b;
    }
}

TEST_F(RankingHistoryTest, AFileOfThePreviousLayoutIsUpgradedInPlaceWithoutAds)
{
    // Two runs with pages. Later checks tell them apart by their keywords and places, to show that
    // nothing was mixed up in the upgrade.
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 2, true);
    recordRun({QStringLiteral("鲜花")}, 1, true);
    // Layout 2 is this one without the ads, the alerts and the shared runs' names.
    poke(path(), {QStringLiteral("DROP TABLE ads"), QStringLiteral("DROP TABLE alerts"), QStringLiteral("DROP TABLE run_tags"),
                  QStringLiteral("PRAGMA user_version=2")});
    const QString address = QStringLiteral("www.a.com");
    const QString region = QStringLiteral("当前");

    // Read as it is: the runs are there, the ads answer empty, not as an error.
    const QByteArray before = TestSupport::readFile(path());
    {
        RankingHistory reader;
        ASSERT_TRUE(reader.open(path(), RankingHistory::Mode::Read)) << reader.error().toStdString();
        ASSERT_EQ(reader.runs().size(), 2);
        const qint64 run = reader.runs().back().id;
        const QList<HistoryEntry> entries = reader.entriesWithAds(run);
        // The table of ads does not exist in this layout. The reader must know that from the
        // version and not ask for it, since a query on a missing table would be reported as a
        // failed read.
        EXPECT_FALSE(reader.readFailed()) << reader.error().toStdString();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries[0].ads.isEmpty());
        EXPECT_TRUE(reader.ads(entries[0].id).isEmpty());
        // Entries of this layout can't say whether a site was there, so they give no placing at
        // all. Zeros would claim that it was absent.
        EXPECT_TRUE(reader.sitePlacings(QStringLiteral("鲜花"), address, region, "x.com").isEmpty());
        EXPECT_FALSE(reader.readFailed());
    }
    EXPECT_EQ(TestSupport::readFile(path()), before);

    // Written to: every run, entry and page kept; the old entries have no ads.
    recordRun({QStringLiteral("鲜花")}, 3);
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, region, address, {QStringLiteral("鲜花")});
    r->record(0, QStringLiteral("鲜花"), QStringLiteral("无 推广1条 链接0条 右侧0条"), false,
              readingWithAds({ad(BlockHit::Promoted, 1, "x.com")}), QString());
    r->end(true);
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<HistoryRun> runs = history.runs();
    // Two runs from before, the one recorded at place 3, and the one with an ad. The upgrade
    // happened when the first of the new runs was opened for writing.
    ASSERT_EQ(runs.size(), 4);
    const QList<HistoryEntry> oldest = history.entriesWithAds(runs.back().id);
    ASSERT_EQ(oldest.size(), 2);
    EXPECT_EQ(oldest[1].keyword, QStringLiteral("机票"));
    EXPECT_EQ(oldest[1].promoted.position, 2);
    EXPECT_TRUE(oldest[0].ads.isEmpty());
    EXPECT_EQ(history.page(oldest[1].id), QStringLiteral("<p>page of 机票</p>"));
    // runs[2] is the second of the old runs, so the pages of both were kept.
    EXPECT_EQ(history.page(history.entries(runs[2].id).front().id), QStringLiteral("<p>page of 鲜花</p>"));
    EXPECT_EQ(history.entriesWithAds(runs[0].id).front().ads, (QList<AdEntry>{ad(BlockHit::Promoted, 1, "x.com")}));
    // The runs from before knew nothing of the site: only the newest says where it stood.
    const QList<SitePlacing> placings = history.sitePlacings(QStringLiteral("鲜花"), address, region, "x.com");
    // The run at place 3 was recorded after the upgrade, but its reading has counts without ads,
    // so it says nothing of the site either. This differs from a page whose counts are 0, which
    // gives a placing of zeros.
    ASSERT_EQ(placings.size(), 1);
    EXPECT_EQ(placings.front().runId, runs[0].id);
    EXPECT_EQ(placings.front().position[0], 1);
    history.close();
    EXPECT_EQ(rowsOf(path(), QStringLiteral("ads")), 1);
}

TEST_P(EveryHistoryTest, APreviousRowIsTheLatestOfAnEarlierRunOfTheSameAddressAndRegion)
{
    const QString here = QStringLiteral("北京");
    const QString a = QStringLiteral("www.a.com");
    const QString flowers = QStringLiteral("鲜花"), tickets = QStringLiteral("机票"), hotel = QStringLiteral("酒店"),
                  fresh = QStringLiteral("新词");
    struct Check {
        QString keyword;
        QString line; // empty: a failed check
        QList<AdEntry> ads;
    };
    // Makes one finished run from a list of checks and returns its number. A check without a line
    // is recorded as timed out.
    auto run = [&](RunOrigin origin, const QString &region, const QString &address, const QList<Check> &checks) {
        QStringList keywords;
        for (const Check &c : checks)
            keywords << c.keyword;
        auto r = recorder();
        r->begin(options(), origin, region, address, keywords);
        for (int i = 0; i < checks.size(); ++i) {
            const bool failed = checks[i].line.isEmpty();
            r->record(i, checks[i].keyword, failed ? TimedOutResultLine() : checks[i].line, failed,
                      readingWithAds(checks[i].ads), QString());
        }
        r->end(true);
        return r->runId();
    };
    const QString none = QStringLiteral("无 推广0条 链接0条 右侧0条");
    const QList<AdEntry> latestAds{ad(BlockHit::Promoted, 1, "rival.com"), ad(BlockHit::Promoted, 2, "www.a.com", true)};

    // 机票 failed here and is not in the next run of this region and address, so this is the run its
    // previous row has to be taken from.
    const qint64 first = run(RunOrigin::Schedule, here, a, {{flowers, none, {}}, {tickets, QString(), {}}});
    // Holds the flowers twice: its first check is the row.
    const qint64 latest = run(RunOrigin::CommandLine, here, a,
                              {{flowers, QStringLiteral("推广:第2名,共2条 链接0条 右侧0条"), latestAds},
                               {hotel, none, {}},
                               {flowers, none, {ad(BlockHit::Right, 1, "x.com")}}});
    // Later, but of another region or address.
    run(RunOrigin::Window, QStringLiteral("上海"), a, {{flowers, none, {ad(BlockHit::Link, 1, "sh.com")}}, {tickets, none, {}}});
    run(RunOrigin::Window, here, QStringLiteral("www.b.com"), {{flowers, none, {ad(BlockHit::Link, 1, "b.com")}}, {tickets, none, {}}});
    const qint64 current = run(RunOrigin::Schedule, here, a,
                               {{tickets, none, {}}, {flowers, none, {}}, {hotel, none, {}}, {fresh, none, {}}});
    // It checks a keyword of `current` under the same address and region, but has a higher number.
    // A lookup of the latest row without the condition "earlier" would return it.
    run(RunOrigin::Window, here, a, {{flowers, QString(), {}}}); // later: never a previous row
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // No run comes before the first. That is an empty answer and not an error, which the next line
    // makes sure of.
    EXPECT_TRUE(history.previousEntries(first).isEmpty());
    EXPECT_FALSE(history.readFailed());

    const QHash<QString, HistoryEntry> previous = history.previousEntries(current);
    EXPECT_FALSE(history.readFailed()) << history.error().toStdString();
    // The search goes keyword by keyword and not run by run: 鲜花 and 酒店 come from `latest`, 机票 from
    // the older `first`. The new keyword has no earlier row and is left out, so callers must ask
    // contains() before they use an entry.
    ASSERT_EQ(previous.size(), 3);
    EXPECT_FALSE(previous.contains(fresh));
    const HistoryEntry &flowersRow = previous[flowers];
    EXPECT_EQ(flowersRow.runId, latest);
    // 鲜花 stands at 0 and at 2 in that run. The row at 0 is the first check, and its ads come along
    // with it.
    EXPECT_EQ(flowersRow.position, 0);
    EXPECT_EQ(flowersRow.promoted.position, 2);
    EXPECT_EQ(flowersRow.ads, latestAds);
    EXPECT_EQ(previous[hotel].runId, latest);
    EXPECT_TRUE(previous[hotel].ads.isEmpty());
    // A failed check is a row like any other.
    EXPECT_EQ(previous[tickets].runId, first);
    EXPECT_TRUE(previous[tickets].failed);

    // The schedule's runs say so.
    EXPECT_EQ(history.run(first)->origin, RunOrigin::Schedule);
    EXPECT_EQ(history.run(first)->originLabel(), QStringLiteral("定时"));
}

Alert alertOf(Alert::Rule rule, int position, const QString &keyword, const QString &site = QString())
{
    // The run is not set here, because storing puts the alert under the run it is given. A
    // comparison with what is read back has to fill it in, as `inRun` does below.
    Alert alert;
    alert.rule = rule;
    alert.position = position;
    alert.keyword = keyword;
    alert.previousLine = QStringLiteral("推广:第1名,共4条 链接0条 右侧0条");
    alert.line = QStringLiteral("推广:第3名,共4条 链接0条 右侧0条");
    alert.site = site;
    alert.previousRunId = 1;
    return alert;
}

TEST_P(EveryHistoryTest, ARunsAlertsInTheListedOrderReplacedMarkedReadAndDeletedWithIt)
{
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1);
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 3);
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
    const qint64 older = history.runs().back().id;
    const qint64 newer = history.runs().front().id;

    // Stored in any order; read by keyword place, then rule, overtaken sites as given.
    const Alert drop = alertOf(Alert::Drop, 0, QStringLiteral("鲜花"));
    const Alert lost = alertOf(Alert::Lost, 0, QStringLiteral("鲜花"));
    const Alert zed = alertOf(Alert::Overtaken, 0, QStringLiteral("鲜花"), QStringLiteral("zed.com"));
    const Alert abc = alertOf(Alert::Overtaken, 0, QStringLiteral("鲜花"), QStringLiteral("abc.com"));
    const Alert failed = alertOf(Alert::Failed, 1, QStringLiteral("机票"));
    // The order is mixed on purpose. zed.com is given before abc.com, so an order by name would
    // show as a difference.
    ASSERT_TRUE(history.storeAlerts(newer, {failed, zed, drop, abc, lost})) << history.error().toStdString();
    ASSERT_TRUE(history.storeAlerts(older, {alertOf(Alert::LeftPromoted, 1, QStringLiteral("机票"))}));
    // Takes the list by value and stamps the run on the copy, leaving the alerts above as they
    // were for further use.
    auto inRun = [](QList<Alert> alerts, qint64 run) {
        for (Alert &a : alerts)
            a.runId = run;
        return alerts;
    };
    // Place 0 comes before place 1, which puts the failed 机票 last; within 鲜花 the rules go drop,
    // lost, overtaken.
    EXPECT_EQ(history.alerts(newer), inRun({drop, lost, zed, abc, failed}, newer));
    // Five in the newer run and one in the older; a stored alert starts unread.
    EXPECT_EQ(history.unreadAlerts(), 6);

    // Newest run first, with its run's time; one marked read.
    QList<StoredAlert> latest = history.latestAlerts(100);
    ASSERT_EQ(latest.size(), 6);
    EXPECT_EQ(latest[0].alert.rule, Alert::Drop);
    EXPECT_EQ(latest[0].runStarted, history.run(newer)->started);
    EXPECT_EQ(latest[0].runDisplayAddress, QStringLiteral("www.a.com"));
    EXPECT_EQ(latest[5].alert.runId, older);
    EXPECT_EQ(history.latestAlerts(2).size(), 2);
    // Index 2 is the alert for zed.com, which is kept in the next store so that its mark can be
    // followed.
    ASSERT_TRUE(history.markAlertsRead({latest[2].id}));
    EXPECT_EQ(history.unreadAlerts(), 5);

    // Stored again (a run paused and ended again): the set is replaced, an
    // unchanged alert keeps its mark, one that changed is unread.
    Alert changed = lost;
    changed.line = QStringLiteral("无 推广4条 链接0条 右侧0条");
    ASSERT_TRUE(history.storeAlerts(newer, {drop, changed, zed, failed}));
    EXPECT_EQ(history.alerts(newer), inRun({drop, changed, zed, failed}, newer));
    latest = history.latestAlerts(100);
    // abc.com was left out of the second store and is gone: four alerts in the newer run and one
    // in the older.
    ASSERT_EQ(latest.size(), 5);
    EXPECT_EQ(latest[2].alert.site, QStringLiteral("zed.com"));
    EXPECT_TRUE(latest[2].read);
    EXPECT_FALSE(latest[1].read);
    ASSERT_TRUE(history.markAllAlertsRead());
    EXPECT_EQ(history.unreadAlerts(), 0);

    // A run's alerts go with it, and a deleted run takes none.
    ASSERT_TRUE(history.deleteRun(newer));
    EXPECT_EQ(rowsOf(path(), QStringLiteral("alerts")), 1);
    // The run no longer exists, so the call fails. Without this check the alert would be stored
    // under a number that no run has.
    EXPECT_FALSE(history.storeAlerts(newer, {drop}));
    EXPECT_EQ(rowsOf(path(), QStringLiteral("alerts")), 1);
    // Storing an empty set is a valid call that clears the run's alerts, and it succeeds.
    ASSERT_TRUE(history.storeAlerts(older, {}));
    EXPECT_TRUE(history.alerts(older).isEmpty());
}

TEST_F(RankingHistoryTest, AFileOfLayoutThreeIsUpgradedInPlaceKeepingEverything)
{
    const QList<AdEntry> ads{ad(BlockHit::Promoted, 1, "rival.com"), ad(BlockHit::Promoted, 2, "www.a.com", true)};
    auto r = recorder();
    r->begin({path(), true, 20}, RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"),
             {QStringLiteral("鲜花"), QStringLiteral("机票")});
    r->record(0, QStringLiteral("鲜花"), QStringLiteral("推广:第2名,共2条 链接0条 右侧0条"), false, readingWithAds(ads),
              QStringLiteral("<p>flowers</p>"));
    r->record(1, QStringLiteral("机票"), TimedOutResultLine(), true, ResultPageReading(), QString());
    r->end(true);
    // The number is taken before the recorder is destroyed, and the recorder is destroyed before
    // the tables are dropped, so that nothing has the file open while it is changed.
    const qint64 run = r->runId();
    r.reset();
    poke(path(), {QStringLiteral("DROP TABLE alerts"), QStringLiteral("DROP TABLE run_tags"),
                  QStringLiteral("PRAGMA user_version=3")});

    // Read as it is: no alerts, and no error for it; the file stays as it was.
    const QByteArray before = TestSupport::readFile(path());
    {
        RankingHistory reader;
        ASSERT_TRUE(reader.open(path(), RankingHistory::Mode::Read)) << reader.error().toStdString();
        // The missing table answers as an empty one in all three reads, and readFailed() stays
        // false. The ads, which this layout already has, are read as usual.
        EXPECT_TRUE(reader.alerts(run).isEmpty());
        EXPECT_TRUE(reader.latestAlerts(10).isEmpty());
        EXPECT_EQ(reader.unreadAlerts(), 0);
        EXPECT_FALSE(reader.readFailed()) << reader.error().toStdString();
        EXPECT_EQ(reader.entriesWithAds(run).front().ads, ads);
    }
    EXPECT_EQ(TestSupport::readFile(path()), before);

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write)) << history.error().toStdString();
    ASSERT_EQ(history.runs().size(), 1);
    const HistoryRun kept = history.runs().front();
    EXPECT_EQ(kept.id, run);
    EXPECT_EQ(kept.origin, RunOrigin::CommandLine);
    EXPECT_EQ(kept.state, HistoryRun::State::Done);
    EXPECT_EQ(kept.promoted, 1);
    EXPECT_EQ(kept.failed, 1);
    const QList<HistoryEntry> entries = history.entriesWithAds(run);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].ads, ads);
    EXPECT_EQ(entries[0].promoted.position, 2);
    EXPECT_TRUE(entries[1].failed);
    EXPECT_EQ(history.page(entries[0].id), QStringLiteral("<p>flowers</p>"));
    EXPECT_TRUE(history.alerts(run).isEmpty());
    EXPECT_FALSE(history.readFailed());
    // Storing one shows that the upgrade really made the table; reading an empty list alone would
    // look the same without it.
    ASSERT_TRUE(history.storeAlerts(run, {alertOf(Alert::Failed, 1, QStringLiteral("机票"))}));
    EXPECT_EQ(history.alerts(run).size(), 1);
    history.close();
    EXPECT_EQ(rowsOf(path(), QStringLiteral("alerts")), 1);

    // A newer layout than this program's is refused, alerts or not.
    setVersion(path(), RankingHistory::kSchemaVersion + 1);
    EXPECT_FALSE(history.open(path(), RankingHistory::Mode::Write));
}

// Alerts at a run's end, through the recorder as the runs use it.
class RecordedAlertsTest : public RankingHistoryTest {
protected:
    // The count of 5 is fixed, so places up to 5 make sense here.
    static QString promotedAt(short place) { return QStringLiteral("推广:第%1名,共5条 链接0条 右侧0条").arg(place); }

    // Keyword `i` found in the promoted block at `place` (0: not shown), after `rivals`.
    static void check(HistoryRecorder &r, int i, const QString &keyword, short place, const QStringList &rivals = {})
    {
        // The rivals take places 1, 2 and so on, and the checked address goes to `place`. To have
        // them above it, `place` must be larger than their number: two rivals and place 3 give the
        // places 1, 2, 3.
        QList<AdEntry> ads;
        for (const QString &rival : rivals)
            ads << ad(BlockHit::Promoted, short(ads.size() + 1), rival);
        if (place > 0)
            ads << ad(BlockHit::Promoted, place, "www.a.com", true);
        r.record(i, keyword, place > 0 ? promotedAt(place) : QStringLiteral("无 推广5条 链接0条 右侧0条"), false,
                 readingWithAds(ads), QString());
    }

    static QStringList rulesOf(const QList<Alert> &alerts)
    {
        // Keyword, rule and site with a space between. Rules without a site leave the last part
        // empty, which is why "鲜花 drop " ends in a space.
        QStringList found;
        for (const Alert &a : alerts)
            found << a.keyword + QLatin1Char(' ') + AlertRuleName(a.rule) + QLatin1Char(' ') + a.site;
        return found;
    }

    const QString flowers = QStringLiteral("鲜花"), tickets = QStringLiteral("机票"), hotel = QStringLiteral("酒店");
};

TEST_F(RecordedAlertsTest, AFirstRunRaisesNoneAndAPausedRunEndedAgainRaisesEachOnce)
{
    const QStringList keywords{flowers, tickets, hotel};
    auto r = recorder();
    r->begin(options(), RunOrigin::Schedule, QStringLiteral("当前"), QStringLiteral("www.a.com"), keywords);
    check(*r, 0, flowers, 1);
    check(*r, 1, tickets, 1);
    check(*r, 2, hotel, 2);
    r->end(true);
    // There is no earlier run to compare with, so even 酒店 in second place raises nothing.
    EXPECT_TRUE(r->newAlerts().isEmpty());

    // Paused after the first keyword: its alerts are raised at the pause.
    r->begin(options(), RunOrigin::Schedule, QStringLiteral("当前"), QStringLiteral("www.a.com"), keywords);
    check(*r, 0, flowers, 3, {"rival.com", "www.other.com/x"});
    r->end(false);
    const qint64 run = r->runId();
    EXPECT_EQ(rulesOf(r->newAlerts()), (QStringList{QStringLiteral("鲜花 drop "), QStringLiteral("鲜花 overtaken rival.com"),
                                                  QStringLiteral("鲜花 overtaken other.com")}));
    // The one keyword checked keeps its result, so this is the same run. The end that follows
    // looks at the whole run again and finds the alerts of 鲜花 a second time.
    r->resume(keywords, 1);
    check(*r, 1, tickets, 0);
    r->record(2, hotel, TimedOutResultLine(), true, ResultPageReading(), QString()); // failed once: nothing
    r->end(true);
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
    EXPECT_EQ(r->runId(), run);
    // newAlerts() holds what this end found and the pause had not told yet, so the three alerts of
    // 鲜花 are not repeated. The history, read below, holds all four.
    EXPECT_EQ(rulesOf(r->newAlerts()), QStringList{QStringLiteral("机票 lost ")});

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<Alert> stored = history.alerts(run);
    EXPECT_EQ(rulesOf(stored), (QStringList{QStringLiteral("鲜花 drop "), QStringLiteral("鲜花 overtaken rival.com"),
                                          QStringLiteral("鲜花 overtaken other.com"), QStringLiteral("机票 lost ")}));
    EXPECT_EQ(stored[0].previousLine, promotedAt(1));
    EXPECT_EQ(stored[0].line, promotedAt(3));
    // The alert names the run it was compared with, which is the first one, at the back of the
    // list.
    EXPECT_EQ(stored[0].previousRunId, history.runs().back().id);
    history.close();

    // The rules come with the options: only `failed` on.
    HistoryRecorder::Options only = options();
    only.alertRules = AlertRules{false, 2, false, false, true, false};
    // 鲜花 falls from 3 to 5 behind a new site, which raises nothing with those rules switched off.
    // 酒店 failed in the run before and fails again, and the second failure in a row is what raises
    // `failed`.
    r->begin(only, RunOrigin::Schedule, QStringLiteral("当前"), QStringLiteral("www.a.com"), keywords);
    check(*r, 0, flowers, 5, {"new.com"});
    check(*r, 1, tickets, 0);
    r->record(2, hotel, TimedOutResultLine(), true, ResultPageReading(), QString());
    r->end(true);
    EXPECT_EQ(rulesOf(r->newAlerts()), QStringList{QStringLiteral("酒店 failed ")});
}

TEST_F(RecordedAlertsTest, ResultsMovedToANewRunTakeTheirAlertsAlongAndRaiseThemOnce)
{
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"), {flowers, tickets});
    check(*r, 0, flowers, 1);
    check(*r, 1, tickets, 1);
    r->end(true);

    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"), {flowers, tickets});
    // Both keywords were first in the run before and are now not shown, so the pause raises one
    // alert for each.
    check(*r, 0, flowers, 0);
    check(*r, 1, tickets, 0);
    r->end(false);
    const qint64 paused = r->runId();
    EXPECT_EQ(r->newAlerts().size(), 2);
    // The flowers deleted while paused: the tickets' result goes on in a new run.
    r->resume({tickets, hotel}, 1);
    // 鲜花 had a result and is no longer in the list, so the run can't simply go on. The result of
    // 机票 moves to a new run and 鲜花 stays behind.
    ASSERT_NE(r->runId(), paused);
    check(*r, 1, hotel, 1);
    r->end(true);
    // The alert of 机票 was told at the pause and has merely changed its run. 酒店 has no earlier
    // result to compare with.
    EXPECT_TRUE(r->newAlerts().isEmpty());

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    EXPECT_EQ(rulesOf(history.alerts(paused)), QStringList{QStringLiteral("鲜花 lost ")});
    const QList<Alert> moved = history.alerts(r->runId());
    EXPECT_EQ(rulesOf(moved), QStringList{QStringLiteral("机票 lost ")});
    // The alert's place follows its keyword, which was second in the paused run and is first in
    // the new one. The old place would sort it wrongly and point at 酒店.
    EXPECT_EQ(moved.front().position, 0);
}

TEST_F(RecordedAlertsTest, AlertsThatCannotBeKeptAreToldOnceAndTheRunIsKept)
{
    auto r = recorder();
    r->begin(options(), RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"), {flowers});
    check(*r, 0, flowers, 1);
    r->end(true);
    // Dropped while the recorder is still alive and between two of its runs, so the runs and
    // entries can go on being written and storing the alerts alone fails.
    poke(path(), {QStringLiteral("DROP TABLE alerts")}); // damage past the history

    r->begin(options(), RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.a.com"), {flowers});
    check(*r, 0, flowers, 0);
    r->end(false);
    // Found, if not kept: still told.
    EXPECT_EQ(rulesOf(r->newAlerts()), QStringList{QStringLiteral("鲜花 lost ")});
    // The end after this tries to store the alerts again and fails again. The log must still hold
    // one message, and the alert told at the pause must not be told a second time although it was
    // not kept.
    r->resume({flowers}, 1);
    r->end(true);
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().startsWith(HistoryRecorder::alertsNotKeptMessage(QString()))) << m_log.front().toStdString();
    EXPECT_TRUE(r->newAlerts().isEmpty());
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // The failure with the alerts has no effect on the run: it is finished and its result is
    // there.
    EXPECT_EQ(history.runs().front().state, HistoryRun::State::Done);
    EXPECT_EQ(history.runs().front().checked, 1);
}

} // namespace

namespace {

// Several processes share one run by its name: each joins it at the same
// instant and writes its part of the list.
TEST_P(EveryHistoryTest, ASharedRunIsMadeOnceAndJoinedByEveryPart)
{
    const QStringList keywords{"a", "b", "c", "d", "e", "f", "g", "h"};
    HistoryRun run;
    run.origin = RunOrigin::CommandLine;
    run.region = QStringLiteral("当前");
    run.displayAddress = QStringLiteral("www.a.com");
    constexpr int kParts = 4;
    // One slot for each part, written by its own thread and read after all have been joined, so no
    // lock is needed. The assertions wait until then too.
    RankingHistory::Joined joined[kParts];
    QString errors[kParts];
    {
        std::vector<std::thread> parts;
        for (int k = 0; k < kParts; ++k) {
            parts.emplace_back([&, k] {
                // Each thread opens a history of its own, as a process would; a Qt database
                // connection may be used only in the thread that made it.
                RankingHistory history;
                if (!history.open(path(), RankingHistory::Mode::Write)) {
                    errors[k] = history.error();
                    return;
                }
                joined[k] = history.joinRun(QStringLiteral("daily"), run, keywords, 20);
                errors[k] = history.error();
                // Part k writes every fourth keyword from k on, so part 1 writes b and f. The
                // parts don't overlap and cover the list together. With id 0 the join failed and
                // nothing is written.
                for (int i = k; joined[k].id != 0 && i < keywords.size(); i += kParts) {
                    HistoryEntry e;
                    e.runId = joined[k].id;
                    e.position = i;
                    e.keyword = keywords[i];
                    e.line = QStringLiteral("无 推广0条 链接0条 右侧0条");
                    if (!history.addEntry(e))
                        errors[k] = history.error();
                }
                // The last part to end finds the list whole.
                history.endJoinedRun(joined[k].id);
            });
        }
        for (std::thread &t : parts)
            t.join();
    }
    int made = 0;
    for (int k = 0; k < kParts; ++k) {
        ASSERT_NE(joined[k].id, 0) << errors[k].toStdString();
        // Every part got the same number, and exactly one of them made the run. Two with `made`
        // set would mean that two runs were started for one name.
        EXPECT_EQ(joined[k].id, joined[0].id);
        made += joined[k].made ? 1 : 0;
    }
    EXPECT_EQ(made, 1);

    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Write));
    ASSERT_EQ(history.runs().size(), 1);
    const HistoryRun shared = history.runs().front();
    // Eight results written by four connections at once: a count that was read, raised and written
    // back without protection could come out lower.
    EXPECT_EQ(shared.checked, keywords.size());
    EXPECT_EQ(shared.none, keywords.size());
    EXPECT_EQ(shared.state, HistoryRun::State::Done);
    QStringList inOrder;
    for (const HistoryEntry &e : history.entries(shared.id))
        inOrder << e.keyword;
    // The results were written in whatever order the threads ran; reading sorts them by their
    // place in the list.
    EXPECT_EQ(inOrder, keywords);
    EXPECT_EQ(history.runKeywords(shared.id), keywords);
    EXPECT_EQ(history.runTag(shared.id), QStringLiteral("daily"));

    // Another list, address or region under the same name is refused, and nothing is written.
    HistoryRun elsewhere = run;
    elsewhere.region = QStringLiteral("北京");
    for (const auto &[other, list] : {std::pair{elsewhere, keywords}, std::pair{run, QStringList{"a", "b"}}}) {
        const RankingHistory::Joined refused = history.joinRun(QStringLiteral("daily"), other, list, 20);
        EXPECT_EQ(refused.id, 0);
        // `mismatch` tells a refusal for another list or region apart from a history that can't be
        // reached, which also gives id 0. The message names the run that holds the name.
        EXPECT_TRUE(refused.mismatch);
        EXPECT_TRUE(history.error().contains(QStringLiteral("第%1次").arg(shared.id))) << history.error().toStdString();
    }
    EXPECT_EQ(history.runs().size(), 1);
    // A part that joins again finds what the run holds.
    EXPECT_EQ(history.checkedPositions(shared.id).size(), keywords.size());
}

// What only a database server has: its address, its password, its reach.
class ServerHistoryTest : public RankingHistoryTest {
protected:
    void SetUp() override
    {
        QString why;
        // m_pg is kept besides the address, and both steps are asserted, since these tests make no
        // sense without a server.
        m_pg = TestSupport::PgServer::shared(&why);
        ASSERT_NE(m_pg, nullptr) << why.toStdString();
        m_server = m_pg->freshDatabase(&why);
        ASSERT_FALSE(m_server.isEmpty()) << why.toStdString();
    }
    TestSupport::PgServer *m_pg = nullptr;
};

TEST_F(ServerHistoryTest, APasswordInTheAddressIsRefusedWithWhereItGoes)
{
    const QString withPassword = QString(m_server).replace(QStringLiteral("vantrel@"), QStringLiteral("vantrel:secret@"));
    // A password can stand in front of the host or among the parameters after the question mark.
    // Both forms must be refused, and the message may not repeat the password, since it ends up in
    // logs.
    for (const QString &address : {withPassword, m_server + QStringLiteral("?password=secret")}) {
        RankingHistory history;
        EXPECT_FALSE(history.open(address, RankingHistory::Mode::Write));
        EXPECT_TRUE(history.error().contains(QStringLiteral("PGPASSWORD"))) << history.error().toStdString();
        EXPECT_TRUE(history.error().contains(QStringLiteral(".pgpass")));
        EXPECT_FALSE(history.error().contains(QStringLiteral("secret")));
    }
    // Nothing was made with it.
    RankingHistory reader;
    // The database is reachable but has no history yet. open() for reading then gives false with
    // an empty error, which callers must tell apart from a failure with a message.
    EXPECT_FALSE(reader.open(m_server, RankingHistory::Mode::Read));
    EXPECT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();
}

TEST_F(ServerHistoryTest, ANewerLayoutIsRefusedAndLeftAsItIs)
{
    recordRun({QStringLiteral("鲜花")}, 1);
    {
        PastTheHistory past(path());
        ASSERT_TRUE(past.open());
        QSqlQuery q(past.db());
        // The server keeps the layout number in a table, where the file has it in user_version.
        // Raising it by one plays a later program.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE history_layout SET version = %1").arg(RankingHistory::kSchemaVersion + 1)));
    }
    for (RankingHistory::Mode mode : {RankingHistory::Mode::Write, RankingHistory::Mode::Read}) {
        RankingHistory history;
        EXPECT_FALSE(history.open(path(), mode));
        EXPECT_TRUE(history.error().contains(QStringLiteral("较新版本"))) << history.error().toStdString();
    }
    EXPECT_EQ(rowsOf(path(), QStringLiteral("runs")), 1);
    // Somebody else's database is refused too.
    {
        PastTheHistory past(path());
        QSqlQuery q(past.db());
        // The tables of runs remain, but without the layout number the database can't be known for
        // a history. It is refused and not given a new layout.
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE history_layout")));
    }
    RankingHistory history;
    EXPECT_FALSE(history.open(path(), RankingHistory::Mode::Write));
    EXPECT_TRUE(history.error().contains(QStringLiteral("不是排名历史"))) << history.error().toStdString();
}

TEST_F(ServerHistoryTest, AServerOutOfReachLosesTheHistoryNotTheRun)
{
    // A port nobody listens on: refused at once, said once, the run goes on.
    const QString nowhere = QStringLiteral("postgresql://vantrel@127.0.0.1:1/nowhere");
    // The limit of ten seconds is generous for a refused connection and still catches an open that
    // waits out a long timeout or tries again and again.
    QElapsedTimer clock;
    clock.start();
    RankingHistory history;
    EXPECT_FALSE(history.open(nowhere, RankingHistory::Mode::Write));
    EXPECT_TRUE(history.error().contains(QStringLiteral("无法连接数据库"))) << history.error().toStdString();
    EXPECT_LT(clock.elapsed(), 10000);

    // path() now gives the address that can't be reached, so recordRun() works on it unchanged.
    // Two keywords and one log line show that the failure is not told for each keyword.
    m_server = nowhere;
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1);
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_TRUE(m_log.front().contains(QStringLiteral("无法连接数据库"))) << m_log.front().toStdString();
}

} // namespace

namespace {

// Addresses are text from the page: whatever they hold comes back as it was.
TEST_P(EveryHistoryTest, AnAdsAddressComesBackAsItWasWhateverItHolds)
{
    // Quotes, backslashes, braces and commas have a meaning of their own in SQL or in array and
    // JSON text. The word NULL must not come back as no value, nor the empty address be dropped,
    // which would shift the ads after it.
    const QList<AdEntry> ads{ad(BlockHit::Promoted, 1, "a\"b.com"), ad(BlockHit::Promoted, 2, "c\\d.com/\\\""),
                             ad(BlockHit::Promoted, 3, "{e},f.com"), ad(BlockHit::Link, 1, "NULL"),
                             ad(BlockHit::Link, 2, ""), ad(BlockHit::Right, 1, "鲜花'网.com 空 格", true)};
    auto r = recorder();
    r->begin(options(), RunOrigin::Window, QStringLiteral("当前"), QStringLiteral("www.a.com"), {QStringLiteral("鲜花")});
    r->record(0, QStringLiteral("鲜花"), QStringLiteral("无 推广3条 链接2条 右侧1条"), false, readingWithAds(ads),
              QString());
    r->end(true);
    ASSERT_TRUE(m_log.isEmpty()) << m_log.join('\n').toStdString();
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    const QList<HistoryEntry> entries = history.entriesWithAds(r->runId());
    ASSERT_EQ(entries.size(), 1);
    // The comparison covers block, place, address and mark of each ad, and their order.
    EXPECT_EQ(entries.front().ads, ads);
}

} // namespace

namespace {

// The parts of a shared run each store its alerts at their end, perhaps at the
// same instant: the run keeps one set, the last stored, never both.
TEST_P(EveryHistoryTest, AlertsStoredAtOnceByTwoPartsAreKeptOnce)
{
    // Two runs, because the alerts name run 1 as the one they were compared with and are stored
    // under the newer.
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 1);
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 3);
    qint64 run = 0;
    {
        RankingHistory history;
        ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
        run = history.runs().front().id;
    }
    const QList<Alert> alerts{alertOf(Alert::Drop, 0, QStringLiteral("鲜花")),
                              alertOf(Alert::Failed, 1, QStringLiteral("机票"))};
    QString errors[2];
    {
        std::vector<std::thread> parts;
        for (int k = 0; k < 2; ++k) {
            parts.emplace_back([&, k] {
                RankingHistory history;
                if (!history.open(path(), RankingHistory::Mode::Write)) {
                    errors[k] = history.error();
                    return;
                }
                // A single call from each thread might well miss the other; thirty in a row make
                // it likely that two replacements meet.
                for (int i = 0; i < 30; ++i) {
                    // Both parts must succeed as well. Waiting for the other is expected of the
                    // history, and giving up because the database is busy would show as an error
                    // here.
                    if (!history.storeAlerts(run, alerts))
                        errors[k] = history.error();
                }
            });
        }
        for (std::thread &t : parts)
            t.join();
    }
    for (const QString &error : errors)
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    RankingHistory history;
    ASSERT_TRUE(history.open(path(), RankingHistory::Mode::Read));
    // Storing means removing the old set and writing the new one. If two parts could do that
    // interleaved, both would find the old set gone and add their own, and the run would hold 4
    // alerts instead of 2.
    EXPECT_EQ(history.alerts(run).size(), alerts.size());
}

} // namespace

namespace {

// The window and a scheduled command open the same older file at the same
// instant: one brings it up to date, the others find it so; none fails.
TEST_F(RankingHistoryTest, AnOlderFileOpenedByManyAtOnceIsUpgradedOnce)
{
    recordRun({QStringLiteral("鲜花"), QStringLiteral("机票")}, 2, true);
    // The file is put back to layout 2 by taking away what came later, so that each opener finds
    // an upgrade to do.
    poke(path(), {QStringLiteral("DROP TABLE ads"), QStringLiteral("DROP TABLE alerts"),
                  QStringLiteral("DROP TABLE run_tags"), QStringLiteral("PRAGMA user_version=2")});
    constexpr int kOpeners = 4;
    QString errors[kOpeners];
    bool opened[kOpeners] = {};
    // A gate for the threads: each raises the number and waits until all four have done so.
    // Without it the first might finish the upgrade before the last has even started.
    std::atomic<int> ready{0};
    {
        std::vector<std::thread> openers;
        for (int k = 0; k < kOpeners; ++k) {
            openers.emplace_back([&, k] {
                ++ready;
                while (ready.load() < kOpeners)
                    std::this_thread::yield();
                RankingHistory history;
                // Each thread writes its own slot of the two arrays, and they are read after the
                // join.
                opened[k] = history.open(path(), RankingHistory::Mode::Write);
                errors[k] = history.error();
            });
        }
        for (std::thread &t : openers)
            t.join();
    }
    for (int k = 0; k < kOpeners; ++k)
        EXPECT_TRUE(opened[k]) << errors[k].toStdString();
    RankingHistory reader;
    ASSERT_TRUE(reader.open(path(), RankingHistory::Mode::Read));
    ASSERT_EQ(reader.runs().size(), 1);
    // One run with its two entries: an upgrade that ran twice or was cut short could have lost
    // rows or doubled them.
    EXPECT_EQ(reader.entries(reader.runs().front().id).size(), 2);
}

} // namespace
