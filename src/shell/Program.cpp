#include "Program.h"

#include "AppPaths.h"
#include "AppVersion.h"
#include "Endpoints.h"
#include "Settings.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int RunProgram(int argc, char **argv)
{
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

int RunCommand(const CommandLine &line, int, char **)
{
    std::fprintf(stderr, "vantrel: %s is not available\n", line.command.toUtf8().constData());
    return 2;
}
