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

    // Appended to whatever the user set.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains("--process-per-site")) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--process-per-site";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    qInfo("web engine: Chromium %s", qWebEngineChromiumVersion());
}

} // namespace WebEngineSetup
