#pragma once

// Test-only time scale. VANTREL_TIME_SCALE (a factor such as 0.01), read once at
// start, shortens every WaitPumping interval and every program timer alike, so
// behaviours built on multi-second waits can be tested quickly. Never set in use.
double TimeScale();

// `ms` scaled by TimeScale(); a positive interval never shrinks to 0.
int ScaledMs(int ms);
