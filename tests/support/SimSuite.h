#pragma once

#include "SimServer.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace TestSupport {

// A test suite served by one simulator, started before its first test and
// stopped after its last; each test gets a settings folder pointed at it and
// a process with nothing left over from the test before.
class SimSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimServer;
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }

    // Resets the process and points the program at the simulator; the
    // fixtures deriving from this call it first thing in their SetUp.
    void SetUp() override
    {
        ResetProcessState();
        m_settings.use(s_sim->endpointsIni().toLatin1());
    }
    void TearDown() override { ResetProcessState(); }

    static SimServer &sim() { return *s_sim; }

    static inline SimServer *s_sim = nullptr;
    SettingsFolder m_settings;
};

} // namespace TestSupport
