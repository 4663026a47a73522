#pragma once

#include <QDeadlineTimer>
#include <functional>

// Waits `intervalMs` milliseconds while the GUI goes on processing its events,
// timer ticks and browser events included: handlers may run inside the wait.
// Sleeps in the event dispatcher between events, so a long wait costs no processor.
// WaitPumping(0) returns at once without processing anything.
void WaitPumping(unsigned intervalMs);

// True once the application has been told to end while a wait was running:
// from then on every wait returns at once, and loops that wait must stop.
bool EventLoopsStopped();

// Waits, letting events run, until `done` holds; false when the deadline (or
// `boundMs`, scaled by the test time scale) passed first, or the application
// is ending. Looks at `done` every few milliseconds and sleeps in between.
bool WaitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline);
bool WaitUntil(const std::function<bool()> &done, int boundMs);
