/*
 * Loads one web page without showing a window and writes its body markup to standard output.
 * Errors go to standard error instead, so redirected output holds markup only. The exit status
 * tells the outcome: 0 for success, 2 for an unusable address, 3 for a failed load or an
 * unanswered page.
 */
#include "MarkupCommand.h"

#include "AppPaths.h"
#include "Endpoints.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>

namespace {

// The whole load, from the request to the last byte.
constexpr int kLoadTimeoutMs = 30000;

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "vantrel: %s\n", message.toUtf8().constData());
    return status;
}

int printMarkup(const QString &address)
{
    BrowserPane pane;
    if (!pane.navigate(address))
        return fail(2, QStringLiteral("%1 is not a web address").arg(address));
    if (!pane.waitUntilLoaded(kLoadTimeoutMs)) {
        // Ends the unfinished load before the pane is destroyed on return.
        pane.stop();
        return fail(3, QStringLiteral("%1 did not load in time").arg(address));
    }
    if (pane.lastLoadFailed())
        return fail(3, QStringLiteral("%1 could not be loaded: %2").arg(address, pane.lastLoadError()));
    bool ok = false;
    const QString markup = pane.bodyHtml(&ok);
    if (!ok)
        return fail(3, QStringLiteral("%1: the page did not answer").arg(address));
    // Written as UTF-8 with an explicit length, so no newline is added and an embedded zero byte
    // does not cut it short.
    const QByteArray bytes = markup.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RunMarkupCommand(const CommandLine &line, int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vantrel"));
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());

    // Without an argument, value(0) passes an empty address. The pane lives inside this call, so
    // it is destroyed before the profile shuts down.
    const int status = printMarkup(line.positional.value(0));
    // The pane is gone; the profile follows while the application still exists.
    BrowserProfile::shutdown();
    return status;
}
