#pragma once

#include <QString>

#include <functional>

class BrowserPane;
class SimServer;

// What the browser tests share: one simulator and one settings folder per test
// process (the browser profile is made once per process, beside the settings).
namespace BrowserTestSupport {

SimServer &sim();
QString url(const QString &path);

// Navigates and waits for the page; false when it did not load in `timeoutMs`.
bool load(BrowserPane &pane, const QString &path, int timeoutMs = 20000);

// A plain GET to the simulator outside the engine (e.g. its fetch counter).
QString fetchText(const QString &path);

} // namespace BrowserTestSupport
