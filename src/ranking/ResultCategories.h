#pragma once

#include "history/ResultLine.h"

#include <QString>
#include <QStringList>

// x / n * 100 with up to 15 significant digits and no trailing zeros
// (1 of 3 gives 33.3333333333333, 1 of 2 gives 50); 0 when n is 0.
QString Percent(qsizetype x, qsizetype n);

// The statistics text of a run: N keywords, A promoted finds, B link finds,
// R right-hand finds, Z not found, T checks that failed ("查询超时"). Six lines
// joined by CR LF; with T > 0 a line for the failed checks stands before the
// total, and they are not counted as not found: a dead network is not "my ads
// are gone".
QString BuildStatisticsText(qsizetype n, qsizetype a, qsizetype b, qsizetype r, qsizetype z, qsizetype t = 0);
