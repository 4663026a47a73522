// Eight browser panes, as the main window has them, on eight search pages of
// the simulator. Prints "ready" once every page has loaded and settled, then
// stays until its standard input closes (at most two minutes), so that
// bench_browser_memory.sh can measure it. Counterpart: the bare program.
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/browser/WebEngineSetup.h"
#include "common/WaitPumping.h"

#include <QApplication>
#include <QGridLayout>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_browser_memory_panes BASE_URL\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    WebEngineSetup::prepareProcess();
    int qtArgc = 1;
    char programName[] = "bench_browser_memory_panes";
    char *qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QTemporaryDir dir;
    AppPaths::setSettingsFile(dir.filePath(QStringLiteral("Config.ini")));

    int status = 0;
    {
        QWidget window;
        auto *grid = new QGridLayout(&window);
        QList<BrowserPane *> panes;
        for (int i = 0; i < 8; ++i) {
            auto *pane = new BrowserPane(&window);
            grid->addWidget(pane, i / 4, i % 4);
            panes << pane;
        }
        window.resize(1600, 900);
        window.show();
        for (int i = 0; i < panes.size(); ++i) {
            const QString keyword = QStringLiteral("关键词%1").arg(i + 1);
            panes[i]->navigate(base + QStringLiteral("/s?wd=") + QString::fromLatin1(QUrl::toPercentEncoding(keyword)));
        }
        for (BrowserPane *pane : panes) {
            if (!pane->waitUntilLoaded(60000) || pane->lastLoadFailed())
                status = 1;
        }
        WaitPumping(3000);
        std::printf("%s\n", status == 0 ? "ready" : "failed");
        std::fflush(stdout);

        if (status == 0) {
            QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
                char buffer[256];
                if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                    app.quit();
            });
            QTimer::singleShot(120000, &app, &QApplication::quit);
            app.exec();
        }
    }
    BrowserProfile::shutdown();
    return status;
}
