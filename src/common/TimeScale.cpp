#include "TimeScale.h"

#include <QString>
#include <QtGlobal>
#include <cmath>

double TimeScale()
{
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("VANTREL_TIME_SCALE").toDouble(&ok);
        return ok && value > 0.0 && value <= 1.0 ? value : 1.0;
    }();
    return scale;
}

int ScaledMs(int ms)
{
    if (ms <= 0)
        return ms;
    const double scale = TimeScale();
    if (scale == 1.0)
        return ms;
    return qMax(1, int(std::lround(ms * scale)));
}
