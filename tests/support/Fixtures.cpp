/*
 * Sets up the process-wide state a test starts from by assigning default objects over the shared
 * ones; a settings folder then redirects the settings path and reloads the endpoints from it.
 */
#include "Fixtures.h"

#include "TestSupport.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "common/AppPaths.h"
#include "common/Endpoints.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "shell/Dialogs.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace TestSupport {

void ResetProcessState()
{
    Dialogs::setHeadless(true);
    Dialogs::takeShown();
    Dialogs::takeOpenedUrls();
    AppSession() = Session();
    Startup() = StartupState();
    AppEndpoints() = Endpoints();
    AppSettings() = Settings();
}

void UseDemoSession()
{
    AppSession() = Session{QStringLiteral("demo"), QStringLiteral("81234567"), QStringLiteral("81234567")};
}

void SettingsFolder::use(const QByteArray &ini)
{
    // A failed ASSERT_TRUE returns from this function alone; the calling test carries on.
    ASSERT_TRUE(m_dir.isValid());
    AppPaths::setSettingsFile(settingsFile());
    if (!ini.isEmpty())
        writeFile(settingsFile(), ini);
    // Loaded after the write, so the endpoints come from the new text.
    AppEndpoints() = Endpoints::load(settingsFile());
}

std::unique_ptr<frmMain> MainWindowWithoutStartup()
{
    auto main = std::make_unique<frmMain>();
    main->Timer5->stop();
    return main;
}

} // namespace TestSupport
