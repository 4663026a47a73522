/*
 * Turns two environment variables into one factor, fixed at its first use, and shortens intervals
 * by it.
 */
#include "TimeScale.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

double TimeScaleFrom(const QString &scale, const QString &testing)
{
    if (testing != QLatin1String("1"))
        return 1.0;
    bool ok = false;
    const double value = scale.toDouble(&ok);
    // NaN fails the comparison with 0 and so gives 1 as well.
    return ok && value > 0.0 && value <= 1.0 ? value : 1.0;
}

double TimeScale()
{
    static const double scale =
        TimeScaleFrom(qEnvironmentVariable("VANTREL_TIME_SCALE"), qEnvironmentVariable("VANTREL_TESTING"));
    return scale;
}

int ScaledMs(int ms)
{
    if (ms <= 0)
        return ms;
    const double scale = TimeScale();
    if (scale == 1.0)
        return ms;
    // With 0.01, 3000 becomes 30, while 20 would round to 0 and becomes 1.
    return qMax(1, int(std::lround(ms * scale)));
}
