#pragma once

#include "SimServer.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace TestSupport {

// Signs the shared browser profile in as the simulator's demo account through
// `pane`, as the login window would, and waits until the console's first page
// has loaded, so that nothing of the login's redirects is still on its way.
inline ::testing::AssertionResult SignInDemoAccount(SimServer &sim, BrowserPane *pane)
{
    const QDeadlineTimer deadline(60000);
    sim.setFixedCaptcha(QStringLiteral("AB12"));
    pane->navigate(AppEndpoints().LoginSite + QStringLiteral("/"));
    const quint64 load = pane->loadSerial();
    if (!WaitUntil([&] { return pane->completedSerial() >= load; }, deadline))
        return ::testing::AssertionFailure() << "the login page did not load";
    if (!pane->currentAddress().contains(QLatin1String("userid="))) {
        pane->setValue(pane->element("input", "entered_login"), QStringLiteral("demo"));
        pane->setValue(pane->element("input", "entered_password"), QStringLiteral("demo123"));
        pane->setValue(pane->element("input", "entered_imagecode"), QStringLiteral("AB12"));
        pane->click(pane->element("a", "Submit"));
        if (!WaitUntil([pane] { return pane->currentAddress().contains(QLatin1String("userid=81234567")); }, deadline))
            return ::testing::AssertionFailure() << "not signed in: " << pane->currentAddress().toStdString();
    }
    if (!WaitUntil([pane] { return !pane->isBusy(); }, deadline))
        return ::testing::AssertionFailure() << "the console's first page did not load";
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
