// The leak check of the engine tests still sees our own leaks: memory lost in
// a slot connected to a page's loadFinished, and in a runJavaScript callback,
// must be reported although their stacks run through the engine's library,
// whose own leaks the engine tests set aside (engine-leaks.supp).
//
// The leaks are made on purpose and checked here with a recoverable leak check
// whose report is read back; then they are freed, so the check at exit sees
// only the engine's own memory. Built with the sanitizers only, and run apart
// from the suite (scripts/sanitize.sh --canary).
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The canary blocks, kept where the leak check cannot see them: a masked
// address is no pointer to it.
constexpr std::uintptr_t kMask = 0x5a5a5a5a5a5a5a5aULL;
std::vector<std::uintptr_t> g_hidden;

// Not inlined, so that each leak's stack names the function it was lost in.
__attribute__((noinline)) void leakFromLoadFinished()
{
    auto *block = new char[96];
    block[0] = 1;
    g_hidden.push_back(reinterpret_cast<std::uintptr_t>(block) ^ kMask);
}

__attribute__((noinline)) void leakFromScriptCallback()
{
    auto *block = new char[80];
    block[0] = 1;
    g_hidden.push_back(reinterpret_cast<std::uintptr_t>(block) ^ kMask);
}

void freeHidden()
{
    for (std::uintptr_t masked : g_hidden)
        delete[] reinterpret_cast<char *>(masked ^ kMask);
    g_hidden.clear();
}

// Runs a recoverable leak check with standard error caught in a file, and
// gives back its report (also written to standard error, for the log).
std::string leakReport(bool *leaksFound)
{
    std::fflush(stderr);
    char path[] = "/tmp/leak-canary-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0)
        return {};
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    *leaksFound = __lsan_do_recoverable_leak_check() != 0;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    std::string report;
    lseek(file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    close(file);
    unlink(path);
    std::fputs(report.c_str(), stderr);
    return report;
}

// The leak record (from "Direct leak of" to the empty line after its stack)
// whose stack names `function`, or an empty string.
std::string leakRecordNaming(const std::string &report, const std::string &function)
{
    for (std::size_t start = report.find("Direct leak of"); start != std::string::npos;
         start = report.find("Direct leak of", start + 1)) {
        const std::size_t end = report.find("\n\n", start);
        const std::string record = report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (record.find(function) != std::string::npos)
            return record;
    }
    return {};
}

TEST(LeakCanary, OurLeaksUnderEngineCallbacksAreReported)
{
    {
        QWebEngineProfile profile; // off the record: nothing on disk
        auto *page = new QWebEnginePage(&profile);
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);

        bool loaded = false;
        QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            leakFromLoadFinished();
            loaded = ok;
            loop.quit();
        });
        page->setHtml(QStringLiteral("<html><body><p id=canary>canary</p></body></html>"));
        bound.start(60000);
        loop.exec();
        ASSERT_TRUE(loaded) << "the page did not load within a minute";

        bool answered = false;
        page->runJavaScript(QStringLiteral("document.getElementById('canary').textContent"),
                            [&](const QVariant &result) {
                                leakFromScriptCallback();
                                answered = result.toString() == QLatin1String("canary");
                                loop.quit();
                            });
        bound.start(60000);
        loop.exec();
        ASSERT_TRUE(answered) << "the script did not answer within a minute";
        // Pages before their profile.
        delete page;
    }
    ASSERT_EQ(g_hidden.size(), 2u);

    bool leaksFound = false;
    const std::string report = leakReport(&leaksFound);
    freeHidden();
    EXPECT_TRUE(leaksFound) << "the leak check found nothing";
    for (const char *function : {"leakFromLoadFinished", "leakFromScriptCallback"})
        EXPECT_FALSE(leakRecordNaming(report, function).empty())
            << "no leak reported in " << function << ": a suppression hides a leak of our own";
    // All the while the engine's own memory (its profile's, at least) is set
    // aside by its entry, and the report says so.
    const std::size_t used = report.find("Suppressions used:");
    EXPECT_TRUE(used != std::string::npos && report.find("libQt6WebEngineCore.so", used) != std::string::npos)
        << "the engine's suppression matched nothing";
}

} // namespace
