/*
 * Stores the delay, held to 0 to 600000 ms, before the mode, so a reader seeing the new mode finds
 * its delay set.
 */
#include "PriceToolSwitch.h"

#include <algorithm>

void PriceToolSwitch::set(Mode mode, int slowMs)
{
    m_slowMs = std::clamp(slowMs, 0, 10 * 60 * 1000);
    m_mode = int(mode);
}
