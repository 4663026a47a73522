/*
 * Gives the program two ways to run: windows in a Qt event loop, or one command handed by name to
 * its handler. In the windowed run the splash comes up first and starts its work from the loop;
 * its signal builds the main window, whose own ending signal stops the loop. The loop's exit code
 * is returned once both windows are destroyed. A command builds neither window, and a name that
 * matches no handler gives status 2.
 */
#include "Program.h"

#include "AccountCommand.h"
#include "frmIndex.h"
#include "frmMain.h"
#include "MarkupCommand.h"
#include "RankingCommands.h"
#include "Translations.h"
#include "common/AppPaths.h"
#include "common/AppVersion.h"
#include "common/browser/BrowserProfile.h"
#include "common/browser/WebEngineSetup.h"
#include "common/Endpoints.h"
#include "common/ProcessClock.h"
#include "common/Settings.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <memory>

#include <cstdio>

int RunProgram(int argc, char **argv)
{
    WebEngineSetup::prepareProcess();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vantrel"));
    // The desktop matches the windows to the menu entry by this name.
    app.setDesktopFileName(QLatin1String(AppPaths::kDesktopId));
    QIcon icon;
    for (const char *size : {"48", "256"})
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(AppPaths::kDesktopId)));
    app.setWindowIcon(icon);
    // The loop must outlive a moment with no window open, such as between the splash and the main
    // window; the end comes from an explicit exit instead.
    app.setQuitOnLastWindowClosed(false);
    InstallQtChineseTranslations();
    AppEndpoints() = Endpoints::load(AppPaths::settingsFile());

    // The splash window comes first; once the publisher's version document is
    // read it asks for the main window, which ends the program when it closes.
    auto *splash = new frmIndex;
    std::unique_ptr<frmMain> main;
    // main is captured by reference, which holds because this function is still running whenever
    // the signal arrives. A second signal would replace the main window, so the splash has to send
    // one per start.
    QObject::connect(splash, &frmIndex::mainWindowWanted, splash, [&main, splash] {
        main = std::make_unique<frmMain>(splash);
        // Both calls are queued, so the sender of programEnding returns before its window is
        // closed; they run in the order posted, close first, then exit.
        QObject::connect(main.get(), &frmMain::programEnding, qApp, [] {
            QMetaObject::invokeMethod(qApp, &QApplication::closeAllWindows, Qt::QueuedConnection);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        main->initialize();
        const QString notice = BrowserProfile::claimNotice();
        if (!notice.isEmpty())
            main->LogOutput(notice);
        main->maximize();
        // For the start-up benchmark: how long until the main window stood there.
        if (qEnvironmentVariableIsSet("VANTREL_STARTUP_REPORT")) {
            QTimer::singleShot(0, main.get(), [] {
                std::fprintf(stderr, "main window shown %lld ms after process start\n",
                             static_cast<long long>(MillisecondsSinceProcessStart()));
                QCoreApplication::exit(0);
            });
        }
    });
    splash->show();
    QTimer::singleShot(0, splash, &frmIndex::start);
    const int status = app.exec();
    // The main window was given the splash pointer, so it goes first; both must be gone before app
    // is destroyed on return.
    main.reset();
    delete splash;
    return status;
}

int RunCommand(const CommandLine &line, int argc, char **argv)
{
    // Only the history (its competitors and alerts) is read without a browser.
    if (line.command == QLatin1String("history"))
        return RunHistoryCommand(line, argc, argv);
    if (line.command == QLatin1String("competitors"))
        return RunCompetitorsCommand(line, argc, argv);
    if (line.command == QLatin1String("alerts"))
        return RunAlertsCommand(line, argc, argv);
    // Comes before the handlers, as it comes before QApplication in RunProgram; the three commands
    // above return without it.
    WebEngineSetup::prepareProcess();
    if (line.command == QLatin1String("markup"))
        return RunMarkupCommand(line, argc, argv);
    if (line.command == QLatin1String("parse"))
        return RunParseCommand(line, argc, argv);
    if (line.command == QLatin1String("rank"))
        return RunRankCommand(line, argc, argv);
    if (line.command == QLatin1String("account"))
        return RunAccountCommand(line, argc, argv);
    std::fprintf(stderr, "vantrel: %s is not available\n", line.command.toUtf8().constData());
    return 2;
}
