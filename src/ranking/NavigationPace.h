#pragma once

#include <QtGlobal>

#include <deque>

// A polite pace for several panes on one site: at most `starts` navigations
// begin within any `windowMs`, so the site sees no more than that many users.
class NavigationPace
{
public:
    NavigationPace(int starts, qint64 windowMs);

    // How long from `nowMs` until a navigation may begin; 0 when it may now.
    qint64 delayAt(qint64 nowMs) const;
    // A navigation began at `nowMs` (times never go back).
    void started(qint64 nowMs);

private:
    int m_starts;
    qint64 m_windowMs;
    std::deque<qint64> m_recent; // the latest `m_starts` beginnings, oldest first
};
