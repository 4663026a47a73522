// Draws the window "排名历史" of a settings file's history with one keyword's
// trend shown, into a PNG, for the README's picture (scripts/history_screenshot.sh).
//
//   history_shot --config FILE --keyword K --out PNG
#include "common/AppPaths.h"
#include "common/WaitPumping.h"
#include "ranking/frmHistory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), QStringLiteral("settings file"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("keyword"), QStringLiteral("keyword whose trend is shown"), QStringLiteral("K")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("picture to write"), QStringLiteral("PNG")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("config")) || !parser.isSet(QStringLiteral("keyword"))
        || !parser.isSet(QStringLiteral("out"))) {
        std::fputs("usage: history_shot --config FILE --keyword K --out PNG\n", stderr);
        return 2;
    }
    AppPaths::setSettingsFile(parser.value(QStringLiteral("config")));

    frmHistory window;
    window.resize(1280, 760);
    window.refresh();
    window.show();
    window.showKeyword(parser.value(QStringLiteral("keyword")));
    // Let the chart lay itself out and draw.
    WaitPumping(500);
    if (!window.grab().save(parser.value(QStringLiteral("out")))) {
        std::fputs("history_shot: cannot write the picture\n", stderr);
        return 1;
    }
    return 0;
}
