#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The pages of the /test/ routes, which the browser-pane tests load: plain
// modern UTF-8 HTML with fixed ids that the tests look for.
class TestPages
{
public:
    // /test/slow and /test/hang: the first part goes out at once, the last part later or never.
    static QString slowFirstPart();
    static QString slowLastPart();

    static QString statusPage(int code);
    static QString cookieSet();
    static QString cookies(const QString &cookieHeader);
    static QString form();
    static QString echo(const QList<QPair<QString, QString>> &params);
    static QString dialogs();
    static QString clobber();
    static QString leave();
    static QString popup();
    static QString picture(quint16 port);
    static QString big(int rows);

    // An 80x30 picture code: four random digits on a random light colour.
    static QByteArray picturePng();
    // A 1x1 transparent GIF, the click counter.
    static QByteArray counterGif();
};
