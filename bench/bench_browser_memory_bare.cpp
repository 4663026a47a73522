// The baseline of bench_browser_memory.sh: a bare Qt program with eight
// QWebEngineViews on the same pages, with the engine's defaults throughout.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

// Loads eight search pages at once in a grid of four columns and two rows, lets them settle for
// three seconds, then prints "ready" or "failed" for whoever started it. After "ready" it stays
// alive, so that it can be measured, until its standard input closes or two minutes pass. A failed
// or late page ends it with status 1 instead.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_browser_memory_bare BASE_URL\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    // Has to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    char programName[] = "bench_browser_memory_bare";
    char *qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);

    QWidget window;
    auto *grid = new QGridLayout(&window);
    int loaded = 0;
    int failed = 0;
    QEventLoop loading;
    for (int i = 0; i < 8; ++i) {
        auto *view = new QWebEngineView(&window);
        grid->addWidget(view, i / 4, i % 4);
        QObject::connect(view, &QWebEngineView::loadFinished, &loading, [&](bool ok) {
            ++loaded;
            failed += ok ? 0 : 1;
            if (loaded == 8)
                loading.quit();
        });
        const QString keyword = QStringLiteral("关键词%1").arg(i + 1);
        view->load(QUrl(base + QStringLiteral("/s?wd=") + QString::fromLatin1(QUrl::toPercentEncoding(keyword))));
    }
    window.resize(1600, 900);
    window.show();
    // Ends the wait if a page never reports; loaded is then below 8 and the result is "failed".
    QTimer::singleShot(60000, &loading, &QEventLoop::quit);
    loading.exec();
    QEventLoop settle;
    QTimer::singleShot(3000, &settle, &QEventLoop::quit);
    settle.exec();

    const bool ok = loaded == 8 && failed == 0;
    std::printf("%s\n", ok ? "ready" : "failed");
    // Output to a pipe is buffered, so without this the reader would not see the word while the
    // program waits.
    std::fflush(stdout);
    if (!ok)
        return 1;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[256];
        // Input is read and dropped; 0 means the other end has closed, and an error quits as well.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
