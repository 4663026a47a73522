// The baseline of the start-up benchmark: a bare Qt program that opens one
// window with eight web views and reports when it stands there.
#include "common/ProcessClock.h"

#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *grid = new QGridLayout(central);
    for (int i = 0; i < 8; ++i)
        grid->addWidget(new QWebEngineView(central), i / 4, i % 4);
    window.setCentralWidget(central);
    window.showMaximized();
    QTimer::singleShot(0, &window, [] {
        std::fprintf(stderr, "main window shown %lld ms after process start\n",
                     static_cast<long long>(MillisecondsSinceProcessStart()));
        QCoreApplication::exit(0);
    });
    return app.exec();
}
