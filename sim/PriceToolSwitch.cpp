#include "PriceToolSwitch.h"

#include <algorithm>

std::optional<PriceToolSwitch::Mode> PriceToolSwitch::parse(const QString &text)
{
    if (text == QLatin1String("normal"))
        return Mode::Normal;
    if (text == QLatin1String("slow"))
        return Mode::Slow;
    if (text == QLatin1String("hang"))
        return Mode::Hang;
    if (text == QLatin1String("status"))
        return Mode::Status;
    if (text == QLatin1String("drop"))
        return Mode::Drop;
    return std::nullopt;
}

void PriceToolSwitch::set(Mode mode, int slowMs)
{
    m_slowMs = std::clamp(slowMs, 0, 10 * 60 * 1000);
    m_mode = int(mode);
}
