/*
 * Starts one simulator for the whole test process and points the settings file and the search site
 * at it and at a temporary folder, then offers small helpers that load or fetch pages from it.
 */
#include "BrowserTestSupport.h"

#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class BrowserEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Asserted first, since the settings path is built from this folder.
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setSettingsFile(m_dir.filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(m_sim.start());
        // The search button must never leave the machine.
        AppEndpoints().SearchSite = m_sim.baseUrl();
    }

    void TearDown() override { m_sim.stop(); }

    QTemporaryDir m_dir;
    SimServer m_sim;
};

BrowserEnvironment *environment()
{
    // Made once, on the first call. The test framework takes ownership of the registered
    // environment and deletes it, so nothing here does.
    static BrowserEnvironment *env = [] {
        auto *e = new BrowserEnvironment;
        ::testing::AddGlobalTestEnvironment(e);
        return e;
    }();
    return env;
}

// Registered before main runs the tests.
const BrowserEnvironment *const kRegistered = environment();

} // namespace

namespace BrowserTestSupport {

SimServer &sim()
{
    return environment()->m_sim;
}

QString url(const QString &path)
{
    return sim().baseUrl() + path;
}

bool load(BrowserPane &pane, const QString &path, int timeoutMs)
{
    if (!pane.navigate(url(path)))
        return false;
    return pane.waitUntilLoaded(timeoutMs);
}

QString fetchText(const QString &path)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url(path))));
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bound.start(10000);
    // A reply that is already finished would not signal again, and the loop would sit out its ten
    // seconds.
    if (!reply->isFinished())
        loop.exec();
    // A timeout gives an empty string, so callers can tell it from a count.
    const QString text = reply->isFinished() ? QString::fromUtf8(reply->readAll()).trimmed() : QString();
    delete reply;
    return text;
}

} // namespace BrowserTestSupport
