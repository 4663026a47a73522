#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

namespace TestSupport {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString binDir()
{
    return qEnvironmentVariable("VANTREL_TEST_BIN");
}

CommandRun runCommand(const QStringList &arguments, const QMap<QString, QString> &env, int boundMs)
{
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QTWEBENGINE_CHROMIUM_FLAGS",
                             "VANTREL_TIME_SCALE"})
        processEnv.remove(QString::fromLatin1(name));
    if (::geteuid() == 0)
        processEnv.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        processEnv.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(processEnv);
    process.start(QDir(binDir()).filePath(QStringLiteral("vantrel")), arguments);
    CommandRun run;
    if (!process.waitForFinished(boundMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.rawOut = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.rawOut);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList items(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

void click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace TestSupport
