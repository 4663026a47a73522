#include "WebEngineSetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <unistd.h>

namespace WebEngineSetup {

void prepareProcess()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Appended to whatever the user set. Pages are read in panes nobody looks
    // at (a tab in the back, the headless commands): their timers must not be
    // slowed to one tick a second, or every page that fills itself by script
    // takes seconds to read.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QByteArray &flag : {QByteArray("--process-per-site"), QByteArray("--disable-background-timer-throttling")}) {
        if (flags.split(' ').contains(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    qInfo("web engine: Chromium %s", qWebEngineChromiumVersion());
}

} // namespace WebEngineSetup
