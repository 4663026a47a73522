#pragma once

#include <QString>

// Test-only time scale. VANTREL_TIME_SCALE (a factor such as 0.01), read once at
// start, shortens every WaitPumping interval and every program timer alike, so
// behaviours built on multi-second waits can be tested quickly. It counts only
// together with VANTREL_TESTING=1, which the test runs set: a user's stray
// variable never makes the program hurry.
double TimeScale();

// The scale the two variables' texts give: 1 unless `testing` is "1" and
// `scale` is a factor above 0 and at most 1.
double TimeScaleFrom(const QString &scale, const QString &testing);

// `ms` scaled by TimeScale(); a positive interval never shrinks to 0.
int ScaledMs(int ms);
