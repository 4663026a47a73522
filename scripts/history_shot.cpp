// Draws the window "排名历史" of a settings file's history with one keyword's
// trend shown, into a PNG, for the README's pictures (scripts/history_screenshot.sh,
// scripts/competitors_screenshot.sh). With --competitors, the newest run's
// competitor table instead, and with --site the site's chart on keyword K.
//
//   history_shot --config FILE --keyword K --out PNG [--competitors [--site SITE]]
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
    parser.addOption({QStringLiteral("competitors"), QStringLiteral("the newest run's competitor table")});
    parser.addOption({QStringLiteral("site"), QStringLiteral("site whose chart is shown"), QStringLiteral("SITE")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("config")) || !parser.isSet(QStringLiteral("keyword"))
        || !parser.isSet(QStringLiteral("out"))) {
        std::fputs("usage: history_shot --config FILE --keyword K --out PNG [--competitors [--site SITE]]\n", stderr);
        return 2;
    }
    AppPaths::setSettingsFile(parser.value(QStringLiteral("config")));

    frmHistory window;
    window.resize(1280, 760);
    window.refresh();
    window.show();
    const QString keyword = parser.value(QStringLiteral("keyword"));
    if (!parser.isSet(QStringLiteral("competitors"))) {
        window.showKeyword(keyword);
    } else {
        window.showAds(keyword);
        if (!window.showCompetitors(window.selectedRun())
            || (parser.isSet(QStringLiteral("site")) && !window.showSite(parser.value(QStringLiteral("site")), keyword))) {
            std::fputs("history_shot: no such run or site\n", stderr);
            return 1;
        }
    }
    // Let the chart lay itself out and draw.
    WaitPumping(500);
    if (!window.grab().save(parser.value(QStringLiteral("out")))) {
        std::fputs("history_shot: cannot write the picture\n", stderr);
        return 1;
    }
    return 0;
}
