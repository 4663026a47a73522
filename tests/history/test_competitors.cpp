// The competitor table of a run and `vantrel competitors`' answers.
#include "history/Competitors.h"
#include "history/HistoryRecorder.h"
#include "support/PgServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One ad in the order block, place, shown address, mark. The mark defaults to false, so a list
// sets it just on the entries that hold the checked address itself; "me.com/shop" below stays
// unmarked although it is of the same site.
AdEntry ad(short block, short position, const QString &address, bool yours = false)
{
    return AdEntry{block, position, address, yours};
}

constexpr short P = BlockHit::Promoted;
constexpr short L = BlockHit::Link;
constexpr short R = BlockHit::Right;

// The three block hits are worked out from the ads, while the line is taken as given, so the two
// have to be kept in step by hand. For k1 the ads give promoted count 4 with position 3, and right
// count 2 with position 0, since nothing there is marked.
HistoryEntry entry(const QString &keyword, const QString &line, const QList<AdEntry> &ads, bool failed = false)
{
    HistoryEntry e;
    e.keyword = keyword;
    e.line = line;
    e.failed = failed;
    e.ads = ads;
    for (const AdEntry &a : ads) {
        BlockHit &hit = a.block == P ? e.promoted : a.block == L ? e.link : e.right;
        hit.count = qMax(hit.count, a.position);
        // Position 0 means not found yet, so the first marked ad of a block sets it and later ones
        // leave it alone.
        if (a.yours && hit.position == 0)
            hit.position = a.position;
    }
    return e;
}

// A run for "www.me.com": rival.com on every page and first twice; other.com
// above you twice; third.com and alpha.com tie on keywords and above.
QList<HistoryEntry> run()
{
    return {
        entry("k1", "推广:第3名,共4条 链接0条 右侧2条",
              {ad(P, 1, "rival.com"), ad(P, 2, "www.other.com"), ad(P, 3, "www.me.com", true), ad(P, 4, "rival.com/b"),
               ad(R, 1, "www.third.com"), ad(R, 2, "me.com/shop")}),
        // You are in 右侧 only: the sites of 推广 are not above you.
        entry("k2", "右侧:第2名,共3条 推广2条 链接0条",
              {ad(P, 1, "www.third.com"), ad(P, 2, "rival.com"), ad(R, 1, "WWW.Other.com/x"),
               ad(R, 2, "www.me.com", true), ad(R, 3, "www.Alpha.com")}),
        // An entry that holds the checked address is yours, whatever its site.
        entry("k3", "链接:第1名,共1条 推广1条 右侧0条", {ad(P, 1, "rival.com"), ad(L, 1, "www.me.com.cn/x", true)}),
        entry("k4", "查询超时", {}, true),
        entry("k5", "无 推广0条 链接0条 右侧2条", {ad(R, 1, ""), ad(R, 2, "alpha.com")}),
    };
}

TEST(CompetitorTable, CountsPerKeywordSortedAndYourOwnLeftOut)
{
    const QList<CompetitorSite> table = CompetitorTable(run(), "www.me.com");
    QStringList rows;
    for (const CompetitorSite &s : table)
        rows << QStringLiteral("%1 %2 %3 %4").arg(s.site).arg(s.keywords).arg(s.above).arg(s.first);
    // After the site come keywords, above and first. rival.com is in k1, k2 and k3 but above you
    // in k1 alone, because in k2 and k3 you stand in another block than it does. Rows go by
    // keywords, then above, then name, which puts alpha.com before third.com although third.com
    // has a first place. The blank address in k5 makes no row.
    EXPECT_EQ(rows, (QStringList{"rival.com 3 1 2", "other.com 2 2 0", "alpha.com 2 0 0", "third.com 2 0 1"}));
    ASSERT_EQ(table.size(), 4);
    // Means over every entry of the site in the block; 0 where it never shows.
    EXPECT_DOUBLE_EQ(table[0].meanPosition[0], 2.0); // 1, 4, 2, 1
    EXPECT_DOUBLE_EQ(table[0].meanPosition[1], 0.0);
    EXPECT_DOUBLE_EQ(table[1].meanPosition[2], 1.0);
    // alpha.com stands third in k2 and second in k5, so (3 + 2) / 2.
    EXPECT_DOUBLE_EQ(table[2].meanPosition[2], 2.5);
}

TEST(CompetitorTable, AboveOnlyInTheBlockYourLineNames)
{
    // You are absent from 推广 and 链接: sites there stand above nobody; a
    // "无" line has no place to be above.
    const QList<HistoryEntry> entries{
        entry("a", "右侧:第3名,共3条 推广1条 链接1条",
              {ad(P, 1, "x.com"), ad(L, 1, "y.com"), ad(R, 1, "z.com"), ad(R, 2, "x.com"), ad(R, 3, "me.com", true)}),
        entry("b", "无 推广2条 链接0条 右侧0条", {ad(P, 1, "x.com"), ad(P, 2, "y.com")}),
        entry("c", "推广:第1名,共2条 链接0条 右侧0条", {ad(P, 1, "me.com", true), ad(P, 2, "z.com")}),
    };
    QStringList rows;
    for (const CompetitorSite &s : CompetitorTable(entries, "me.com"))
        rows << QStringLiteral("%1 %2 %3").arg(s.site).arg(s.keywords).arg(s.above);
    // In "a" you are third on the right, below z.com and x.com, so each gets one; x.com's place in
    // 推广 adds nothing. In "c" z.com stands below you. x.com and z.com then tie and go by name.
    EXPECT_EQ(rows, (QStringList{"x.com 2 1", "z.com 2 1", "y.com 2 0"}));
}

// On either database: a file, or a PostgreSQL database of the test's own.
class CompetitorQueryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // m_server stays empty for SQLite, and path() goes by that. A failed ASSERT in SetUp keeps
        // the test body from running.
        if (GetParam()) {
            QString why;
            TestSupport::PgServer *server = TestSupport::PgServer::shared(&why);
            ASSERT_NE(server, nullptr) << why.toStdString();
            m_server = server->freshDatabase(&why);
            ASSERT_FALSE(m_server.isEmpty()) << why.toStdString();
        }
    }
    QString path() const { return m_server.isEmpty() ? m_dir.filePath(QStringLiteral("Config.history.db")) : m_server; }

    // The run above as the recorder keeps it; its number.
    qint64 record()
    {
        QStringList keywords;
        for (const HistoryEntry &e : run())
            keywords << e.keyword;
        // The recorder reports trouble through this callback, so whatever it says here fails the
        // test.
        HistoryRecorder r([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        r.begin({path(), false, 20}, RunOrigin::CommandLine, QStringLiteral("当前"), QStringLiteral("www.me.com"),
                keywords);
        int i = 0;
        for (const HistoryEntry &e : run()) {
            ResultPageReading reading;
            reading.promoted = e.promoted;
            reading.link = e.link;
            reading.right = e.right;
            reading.ads = e.ads;
            r.record(i++, e.keyword, e.line, e.failed, reading, QString());
        }
        r.end(true);
        return r.runId();
    }

    QTemporaryDir m_dir;
    QString m_server;
};

INSTANTIATE_TEST_SUITE_P(Backends, CompetitorQueryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "PostgreSQL" : "SQLite"; });

TEST_P(CompetitorQueryTest, TheTwoFormsTextAndCsv)
{
    const qint64 id = record();
    ASSERT_NE(id, 0);

    const HistoryAnswer table = AnswerCompetitorQuery(path(), {id, QString(), false});
    EXPECT_EQ(table.status, HistoryAnswer::Status::Found);
    EXPECT_EQ(QString::fromUtf8(table.output),
              "rival.com\t3\t1\t2\nother.com\t2\t2\t0\nalpha.com\t2\t0\t0\nthird.com\t2\t0\t1\n");

    const HistoryAnswer k1 = AnswerCompetitorQuery(path(), {id, "k1", false});
    // The star follows the recorded mark and not the site: me.com/shop has none, though the table
    // leaves it out as your own.
    EXPECT_EQ(QString::fromUtf8(k1.output), QStringLiteral("推广\t1\trival.com\n推广\t2\twww.other.com\n"
                                                           "推广\t3\twww.me.com\t*\n推广\t4\trival.com/b\n"
                                                           "右侧\t1\twww.third.com\n右侧\t2\tme.com/shop\n"));
    // A failed check: found, no entries.
    const HistoryAnswer k4 = AnswerCompetitorQuery(path(), {id, "k4", false});
    EXPECT_EQ(k4.status, HistoryAnswer::Status::Found);
    EXPECT_TRUE(k4.output.isEmpty());

    const HistoryAnswer csvTable = AnswerCompetitorQuery(path(), {id, QString(), true});
    // rival.com's promoted mean is (1 + 4 + 2 + 1) / 4 = 2.0. A block where a site does not show
    // is an empty field here, while the table itself holds 0.0. The three bytes in front are the
    // UTF-8 byte order mark.
    EXPECT_EQ(csvTable.output,
              "\xEF\xBB\xBF"
                  + QStringLiteral("网站,关键词数,排在前面,推广第一,推广平均位置,链接平均位置,右侧平均位置\r\n"
                             "rival.com,3,1,2,2.0,,\r\nother.com,2,2,0,2.0,,1.0\r\n"
                             "alpha.com,2,0,0,,,2.5\r\nthird.com,2,0,1,1.0,,1.0\r\n")
                        .toUtf8());
    const HistoryAnswer csvK3 = AnswerCompetitorQuery(path(), {id, "k3", true});
    EXPECT_EQ(csvK3.output,
              "\xEF\xBB\xBF"
                  + QStringLiteral("区块,位置,显示网址,自己\r\n推广,1,rival.com,\r\n链接,1,www.me.com.cn/x,*\r\n").toUtf8());
}

TEST_P(CompetitorQueryTest, AnUnknownRunOrKeywordIsNotFoundAndPrintsNothing)
{
    // No file at all, and none made by asking.
    EXPECT_EQ(AnswerCompetitorQuery(path(), {1, QString(), false}).status, HistoryAnswer::Status::NotFound);
    // On a server path() is an address, so there is no file to look for.
    if (!GetParam())
        EXPECT_FALSE(QFile::exists(path()));
    const qint64 id = record();
    // The last two name a run that exists, so there it is the keyword that is unknown; "K1" shows
    // that case matters. A failed check such as k4 differs from these: it is Found with empty
    // output.
    for (const CompetitorQuery &q : {CompetitorQuery{id + 1, QString(), false}, CompetitorQuery{id + 1, "k1", true},
                                     CompetitorQuery{id, "无此词", false}, CompetitorQuery{id, "K1", true}}) {
        const HistoryAnswer answer = AnswerCompetitorQuery(path(), q);
        EXPECT_EQ(answer.status, HistoryAnswer::Status::NotFound) << q.run << ' ' << q.keyword.toStdString();
        EXPECT_TRUE(answer.output.isEmpty());
    }
}

} // namespace
