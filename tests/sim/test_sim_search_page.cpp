// The results pages as the program sees them: loaded into the real engine,
// body HTML read back, rewritten with LegacyMarkup and cut with the ranking
// parser's markers. Also the sign-in through the login page and the console's
// preview pages, which need the engine's cookies.
#include "BlockScan.h"
#include "SimCatalog.h"
#include "SimServer.h"
#include "common/LegacyMarkup.h"
#include "common/TextHelpers.h"
#include "ranking/ResultParser.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

namespace {

// Upper bounds for a run that goes wrong: a wait ends as soon as its signal or answer arrives, so
// passing tests do not take this long.
constexpr int kLoadTimeoutMs = 30000;
constexpr int kScriptTimeoutMs = 10000;

// Loads `url` and waits (bounded) for the load to finish.
bool load(QWebEnginePage &page, const QUrl &url)
{
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    // Connected before load() is called, so that an end reported during that call is not missed.
    // The slot writes to this frame's locals through references.
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool success) {
        ok = success;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kLoadTimeoutMs, &loop, &QEventLoop::quit);
    page.load(url);
    // A quit() given before exec() has no effect, so entering the loop after the load has ended
    // would sit out the whole kLoadTimeoutMs. The flag prevents that.
    if (!finished)
        loop.exec();
    QObject::disconnect(connection);
    return finished && ok;
}

// The script's answer, or nothing when the engine does not answer in time.
// The answer may come after the wait has given up: it then finds its loop gone.
std::optional<QVariant> evaluate(QWebEnginePage &page, const QString &script)
{
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Shared with the callback, whose copy of the pointer keeps the answer's memory alive if the
    // engine replies after this function has returned.
    auto answer = std::make_shared<Answer>();
    auto loop = std::make_unique<QEventLoop>();
    QPointer<QEventLoop> guard(loop.get());
    page.runJavaScript(script, [answer, guard](const QVariant &result) {
        answer->done = true;
        answer->value = result;
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(kScriptTimeoutMs, loop.get(), &QEventLoop::quit);
    if (!answer->done)
        loop->exec();
    // `done` and not the value tells a timeout from a script without a result: the latter gives an
    // invalid QVariant, which is still an answer.
    if (!answer->done)
        return std::nullopt;
    return answer->value;
}

std::optional<QString> bodyHtml(QWebEnginePage &page)
{
    const auto value = evaluate(page, QStringLiteral("document.body.innerHTML"));
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

// Evaluates `script` every 50 ms until it gives true or `ms` have passed.
bool waitForScript(QWebEnginePage &page, const QString &script, int ms)
{
    // `ms` is looked at between rounds, not during one: a single evaluate() may itself take up to
    // kScriptTimeoutMs, so the whole wait can last longer than `ms`.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (evaluate(page, script).value_or(false).toBool())
            return true;
        // A nested event loop and not a sleep: the engine's signals and script answers are
        // delivered on this thread, and would stand still while it slept.
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return false;
}

// Records whether and when the page's load ended.
struct LoadWatch {
    // Make the watch before the load or click it is to observe, since an end reported earlier is
    // not seen. A later load on the same page overwrites `success`.
    explicit LoadWatch(QWebEnginePage &page)
    {
        QObject::connect(&page, &QWebEnginePage::loadFinished, &context, [this](bool ok) {
            finished = true;
            success = ok;
        });
    }
    bool waitUntilFinished(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!finished && timer.elapsed() < ms) {
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
        return finished;
    }
    // The receiver of the connection: when the watch is destroyed this object goes too and Qt
    // drops the connection, so the slot is not called with a dead `this`.
    QObject context;
    bool finished = false;
    bool success = false;
};

QStringList upper(const QStringList &list)
{
    QStringList out;
    for (const QString &s : list)
        out << s.toUpper();
    return out;
}

// What the login window does: set the three inputs by name and click the link named "Submit".
bool fillAndSubmit(QWebEnginePage &page, const QString &user, const QString &password, const QString &code)
{
    // A JSON array is also a JavaScript literal, so the values are quoted and escaped by the JSON
    // writer; a quote in a password cannot end the string early. Example:
    // ["demo","demo123","ABCD"] becomes the argument v.
    const QString args = QString::fromUtf8(QJsonDocument(QJsonArray{user, password, code}).toJson(QJsonDocument::Compact));
    // True means that the link was clicked, not that the login was accepted. A missing input makes
    // the script throw before its return, which ends as false.
    return evaluate(page, QStringLiteral("(function (v) {"
                                         " document.getElementsByName('entered_login')[0].value = v[0];"
                                         " document.getElementsByName('entered_password')[0].value = v[1];"
                                         " document.getElementsByName('entered_imagecode')[0].value = v[2];"
                                         " document.getElementsByName('Submit')[0].click();"
                                         " return true; })(")
                                  + args + QLatin1Char(')'))
        .value_or(false)
        .toBool();
}

class SimSearchPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server goes first, as the page's addresses are built from its port. If it fails,
        // ASSERT leaves SetUp() and gtest skips the test body; TearDown() still runs, with no page
        // to reset.
        ASSERT_TRUE(m_server.start());
        m_page = std::make_unique<QWebEnginePage>();
    }
    void TearDown() override
    {
        m_page.reset(); // pages go before the server they talk to
        m_server.stop();
    }

    // The rewritten body of the results page for `keyword`.
    QString legacyPage(const QString &keyword)
    {
        // The blank in `hello world` goes out as %20, not as a plus: the server takes a plus in wd
        // literally.
        const QUrl url(m_server.baseUrl() + QStringLiteral("/s?wd=") + QString::fromLatin1(QUrl::toPercentEncoding(keyword)));
        EXPECT_TRUE(load(*m_page, url)) << url.toString().toStdString();
        const auto html = bodyHtml(*m_page);
        // EXPECT and not ASSERT, which needs a function returning void. After a failure the test
        // goes on with an empty body.
        EXPECT_TRUE(html.has_value());
        return LegacyMarkup(html.value_or(QString()));
    }

    QString loginError()
    {
        const QString page = LegacyMarkup(bodyHtml(*m_page).value_or(QString()));
        return ExtractBetween(page, QStringLiteral("<DIV id=E title="), QStringLiteral(">"), QString()).trimmed();
    }

    // Submits the login form and waits for the answer (after its redirects) to
    // finish, so that no late signal of this load ends the wait of the next.
    bool submitLogin(const QString &user, const QString &password, const QString &code)
    {
        // The watch must exist before the click, which starts the load. The && chain then stops at
        // the first failure, so a form that could not be filled does not cost the full load
        // timeout.
        LoadWatch watch(*m_page);
        return fillAndSubmit(*m_page, user, password, code) && watch.waitUntilFinished(kLoadTimeoutMs) && watch.success;
    }

    bool signIn()
    {
        m_server.setFixedCaptcha(QStringLiteral("K7M2"));
        // submitLogin() also gives true when the login is refused, as the refusal is a page that
        // loads well; the userid in the final address is what shows that the sign-in worked.
        return load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/")))
               && submitLogin(QStringLiteral("demo"), QStringLiteral("demo123"), QStringLiteral("K7M2"))
               && m_page->url().toString().contains(QLatin1String("userid="));
    }

    SimServer m_server;
    std::unique_ptr<QWebEnginePage> m_page;
};

TEST_F(SimSearchPageTest, BlocksComeOutAsTheCatalogSays)
{
    QStringList keywords;
    for (const SimCatalogEntry &entry : SimCatalog::builtIn())
        keywords << entry.keyword;
    keywords << QStringLiteral("手机") << QStringLiteral("律师事务所") << QStringLiteral("hello world");

    const BlockScan::PageMarkers m = BlockScan::legacyMarkers(m_server.baseUrl());
    for (const QString &keyword : keywords) {
        SCOPED_TRACE(keyword.toStdString());
        const QString page = legacyPage(keyword);
        const SimAdBlocks ads = SimCatalog::adsFor(keyword);
        EXPECT_TRUE(page.contains(m.counter));

        const QStringList promoted = BlockScan::entries(page, m.promoted);
        const QStringList link = BlockScan::entries(page, m.link);
        const QStringList right = BlockScan::entries(page, m.right);
        EXPECT_EQ(promoted, BlockScan::displays(ads.promoted));
        EXPECT_EQ(link, upper(BlockScan::displays(ads.link)));
        EXPECT_EQ(right, BlockScan::displays(ads.right));

        // The raw markers, so that a broken region shows as such and not only as a wrong count.
        EXPECT_EQ(page.contains(m.promoted.regionStart), !ads.promoted.isEmpty());
        EXPECT_EQ(page.contains(m.link.regionStart), !ads.link.isEmpty());
        EXPECT_EQ(page.contains(m.right.regionStart), !ads.right.isEmpty());
        // Unlike the region starts, which appear when the block has ads, this end marker is
        // expected on every page, also with no promoted ads.
        EXPECT_TRUE(page.contains(m.promoted.regionEnd));

        if (const SimCatalogEntry *entry = SimCatalog::findBuiltIn(keyword)) {
            EXPECT_EQ(BlockScan::resultLine(promoted, link, right, SimCatalog::demoDisplayAddress()),
                      entry->demoResultLine);
        }
    }
}

TEST_F(SimSearchPageTest, NoCounterSwitchTakesTheMarkerAway)
{
    const BlockScan::PageMarkers m = BlockScan::legacyMarkers(m_server.baseUrl());
    ASSERT_TRUE(load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/sim/control?search=nocounter"))));
    const QString page = legacyPage(QStringLiteral("鲜花"));
    EXPECT_FALSE(page.contains(m.counter));
    EXPECT_EQ(BlockScan::entries(page, m.promoted).size(), 4);
}

TEST_F(SimSearchPageTest, SlowPageShowsItsFirstPartBeforeTheEnd)
{
    LoadWatch watch(*m_page);
    // Started directly, since load() would block until the end. The server holds the last part
    // back for 2500 ms and the wait below is given 2000, so the first part has to show while the
    // load is still open.
    m_page->load(QUrl(m_server.baseUrl() + QStringLiteral("/test/slow?ms=2500")));
    EXPECT_TRUE(waitForScript(*m_page,
                              QStringLiteral("!!document.getElementById('first') && !document.getElementById('last')"),
                              2000));
    EXPECT_FALSE(watch.finished);
    EXPECT_TRUE(watch.waitUntilFinished(kLoadTimeoutMs));
    EXPECT_TRUE(evaluate(*m_page, QStringLiteral("!!document.getElementById('last')")).value_or(false).toBool());
}

TEST_F(SimSearchPageTest, StopEndsAHangingSearchPage)
{
    ASSERT_TRUE(load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/sim/control?search=hang"))));
    LoadWatch watch(*m_page);
    m_page->load(QUrl(m_server.baseUrl() + QStringLiteral("/s?wd=%E9%B2%9C%E8%8A%B1")));
    // Waiting for the container makes sure that the first part has arrived before the body is
    // read; loadFinished cannot serve, as the page hangs.
    ASSERT_TRUE(waitForScript(*m_page, QStringLiteral("!!document.getElementById('ec_im_container')"), 5000));
    const QString page = LegacyMarkup(bodyHtml(*m_page).value_or(QString()));
    EXPECT_TRUE(page.contains(QStringLiteral("www.vantrel-demo.com")));
    EXPECT_FALSE(page.contains(m_server.baseUrl() + QStringLiteral("/c.gif")));
    EXPECT_FALSE(watch.finished);

    QElapsedTimer timer;
    timer.start();
    // stop() has to return quickly although a request is open, and the engine must then see its
    // load end. Whether that end counts as success is left open. TearDown() stops the server a
    // second time, which stop() allows.
    m_server.stop();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(watch.waitUntilFinished(3000));
}

TEST_F(SimSearchPageTest, PicturesLoadFromBothOrigins)
{
    ASSERT_TRUE(load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/test/picture"))));
    EXPECT_TRUE(waitForScript(*m_page,
                              QStringLiteral("document.getElementById('code').dataset.loaded === '1'"
                                             " && document.getElementById('code').naturalWidth === 80"
                                             " && document.getElementById('foreign').naturalWidth === 80"),
                              5000));
}

} // namespace

namespace {

TEST_F(SimSearchPageTest, SignsInThroughTheLoginPage)
{
    m_server.setFixedCaptcha(QStringLiteral("K7M2"));
    ASSERT_TRUE(load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/"))));
    // The picture shows once it has loaded, same-origin with the page.
    EXPECT_TRUE(waitForScript(*m_page,
                              QStringLiteral("(function () { var i = document.getElementById('imagecode');"
                                             " return i.complete && i.naturalWidth === 80"
                                             " && i.style.visibility === 'visible'; })()"),
                              5000));
    EXPECT_EQ(loginError(), QString());

    // A wrong code comes back as the marker the login window reads.
    ASSERT_TRUE(submitLogin(QStringLiteral("demo"), QStringLiteral("demo123"), QStringLiteral("ABCD")));
    EXPECT_EQ(loginError(), QStringLiteral("验证码错误"));

    ASSERT_TRUE(submitLogin(QStringLiteral("demo"), QStringLiteral("demo123"), QStringLiteral("K7M2")));
    EXPECT_EQ(m_page->url().toString(), m_server.baseUrl() + QStringLiteral("/console/main.do?userid=81234567"));

    // Signed in, the login page forwards straight to the console.
    ASSERT_TRUE(load(*m_page, QUrl(m_server.baseUrl() + QStringLiteral("/"))));
    EXPECT_EQ(m_page->url().toString(), m_server.baseUrl() + QStringLiteral("/console/main.do?userid=81234567"));
}

TEST_F(SimSearchPageTest, PreviewPagesParseToTheirLines)
{
    ASSERT_TRUE(signIn());
    const ResultPageMarkers markers{SimCatalog::promoSiteHost(), m_server.baseUrl() + QStringLiteral("/c.gif")};
    for (const SimCatalogEntry &entry : SimCatalog::builtIn()) {
        SCOPED_TRACE(entry.keyword.toStdString());
        for (const int area : {1, 2, 17}) {
            SCOPED_TRACE(area);
            const QUrl url(m_server.baseUrl() + QStringLiteral("/fc-mc/spread/preview.do?userid=81234567&vcode=&keyword=")
                           + QString::fromLatin1(QUrl::toPercentEncoding(entry.keyword)) + QStringLiteral("&area=")
                           + QString::number(area));
            ASSERT_TRUE(load(*m_page, url));
            const QString page = LegacyMarkup(bodyHtml(*m_page).value_or(QString()));
            const SimAdBlocks ads = SimCatalog::previewAds(entry.keyword, area);
            // Area 1 has to give the recorded demo line; for areas 2 and 17 the line is worked out
            // from the ads the catalog lists for that area.
            const QString expected =
                area == 1 ? entry.demoResultLine
                          : BlockScan::resultLine(BlockScan::displays(ads.promoted), BlockScan::displays(ads.link),
                                                  BlockScan::displays(ads.right), SimCatalog::demoDisplayAddress());
            // The program's own parser reads the page here, whereas the expected side comes from
            // catalog data, so markup that the parser cannot follow shows up as a difference.
            EXPECT_EQ(ParseResultHtml(page, SimCatalog::demoDisplayAddress(), markers), expected);
        }
    }
}

} // namespace
