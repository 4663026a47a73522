/*
 * Holds the two ways to run the program: RunProgram() shows the main window and stays in the event
 * loop, RunCommand() serves one command line. Both call prepareProcess() first, in RunProgram()
 * before the QApplication exists. Endpoints and settings are loaded before the window is built.
 */
#include "Program.h"

#include "AppPaths.h"
#include "AppVersion.h"
#include "Endpoints.h"
#include "MarkupCommand.h"
#include "Settings.h"
#include "common/browser/WebEngineSetup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

int RunProgram(int argc, char **argv)
{
    WebEngineSetup::prepareProcess();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vantrel"));
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
    LoadSettings();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel") + AppVersion);
    window.setCentralWidget(new QLabel(QStringLiteral("Vantrel") + AppVersion, &window));
    window.showMaximized();
    return app.exec();
}

int RunCommand(const CommandLine &line, int argc, char **argv)
{
    WebEngineSetup::prepareProcess();
    if (line.command == QLatin1String("markup"))
        return RunMarkupCommand(line, argc, argv);
    // An unknown command ends with exit code 2.
    std::fprintf(stderr, "vantrel: %s is not available\n", line.command.toUtf8().constData());
    return 2;
}
