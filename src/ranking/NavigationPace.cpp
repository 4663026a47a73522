#include "NavigationPace.h"

NavigationPace::NavigationPace(int starts, qint64 windowMs)
    : m_starts(qMax(1, starts))
    , m_windowMs(qMax<qint64>(0, windowMs))
{
}

qint64 NavigationPace::delayAt(qint64 nowMs) const
{
    if (int(m_recent.size()) < m_starts)
        return 0;
    // The oldest of the last `m_starts` must have left the window.
    return qMax<qint64>(0, m_recent.front() + m_windowMs - nowMs);
}

void NavigationPace::started(qint64 nowMs)
{
    m_recent.push_back(nowMs);
    while (int(m_recent.size()) > m_starts)
        m_recent.pop_front();
}
