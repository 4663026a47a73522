#pragma once

#include <QtGlobal>

// Milliseconds since this process was started (to the kernel's clock tick,
// 10 ms on most systems); -1 when that cannot be read.
qint64 MillisecondsSinceProcessStart();
