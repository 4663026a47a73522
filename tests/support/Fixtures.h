#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class frmMain;

namespace TestSupport {

// Puts every process-wide state a test may have changed back to how a fresh
// process has it, always in the same order: dialogs first (headless, nothing
// pending), then the session, the start-up state, the endpoints and the
// settings. Each test calls it on the way in and on the way out, so that no
// test sees what the one before it left.
void ResetProcessState();

// Signs the process in as the simulator's demo account without a login window.
void UseDemoSession();

// A temporary folder holding the program's Config.ini for one test: the file
// is made the program's settings file and its endpoints are loaded, so that
// every address the program uses points where `ini` says (usually a
// simulator's endpointsIni()).
class SettingsFolder
{
public:
    SettingsFolder() = default;
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    // Writes `ini` as the settings file and points the program at it; with
    // no `ini` the file is left absent, as on a first start.
    void use(const QByteArray &ini = QByteArray());
    // A path inside the folder.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return filePath(QStringLiteral("Config.ini")); }

private:
    QTemporaryDir m_dir;
};

// A test that starts from a process as fresh as a new one, with a settings
// folder of its own (no settings file in it until the test writes one).
class FreshProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProcessState();
        m_settings.use();
    }
    void TearDown() override { ResetProcessState(); }

    SettingsFolder m_settings;
};

// The main window with its start-up ticks stopped: they would otherwise put
// the saved settings back over what a test sets up, and open the start page.
std::unique_ptr<frmMain> MainWindowWithoutStartup();

} // namespace TestSupport
