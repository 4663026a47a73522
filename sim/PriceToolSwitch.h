#pragma once

#include <atomic>

// How the console's price tool page (/material/wordSearchAction.do) answers:
// at once, after a while, never, with status 500, or by dropping the
// connection (the rows of SimFaults::priceFaults() name and answer each).
// Read by the server's worker threads, set by /sim/control and by tests in
// process.
class PriceToolSwitch
{
public:
    enum class Mode { Normal, Slow, Hang, Status, Drop };
    static constexpr int DefaultSlowMs = 2000;

    void set(Mode mode, int slowMs = DefaultSlowMs);
    Mode mode() const { return Mode(m_mode.load()); }
    int slowMs() const { return m_slowMs.load(); }

private:
    std::atomic<int> m_mode{int(Mode::Normal)};
    std::atomic<int> m_slowMs{DefaultSlowMs};
};
