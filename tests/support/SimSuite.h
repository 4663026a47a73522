#pragma once

#include "SimServer.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace TestSupport {

// A test suite served by one simulator, started before its first test and
// stopped after its last; each test gets a settings folder pointed at it and
// a process with nothing left over from the test before.
class SimSuite : public FreshProcessTest
{
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimServer;
        ASSERT_TRUE(s_sim->start());
        s_suiteSettings = new SettingsFolder;
        s_suiteSettings->use(s_sim->endpointsIni().toLatin1());
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
        delete s_suiteSettings;
        s_suiteSettings = nullptr;
    }

    // Resets the process and points the program at the simulator; the
    // fixtures deriving from this call it first thing in their SetUp.
    void SetUp() override
    {
        ResetProcessState();
        m_settings.use(s_sim->endpointsIni().toLatin1());
    }

    static SimServer &sim() { return *s_sim; }

    // Points the program at the suite's settings instead of the test's own, for
    // tests that keep what lives beside the file (the browser profile, made
    // once per process) from one test to the next.
    static void useSuiteSettings() { s_suiteSettings->use(s_sim->endpointsIni().toLatin1()); }

    // A settings folder pointed at the simulator for the whole suite, for what
    // outlives a test: the browser profile beside it, a program started on it.
    static SettingsFolder &suiteSettings() { return *s_suiteSettings; }

    static inline SimServer *s_sim = nullptr;
    static inline SettingsFolder *s_suiteSettings = nullptr;
};

} // namespace TestSupport
