// The simulator over plain HTTP, without the browser engine.
#include "BlockScan.h"
#include "SearchPage.h"
#include "SimCatalog.h"
#include "SimServer.h"
#include "common/Gb18030.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

qint64 msSince(Clock::time_point start)
{
    // duration_cast cuts to whole milliseconds, so a check such as `>= 400` cannot pass on 399.9
    // ms. The steady clock does not jump when the system time is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

QString body(const httplib::Result &r)
{
    // Reads the bytes as UTF-8, so a GB18030 document must be taken from r->body instead. A failed
    // request gives a null string, which then differs from the page text it is compared with.
    return r ? QString::fromStdString(r->body) : QString();
}

// The keyword as the program writes it into an address.
std::string searchPath(const QString &keyword)
{
    // 鲜花 becomes /s?wd=%E9%B2%9C%E8%8A%B1. The clients here turn off httplib's own encoding, so
    // these bytes reach the server unchanged.
    return "/s?wd=" + QUrl::toPercentEncoding(keyword).toStdString();
}

// One request over a plain socket, the answer's bytes as they came (httplib's
// client would decode header values). Bounded by `timeoutMs` overall.
std::string rawGet(quint16 port, const std::string &path, int timeoutMs = 5000)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        // Connection: close makes the server end the connection after its answer; recv() then
        // gives 0 and the loop stops without waiting for the timeout.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole test program.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            const auto start = Clock::now();
            char buf[4096];
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                // Worked out afresh each round, so that an answer trickling in byte by byte cannot
                // stretch the wait past timeoutMs as a fixed poll() timeout would allow.
                const int left = timeoutMs - int(msSince(start));
                if (left <= 0 || ::poll(&p, 1, left) <= 0)
                    break;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                answer.append(buf, size_t(n));
            }
        }
    }
    ::close(fd);
    return answer;
}

class SimServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }

    // Made anew for each request, so the port is read again and a restart on another one is
    // followed. The read timeout also bounds how long a test sits on a hanging page.
    std::unique_ptr<httplib::Client> client(int readTimeoutSec = 10)
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", m_server.port());
        c->set_url_encode(false); // paths are sent exactly as written
        c->set_connection_timeout(5);
        c->set_read_timeout(readTimeoutSec);
        return c;
    }

    httplib::Result get(const std::string &path) { return client()->Get(path); }

    SimServer m_server;
};

TEST_F(SimServerTest, ListensOnLoopbackAndNamesItsEndpoints)
{
    ASSERT_NE(m_server.port(), 0);
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(m_server.port());
    EXPECT_EQ(m_server.baseUrl(), base);
    // One server plays several sites: %1 is the loopback address with its port, %2 the port alone,
    // put after a .localhost name where a site has a host of its own. The lines end in CR LF.
    EXPECT_EQ(m_server.endpointsIni(),
              QStringLiteral("[Endpoints]\r\nSearchSite=http://so.localhost:%2\r\nConsoleSite=%1\r\nLoginSite=%1\r\n"
                             "PromoSiteHost=e.vantrel-sim.test\r\nClickCounterImage=%1/c.gif\r\n"
                             "ChatServiceSite=http://kf.localhost:%2\r\nAnalyticsServiceSite=http://tongji.localhost:%2/tongji\r\n"
                             "IpLookupSite=http://ip.localhost:%2\r\nPublisherSite=%1/publisher\r\n")
                  .arg(base, QString::number(m_server.port())));
}

TEST_F(SimServerTest, SecondServerCannotTakeTheSamePort)
{
    SimServer other;
    EXPECT_FALSE(other.start(m_server.port()));
    EXPECT_FALSE(m_server.start()); // already running
}

TEST_F(SimServerTest, StopsTwiceAndStartsAgain)
{
    m_server.stop();
    m_server.stop();
    // Port 0 stands for a stopped server. The restart may come up on another port; get() asks for
    // the current one.
    EXPECT_EQ(m_server.port(), 0);
    ASSERT_TRUE(m_server.start());
    EXPECT_EQ(get("/c.gif")->status, 200);
}

TEST_F(SimServerTest, EveryBuiltInPageShowsItsCatalogAds)
{
    const BlockScan::PageMarkers m = BlockScan::sourceMarkers(m_server.baseUrl());
    for (const SimCatalogEntry &entry : SimCatalog::builtIn()) {
        SCOPED_TRACE(entry.keyword.toStdString());
        const auto r = get(searchPath(entry.keyword));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
        const QString page = body(r);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
        EXPECT_TRUE(page.contains(m.counter + QStringLiteral("?t=")));
        const QStringList promoted = BlockScan::entries(page, m.promoted);
        const QStringList link = BlockScan::entries(page, m.link);
        const QStringList right = BlockScan::entries(page, m.right);
        EXPECT_EQ(promoted, BlockScan::displays(entry.ads.promoted));
        // The page shows link entries in upper case. Joining, raising and splitting handles the
        // whole block at once; SkipEmptyParts matters for an empty block, where splitting "" would
        // otherwise give a list with one empty string.
        EXPECT_EQ(link, BlockScan::displays(entry.ads.link).join(QLatin1Char('\n')).toUpper().split(QLatin1Char('\n'),
                                                                                              Qt::SkipEmptyParts));
        EXPECT_EQ(right, BlockScan::displays(entry.ads.right));
        EXPECT_EQ(BlockScan::resultLine(promoted, link, right, SimCatalog::demoDisplayAddress()), entry.demoResultLine);
    }
}

TEST(SimCatalogTest, DemoLinesAgreeWithTheAds)
{
    QSet<QString> kinds;
    for (const SimCatalogEntry &entry : SimCatalog::builtIn()) {
        SCOPED_TRACE(entry.keyword.toStdString());
        // The recorded line is held against two separate calculations, the scanner's here and the
        // catalog's own below, so a change in one of them or in the ads shows.
        EXPECT_EQ(BlockScan::resultLine(BlockScan::displays(entry.ads.promoted), BlockScan::displays(entry.ads.link),
                                        BlockScan::displays(entry.ads.right), SimCatalog::demoDisplayAddress()),
                  entry.demoResultLine);
        EXPECT_EQ(SimCatalog::resultLine(entry.ads, SimCatalog::demoDisplayAddress()), entry.demoResultLine);
        // The first three characters tell the kind of line: 推广: for a hit in the promoted block, 无
        // 推 for a miss. Comparing whole sets also rejects a kind that is not listed.
        kinds.insert(entry.demoResultLine.left(3));
    }
    // Hits in every block and a miss.
    EXPECT_EQ(kinds, (QSet<QString>{QStringLiteral("推广:"), QStringLiteral("链接:"), QStringLiteral("右侧:"),
                                    QStringLiteral("无 推")}));
}

TEST(SimCatalogTest, DerivedPagesAreStableAndVaried)
{
    int emptyBlocks = 0, demoPages = 0;
    QSet<int> counts;
    for (int i = 0; i < 300; ++i) {
        const QString keyword = QStringLiteral("关键词") + QString::number(i);
        const SimAdBlocks a = SimCatalog::adsFor(keyword);
        const SimAdBlocks b = SimCatalog::derivedAds(keyword);
        bool demo = false;
        for (const QList<SimAd> *block : {&a.promoted, &a.link, &a.right}) {
            // With 5 as the largest size, the six different sizes asked for below can only be 0,
            // 1, 2, 3, 4 and 5, so each of them has to occur.
            ASSERT_LE(block->size(), 5);
            counts.insert(int(block->size()));
            emptyBlocks += block->isEmpty();
            for (const SimAd &ad : *block)
                demo = demo || ad.display.contains(SimCatalog::demoDisplayAddress());
        }
        demoPages += demo;
        EXPECT_EQ(BlockScan::displays(a.promoted), BlockScan::displays(b.promoted));
        EXPECT_EQ(BlockScan::displays(a.link), BlockScan::displays(b.link));
        EXPECT_EQ(BlockScan::displays(a.right), BlockScan::displays(b.right));
    }
    EXPECT_EQ(counts.size(), 6); // 0..5
    // Loose bounds on a fixed set: 300 pages have 900 blocks, of which more than 50 must be empty,
    // and the demo address must be on more than 50 but fewer than 200 pages.
    EXPECT_GT(emptyBlocks, 50);
    EXPECT_GT(demoPages, 50);
    EXPECT_LT(demoPages, 200);
}

TEST(SimCatalogTest, RivalsShowFromDayTwoAndMoveFromDayToDay)
{
    QStringList keywords;
    for (const SimCatalogEntry &entry : SimCatalog::builtIn())
        keywords << entry.keyword;
    for (int i = 0; i < 20; ++i)
        keywords << QStringLiteral("关键词") + QString::number(i);

    // Where each rival stood on each keyword's page, per day.
    QMap<QString, QSet<QString>> placesOf; // rival + keyword -> "block:position" over the days
    QMap<QString, int> pagesWith;          // rival -> pages of days 2..8 that show it
    for (const QString &keyword : keywords) {
        SCOPED_TRACE(keyword.toStdString());
        // Day 1 is the page as always, rivals nowhere.
        const SimAdBlocks first = SimCatalog::dayAds(keyword, 1);
        const SimAdBlocks usual = SimCatalog::adsFor(keyword);
        EXPECT_EQ(BlockScan::displays(first.promoted), BlockScan::displays(usual.promoted));
        EXPECT_EQ(BlockScan::displays(first.link), BlockScan::displays(usual.link));
        EXPECT_EQ(BlockScan::displays(first.right), BlockScan::displays(usual.right));
        for (int day = 2; day <= 8; ++day) {
            const SimAdBlocks ads = SimCatalog::dayAds(keyword, day);
            // previewAds() gives the same day's page before rivals are added, which is the
            // reference for the other ads and their order.
            const SimAdBlocks shuffled = SimCatalog::previewAds(keyword, day);
            const QList<SimAd> *blocks[] = {&ads.promoted, &ads.link, &ads.right};
            const QList<SimAd> *without[] = {&shuffled.promoted, &shuffled.link, &shuffled.right};
            for (int b = 0; b < 3; ++b) {
                QStringList others;
                for (int p = 0; p < blocks[b]->size(); ++p) {
                    const QString display = (*blocks[b])[p].display;
                    if (!SimCatalog::rivalSites().contains(display)) {
                        others << display;
                        continue;
                    }
                    EXPECT_FALSE(display.contains(SimCatalog::demoDisplayAddress(), Qt::CaseInsensitive));
                    // The place is block and position from 1, so 0:1 is the top of the promoted
                    // block. The set keeps different places once, and its size over the seven days
                    // tells whether the rival moved.
                    placesOf[display + keyword].insert(QStringLiteral("%1:%2").arg(b).arg(p + 1));
                    ++pagesWith[display];
                }
                // The rivals come on top of the day's ads, which keep their order.
                EXPECT_EQ(others, BlockScan::displays(*without[b])) << day;
            }
            // The same day gives the same page.
            EXPECT_EQ(BlockScan::displays(SimCatalog::dayAds(keyword, day).right), BlockScan::displays(ads.right));
        }
    }
    // Seven days, 2 to 8, for each keyword. With 30 keywords that is 210 pages, and a rival must
    // be counted more than 210 * 2 / 3 = 140 times.
    const int pages = int(keywords.size()) * 7;
    int moved = 0;
    for (const QSet<QString> &places : placesOf)
        moved += places.size() > 1;
    // A rival that shows nowhere has no entry in the map and the loop below would pass over it;
    // comparing the sizes first catches that.
    ASSERT_EQ(pagesWith.size(), SimCatalog::rivalSites().size());
    for (auto it = pagesWith.cbegin(); it != pagesWith.cend(); ++it)
        EXPECT_GT(it.value(), pages * 2 / 3) << it.key().toStdString();
    // Most rivals change places on most keywords over the week.
    EXPECT_GT(moved, int(placesOf.size()) * 2 / 3);
}

TEST_F(SimServerTest, UnknownKeywordPagesAreDeterministic)
{
    const BlockScan::PageMarkers m = BlockScan::sourceMarkers(m_server.baseUrl());
    for (const QString &keyword : {QStringLiteral("手机"), QStringLiteral("律师事务所"), QStringLiteral("hello world")}) {
        SCOPED_TRACE(keyword.toStdString());
        const QString first = body(get(searchPath(keyword)));
        EXPECT_EQ(first, body(get(searchPath(keyword))));
        const SimAdBlocks ads = SimCatalog::derivedAds(keyword);
        EXPECT_EQ(BlockScan::entries(first, m.promoted), BlockScan::displays(ads.promoted));
        EXPECT_EQ(BlockScan::entries(first, m.right), BlockScan::displays(ads.right));
        EXPECT_EQ(BlockScan::entries(first, m.link).size(), ads.link.size());
    }
}

struct KeywordCase {
    const char *name;
    const char *path;     // as the program writes it
    const char16_t *keyword;
};

TEST_F(SimServerTest, KeywordsArriveExactly)
{
    // Each path is written out by hand and not through searchPath(), so the decoding is tested by
    // itself. A plus stays a plus, unlike in form data, and a percent sign without two hex digits
    // after it stays as it is: 50% gives 50%.
    const KeywordCase cases[] = {
        {"Chinese", "/s?wd=%E9%B2%9C%E8%8A%B1", u"鲜花"},
        {"PlusIsAPlus", "/s?wd=a+b", u"a+b"},
        {"EncodedPlusHashSlashBlank", "/s?wd=c%2B%2B/c%23%20%E6%95%99%E7%A8%8B", u"c++/c# 教程"},
        {"AmpersandAndPercent", "/s?wd=T%E6%81%A4%26%E8%A2%9C%E5%AD%90%20100%25", u"T恤&袜子 100%"},
        {"LonePercentStays", "/s?wd=50%", u"50%"},
    };
    for (const KeywordCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString keyword = QString::fromUtf16(c.keyword);
        const QString page = body(get(c.path));
        const SearchPage expected(keyword, SimCatalog::adsFor(keyword), m_server.baseUrl());
        EXPECT_EQ(page, expected.html());
        // replace() changes the string in place, hence the copy of `keyword`. The title has to be
        // escaped: the ampersand in T恤&袜子 100% must appear as an entity.
        EXPECT_TRUE(page.contains(QStringLiteral("<title>") + QString(keyword).replace(QLatin1String("&"), QLatin1String("&amp;"))
                                  + QStringLiteral("_模拟搜索</title>")));
    }
}

TEST_F(SimServerTest, CounterImageAndLandingPage)
{
    const auto gif = get("/c.gif?t=1&q=x");
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->status, 200);
    EXPECT_EQ(gif->get_header_value("Content-Type"), "image/gif");
    EXPECT_EQ(gif->body.substr(0, 6), "GIF89a");
    const QString landing = body(get("/landing?wd=x&to=www.vantrel-demo.com%2Fseo"));
    EXPECT_TRUE(landing.contains(QStringLiteral("<h1 id=\"site\">www.vantrel-demo.com/seo</h1>")));
}

TEST_F(SimServerTest, SearchSiteRootIsTheSearchBoxAndTheConsolesIsTheLogin)
{
    const std::string port = std::to_string(m_server.port());
    const auto search = client()->Get("/", {{"Host", "so.localhost:" + port}});
    ASSERT_TRUE(search);
    EXPECT_EQ(search->status, 200);
    EXPECT_TRUE(body(search).contains(QStringLiteral("name=\"wd\" id=\"kw\" value=\"\"")));
    EXPECT_FALSE(body(search).contains(QLatin1String("entered_login")));
    // Results pages answer on either name.
    EXPECT_EQ(body(client()->Get(searchPath(QStringLiteral("鲜花")), {{"Host", "SO.localhost:" + port}})),
              body(get(searchPath(QStringLiteral("鲜花")))));

    const auto console = get("/");
    ASSERT_TRUE(console);
    EXPECT_TRUE(body(console).contains(QLatin1String("entered_login")));
}

TEST_F(SimServerTest, PublisherPages)
{
    for (const char *path : {"/publisher/", "/publisher/ad.asp", "/publisher/default.asp", "/publisher/tool/",
                             "/publisher/wish", "/publisher/help.asp", "/publisher/download.asp"}) {
        SCOPED_TRACE(path);
        const auto r = get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_TRUE(body(r).contains(QStringLiteral("<title>Vantrel ")));
    }
    EXPECT_TRUE(body(get("/publisher/")).contains(QStringLiteral("<title>Vantrel 官方网站</title>")));
    EXPECT_EQ(get("/no/such/page")->status, 404);
    EXPECT_EQ(get("/publisher/no/such/page")->status, 404);
    EXPECT_EQ(get("/ad.asp")->status, 404);
}

TEST_F(SimServerTest, VersionDocumentIsGb18030AndFollowsTheSwitch)
{
    auto r = get("/publisher/ver.txt");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=gb18030");
    // This text is plain ASCII, whose bytes are the same in GB18030 and UTF-8; the encoding itself
    // is put to the test by 测试版 below.
    EXPECT_EQ(QByteArray::fromStdString(r->body), Gb18030::encode(QStringLiteral("softver V1.3")));

    // The switch's value comes percent-encoded in UTF-8 and is served in GB18030, so it has to be
    // decoded and encoded again on the way.
    EXPECT_EQ(body(get("/sim/control?latest=V1.4%20%E6%B5%8B%E8%AF%95%E7%89%88")), QStringLiteral("ok"));
    r = get("/publisher/ver.txt");
    EXPECT_EQ(QByteArray::fromStdString(r->body), Gb18030::encode(QStringLiteral("softver V1.4 测试版")));
    EXPECT_EQ(Gb18030::decode(QByteArray::fromStdString(r->body)), QStringLiteral("softver V1.4 测试版"));
}

TEST_F(SimServerTest, ControlRejectsWhatItDoesNotKnow)
{
    EXPECT_EQ(get("/sim/control?colour=red")->status, 400);
    EXPECT_EQ(get("/sim/control?search=sideways")->status, 400);
    EXPECT_EQ(get("/sim/control?search=slow&ms=soon")->status, 400);
    EXPECT_EQ(body(get("/sim/control?search=normal")), QStringLiteral("ok"));
    // Days count from 1, so 0 is refused just like a word.
    EXPECT_EQ(get("/sim/control?day=0")->status, 400);
    EXPECT_EQ(get("/sim/control?day=soon")->status, 400);
}

TEST_F(SimServerTest, OneKeywordsSwitchAndOtherDays)
{
    const std::string flowers = searchPath(QStringLiteral("鲜花"));
    const std::string tickets = searchPath(QStringLiteral("机票"));
    const QString counter = m_server.baseUrl() + QStringLiteral("/c.gif");
    // Fetched before any switch is set, as the reference for the page that must stay unchanged
    // below and return on day 1.
    const QString usual = body(get(tickets));

    // A switch for one keyword leaves the others as they are.
    ASSERT_EQ(body(get("/sim/control?search=nocounter&keyword=%E9%B2%9C%E8%8A%B1")), QStringLiteral("ok"));
    EXPECT_FALSE(body(get(flowers)).contains(counter));
    EXPECT_EQ(body(get(tickets)), usual);
    ASSERT_TRUE(m_server.control(QStringLiteral("search=normal&keyword=鲜花")));
    EXPECT_TRUE(body(get(flowers)).contains(counter));
    // A switch without keyword= lifts every keyword's own.
    ASSERT_TRUE(m_server.control(QStringLiteral("search=nocounter&keyword=鲜花")));
    ASSERT_TRUE(m_server.control(QStringLiteral("search=normal")));
    EXPECT_TRUE(body(get(flowers)).contains(counter));
    EXPECT_FALSE(m_server.control(QStringLiteral("search=sideways&keyword=鲜花")));

    // Another day shows that day's ads; day 1 as always.
    ASSERT_TRUE(m_server.control(QStringLiteral("day=3")));
    const SearchPage day3(QStringLiteral("机票"), SimCatalog::dayAds(QStringLiteral("机票"), 3), m_server.baseUrl());
    EXPECT_EQ(body(get(tickets)), day3.html());
    ASSERT_TRUE(m_server.control(QStringLiteral("day=1")));
    EXPECT_EQ(body(get(tickets)), usual);
}

TEST_F(SimServerTest, SearchMisbehaviours)
{
    const std::string path = searchPath(QStringLiteral("鲜花"));
    const QString counter = m_server.baseUrl() + QStringLiteral("/c.gif");

    // The switches follow one another without a return to normal in between: each search= replaces
    // the one before.
    ASSERT_EQ(body(get("/sim/control?search=nocounter")), QStringLiteral("ok"));
    QString page = body(get(path));
    EXPECT_TRUE(page.contains(QStringLiteral("www.vantrel-demo.com")));
    EXPECT_FALSE(page.contains(counter));

    ASSERT_EQ(body(get("/sim/control?search=status&code=503")), QStringLiteral("ok"));
    auto r = get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(body(r), QStringLiteral("<p>status 503</p>"));

    ASSERT_EQ(body(get("/sim/control?search=drop")), QStringLiteral("ok"));
    EXPECT_FALSE(get(path));

    ASSERT_EQ(body(get("/sim/control?search=slow&ms=400")), QStringLiteral("ok"));
    {
        const auto start = Clock::now();
        qint64 firstAt = -1;
        std::string received;
        auto c = client();
        // With a receiver httplib hands the body over in pieces instead of filling r->body, so the
        // text is gathered here and the time of the first piece can be taken.
        r = c->Get(path, [&](const char *data, size_t len) {
            if (firstAt < 0)
                firstAt = msSince(start);
            received.append(data, len);
            return true;
        });
        ASSERT_TRUE(r);
        // The two bounds show that the page came in two steps: the first piece in under 300 ms,
        // the end not before the 400 ms asked for.
        EXPECT_LT(firstAt, 300);
        EXPECT_GE(msSince(start), 400);
        EXPECT_TRUE(QString::fromStdString(received).contains(counter));
    }

    ASSERT_EQ(body(get("/sim/control?search=normal")), QStringLiteral("ok"));
    page = body(get(path));
    EXPECT_TRUE(page.contains(counter));
}

// One keyword's page in ten misbehaves, the same way on every load, and
// which ones follow from the seed: a long run can be repeated exactly.
TEST_F(SimServerTest, RandomMisbehaviourIsSeededPerKeyword)
{
    const QString counter = m_server.baseUrl() + QStringLiteral("/c.gif");
    // Slow and hanging pages both miss the short read bound here.
    auto outcome = [&](const QString &keyword) {
        const auto r = client(1)->Get(searchPath(keyword));
        if (!r)
            return QStringLiteral("none");
        if (r->status != 200)
            return QStringLiteral("status");
        return body(r).contains(counter) ? QStringLiteral("normal") : QStringLiteral("nocounter");
    };
    auto faulty = [&](quint64 seed) {
        EXPECT_EQ(body(get("/sim/control?search=random&rate=10&ms=3000&seed=" + std::to_string(seed))),
                  QStringLiteral("ok"));
        QMap<QString, QString> found;
        for (int i = 1; i <= 100; ++i) {
            const QString keyword = QStringLiteral("关键词") + QString::number(i);
            const QString seen = outcome(keyword);
            if (seen != QStringLiteral("normal"))
                found.insert(keyword, seen);
        }
        return found;
    };

    const QMap<QString, QString> first = faulty(7);
    // One in ten of 100 pages makes about 10; the bounds leave room for the spread of a single
    // seed.
    EXPECT_GE(first.size(), 3);
    EXPECT_LE(first.size(), 25);
    // /sim/fault names each keyword's way, as it was seen.
    const QMap<QString, QString> seenAs = {{"normal", "normal"}, {"slow", "none"},        {"hang", "none"},
                                           {"drop", "none"},     {"status", "status"},    {"nocounter", "nocounter"}};
    for (int i = 1; i <= 100; ++i) {
        const QString keyword = QStringLiteral("关键词") + QString::number(i);
        std::string path = searchPath(keyword);
        // Puts the other path before the same query: the three characters /s? give way to
        // /sim/fault?, so the wd= part is kept as it was encoded.
        path.replace(0, 3, "/sim/fault?");
        const QString way = body(get(path));
        // slow, hang and drop all map to `none`, since outcome() sees no answer in the three
        // cases. A way that is not in the map gives an empty string and fails the comparison.
        EXPECT_EQ(seenAs.value(way), first.value(keyword, QStringLiteral("normal"))) << way.toStdString();
    }
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(outcome(it.key()), it.value()) << it.key().toStdString();
    // Has to come after the checks above, because faulty(8) reseeds the running server and the
    // pages then no longer follow seed 7. QMap sorts its keys, so the two lists can be compared
    // directly.
    EXPECT_NE(faulty(8).keys(), first.keys());

    EXPECT_EQ(get("/sim/control?search=random&rate=0")->status, 400);
    ASSERT_EQ(body(get("/sim/control?search=normal")), QStringLiteral("ok"));
}

// Runs a request on its own thread and reports when its first bytes have come.
class BackgroundRequest
{
public:
    BackgroundRequest(quint16 port, std::string path)
        : m_thread([this, port, path] {
              httplib::Client c("127.0.0.1", port);
              c.set_url_encode(false);
              // Longer than the waits in the test, so that a request seen to end was ended by the
              // server and not by the client giving up.
              c.set_read_timeout(60);
              c.Get(path, [this](const char *data, size_t len) {
                  m_received.append(data, len);
                  m_gotData = true;
                  return true;
              });
              // Set after Get() has returned, when m_received is written no more. received() reads
              // the string once this flag is up, so the two threads do not touch it at the same
              // time.
              m_done = true;
          })
    {
    }
    // Waits until the request has ended, as the thread uses this object's members. A test must
    // therefore let the server release the request first, or sit here until the read timeout.
    ~BackgroundRequest() { m_thread.join(); }

    bool waitForData(int ms)
    {
        const auto start = Clock::now();
        while (!m_gotData && msSince(start) < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_gotData;
    }
    // With ms = 0 the loop is not entered and the call just reports whether the request has ended
    // by now.
    bool waitForEnd(int ms)
    {
        const auto start = Clock::now();
        while (!m_done && msSince(start) < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_done;
    }
    QString received() const { return m_done ? QString::fromStdString(m_received) : QString(); }

private:
    std::string m_received;
    std::atomic<bool> m_gotData{false};
    std::atomic<bool> m_done{false};
    // Declared last, so that it is constructed last: the thread starts at once and writes to the
    // string and flags above, which must exist by then.
    std::thread m_thread;
};

TEST_F(SimServerTest, StopEndsHangingPagesPromptly)
{
    ASSERT_EQ(body(get("/sim/control?search=hang")), QStringLiteral("ok"));
    BackgroundRequest hangingSearch(m_server.port(), searchPath(QStringLiteral("鲜花")));
    BackgroundRequest hangingTest(m_server.port(), "/test/hang");
    // Both pages have to be in the hanging phase before stop() is called; their first bytes prove
    // that the requests reached their handlers.
    ASSERT_TRUE(hangingSearch.waitForData(5000));
    ASSERT_TRUE(hangingTest.waitForData(5000));
    // Gives the page time to end wrongly, so the check that follows says that it hangs and is not
    // merely unfinished.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(hangingTest.waitForEnd(0));

    // An idle kept-alive connection must not hold stop() up either.
    httplib::Client idle("127.0.0.1", m_server.port());
    idle.set_keep_alive(true);
    ASSERT_TRUE(idle.Get("/c.gif"));

    const auto start = Clock::now();
    m_server.stop();
    EXPECT_LT(msSince(start), 1000);
    EXPECT_TRUE(hangingSearch.waitForEnd(2000));
    EXPECT_TRUE(hangingTest.waitForEnd(2000));
    EXPECT_TRUE(hangingTest.received().contains(QStringLiteral("<p id=\"first\">first part</p>")));
    // The part held back must not be sent when stop() releases the page; the client keeps the
    // first part and gets nothing more.
    EXPECT_FALSE(hangingTest.received().contains(QStringLiteral("last part")));
    EXPECT_TRUE(hangingSearch.received().contains(QStringLiteral("www.vantrel-demo.com")));
    EXPECT_FALSE(hangingSearch.received().contains(QStringLiteral("/c.gif")));
}

TEST_F(SimServerTest, HangingPageLetsGoWhenTheClientLeaves)
{
    // Every worker held by an abandoned hanging page would starve the server.
    for (int i = 0; i < 40; ++i) {
        httplib::Client c("127.0.0.1", m_server.port());
        // 0 s and 50000 µs, so 50 ms for each try and about 2 s for all 40. The connection is
        // closed at the latest by the client's destructor, which is how the server can learn that
        // nobody listens.
        c.set_read_timeout(0, 50000);
        EXPECT_FALSE(c.Get("/test/hang"));
    }
    const auto r = get("/c.gif");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

TEST_F(SimServerTest, SlowPageSendsItsFirstPartAtOnce)
{
    const auto start = Clock::now();
    qint64 firstAt = -1;
    std::string received;
    const auto r = client()->Get("/test/slow?ms=500", [&](const char *data, size_t len) {
        if (firstAt < 0)
            firstAt = msSince(start);
        received.append(data, len);
        return true;
    });
    ASSERT_TRUE(r);
    EXPECT_LT(firstAt, 300);
    EXPECT_GE(msSince(start), 500);
    EXPECT_EQ(QString::fromStdString(received),
              QStringLiteral("<!DOCTYPE html><html><head><title>slow</title></head><body><p id=\"first\">first part</p>"
                             "<p id=\"last\">last part</p></body></html>"));
}

TEST_F(SimServerTest, Redirect)
{
    // The value of `to` is decoded first, giving /test/echo?a=1&b=中; the last character is then
    // expected as %E4%B8%AD again, so that the Location header stays plain ASCII.
    const std::string answer = rawGet(m_server.port(), "/test/redirect?to=/test/echo%3Fa%3D1%26b%3D%E4%B8%AD");
    EXPECT_EQ(answer.rfind("HTTP/1.1 302 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nLocation: /test/echo?a=1&b=%E4%B8%AD\r\n"), std::string::npos) << answer;
    // Refused are targets that leave the server and those that would break the header: two leading
    // slashes name another host, browsers read a backslash as a slash, and %0D%0A would begin a
    // new header line. No target at all is refused too.
    for (const char *bad : {"/test/redirect?to=//example.com/", "/test/redirect?to=http://example.com/",
                            "/test/redirect?to=%2F%5Cexample.com", "/test/redirect?to=/a%0D%0AX:1", "/test/redirect"}) {
        SCOPED_TRACE(bad);
        const auto r = get(bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
    }
}

TEST_F(SimServerTest, StatusCodes)
{
    // Numbers are brought into the range 200 to 599: 42 becomes 200 and 700 becomes 599. A value
    // that is no number is refused with 400 instead.
    const struct {
        const char *code;
        int status;
    } cases[] = {{"404", 404}, {"500", 500}, {"201", 201}, {"42", 200}, {"700", 599}, {"302", 302}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const auto r = get(std::string("/test/status?code=") + c.code);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(body(r), QStringLiteral("<p>status %1</p>").arg(c.status));
    }
    // Kept out of the table, whose entries are checked for a body: HTTP allows none with 204.
    const auto r = get("/test/status?code=204");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 204);
    EXPECT_EQ(get("/test/status?code=x")->status, 400);
}

TEST_F(SimServerTest, DropAnswersNothing)
{
    EXPECT_FALSE(get("/test/drop"));
    // The raw socket shows that not even a partial status line is sent, which httplib's empty
    // result would not tell.
    EXPECT_EQ(rawGet(m_server.port(), "/test/drop"), "");
    EXPECT_TRUE(get("/c.gif")); // and the server carries on
}

TEST_F(SimServerTest, Cookies)
{
    auto r = get("/test/setcookie?name=session_id&value=abc123");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Set-Cookie"), "session_id=abc123; Path=/");
    EXPECT_TRUE(body(r).contains(QStringLiteral("<p id=\"done\">cookie set</p>")));
    // A semicolon would begin a cookie attribute, CR LF a new header, and a blank is not allowed
    // in a cookie value; without a name there is nothing to set.
    for (const char *bad : {"/test/setcookie?name=a%3Bb&value=1", "/test/setcookie?name=a&value=x%0D%0AX:1",
                            "/test/setcookie?name=a&value=b%20c", "/test/setcookie?value=1"}) {
        SCOPED_TRACE(bad);
        r = get(bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_FALSE(r->has_header("Set-Cookie"));
    }
    r = client()->Get("/test/cookies", {{"Cookie", "a=b; c=<d>&"}});
    EXPECT_TRUE(body(r).contains(QStringLiteral("<pre id=\"cookies\">a=b; c=&lt;d&gt;&amp;</pre>")));
}

TEST_F(SimServerTest, FormEchoDialogsPopup)
{
    const QString form = body(get("/test/form"));
    for (const char *part :
         {"<form id=\"f\" action=\"/test/echo\" method=\"get\">",
          "<input type=\"text\" name=\"entered_login\" id=\"entered_login\">",
          "<input type=\"password\" name=\"entered_password\">", "<input type=\"text\" name=\"entered_imagecode\">",
          "<input type=\"submit\" value=\"登录\">", "</form>",
          "<a name=\"Submit\" href=\"#\" onclick=\"document.getElementById('f').submit(); return false;\">登录</a>",
          "<div id=\"events\"></div>"})
        EXPECT_TRUE(form.contains(QString::fromUtf8(part))) << part;

    // Here the query is read as form data: the plus in a+b%26c is a blank, while /s?wd= keeps it.
    // The decoded a b&c is then escaped for HTML.
    const auto echo = get("/test/echo?entered_login=a+b%26c&x=%3Cy%3E&empty=");
    const QString page = body(echo);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>echo</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"param\" data-name=\"entered_login\">a b&amp;c</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"param\" data-name=\"x\">&lt;y&gt;</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div class=\"param\" data-name=\"empty\"></div>")));

    const QString dialogs = body(get("/test/dialogs"));
    for (const char *part : {"alert('a')", "confirm('c')", "prompt('p', 'x')", "window.print()", "<div id=\"result\">"})
        EXPECT_TRUE(dialogs.contains(QLatin1String(part))) << part;
    const QString popup = body(get("/test/popup"));
    EXPECT_TRUE(popup.contains(QStringLiteral("window.open('/test/echo?popup=1')")));
    EXPECT_TRUE(popup.contains(QStringLiteral("<a id=\"blank\" target=\"_blank\" href=\"/test/echo?blank=1\">new window</a>")));
}

TEST_F(SimServerTest, PictureChangesOnEveryFetchAndIsCounted)
{
    const QString page = body(get("/test/picture"));
    EXPECT_TRUE(page.contains(QStringLiteral("<img id=\"code\" src=\"/test/picture.png\" onload=\"this.dataset.loaded=1\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img id=\"foreign\" src=\"http://localhost:%1/test/picture.png\">")
                                  .arg(m_server.port())));
    // Fetching the page has not counted anything, as httplib does not load the images in it.
    EXPECT_EQ(body(get("/test/picture-count")), QStringLiteral("0"));
    const auto a = get("/test/picture.png");
    const auto b = get("/test/picture.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(a->get_header_value("Cache-Control"), "no-store");
    // The PNG signature has its letters in bytes 1 to 3, after a first byte of 0x89.
    EXPECT_EQ(a->body.substr(1, 3), "PNG");
    EXPECT_NE(a->body, b->body);
    EXPECT_EQ(body(get("/test/picture-count")), QStringLiteral("2"));
}

TEST_F(SimServerTest, BigPage)
{
    const auto r = get("/test/big?rows=8000");
    ASSERT_TRUE(r);
    EXPECT_GT(r->body.size(), 1500000u);
    EXPECT_LT(r->body.size(), 2200000u);
    const QString page = body(r);
    // Rows are numbered up to the number asked for, so 8000 is the last and 8001 must be missing;
    // the count rules out gaps and extras.
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"chk_8000\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"chk_8001\"")));
    EXPECT_EQ(page.count(QStringLiteral("<input type=\"checkbox\"")), 8000);
}

} // namespace
