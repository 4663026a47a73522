/*
 * Loads one address in a headless pane and writes its body HTML to standard output. Each step that
 * fails ends the command with a message and a status: 2 for an address the pane refuses, 3 for a
 * load or read that fails.
 */
#include "MarkupCommand.h"

#include "HeadlessSession.h"
#include "common/browser/BrowserPane.h"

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

int printMarkup(BrowserPane &pane, const QString &address)
{
    if (!pane.navigate(address))
        return fail(2, QStringLiteral("%1 is not a web address").arg(address));
    if (!pane.waitUntilLoaded(kLoadTimeoutMs)) {
        // Ends the unfinished load before the session is torn down.
        pane.stop();
        return fail(3, QStringLiteral("%1 did not load in time").arg(address));
    }
    if (pane.lastLoadFailed())
        return fail(3, QStringLiteral("%1 could not be loaded: %2").arg(address, pane.lastLoadError()));
    bool ok = false;
    const QString markup = pane.bodyHtml(&ok);
    if (!ok)
        return fail(3, QStringLiteral("%1: the page did not answer").arg(address));
    const QByteArray bytes = markup.toUtf8();
    // Written by length, so a null character in the page does not cut the output short.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RunMarkupCommand(const CommandLine &line, int argc, char **argv)
{
    HeadlessSession session(argc, argv);
    return printMarkup(session.pane(), line.positional.value(0));
}
