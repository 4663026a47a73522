/*
 * Gives tests three kinds of help: files on disk, runs of the built program as a process of its
 * own, and clicks and look-ups on a window's controls. A run goes through startCommand, which
 * builds the environment and starts the program; runCommand adds a bounded wait and collects the
 * output. The numbered look-ups of Controls build a name and end in find, which searches below the
 * scope fixed at construction. A failed write is reported to the running test, while a failed
 * required look-up ends the whole process.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <unistd.h>

namespace TestSupport {

// A failed assertion returns from this function only; the calling test runs on unless it checks
// for the failure itself.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty result as an empty file.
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

void startCommand(QProcess &process, const QStringList &arguments, const QMap<QString, QString> &env)
{
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QTWEBENGINE_CHROMIUM_FLAGS",
                             "VANTREL_TIME_SCALE"})
        processEnv.remove(QString::fromLatin1(name));
    if (::geteuid() == 0)
        processEnv.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    // Added after the removals, so a caller can put back a removed variable, such as a time scale
    // for one run.
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        processEnv.insert(it.key(), it.value());
    process.setProcessEnvironment(processEnv);
    process.start(QDir(binDir()).filePath(QStringLiteral("vantrel")), arguments);
}

CommandRun runCommand(const QStringList &arguments, const QMap<QString, QString> &env, int boundMs)
{
    QProcess process;
    startCommand(process, arguments, env);
    CommandRun run;
    // Also false when the program could not be started. Either way the result keeps its status of
    // -1, and anything already written is dropped; the second wait lets the killed process end
    // before `process` is destroyed.
    if (!process.waitForFinished(boundMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // An exit code means nothing after a crash, hence -1; unlike after a timeout, the output is
    // still read.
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

// sendEvent delivers at once, so the widget's handlers have run when this returns.
void click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// An owner that is no widget is searched through its parent, which must therefore be set before
// this is made.
Controls::Controls(const QObject *owner)
    : m_scope(owner->isWidgetType() ? owner : owner->parent())
{
    if (!m_scope)
        qFatal("Controls: %s stands on no page", qPrintable(owner->objectName()));
}

QString Controls::indexed(const QString &name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Subclasses of `type` count, and controls of other types may share the name. Two or more matches
// are fatal even when `required` is false; only a missing control then gives null, which is how
// array() finds its end.
QObject *Controls::find(const QString &name, const QMetaObject &type, bool required) const
{
    QList<QObject *> found;
    for (QObject *candidate : m_scope->findChildren<QObject *>(name)) {
        if (candidate->metaObject()->inherits(&type))
            found << candidate;
    }
    if (found.size() == 1)
        return found.first();
    if (found.isEmpty() && !required)
        return nullptr;
    qFatal("Controls: %lld controls of type %s named \"%s\" under %s %s", qlonglong(found.size()),
           type.className(), qPrintable(name), m_scope->metaObject()->className(), qPrintable(m_scope->objectName()));
}

QPushButton *Controls::command(int n) const
{
    return named<QPushButton>(QStringLiteral("Command") + QString::number(n));
}

QListWidget *Controls::list(int n) const
{
    return named<QListWidget>(QStringLiteral("List") + QString::number(n));
}

QLabel *Controls::label(int n) const
{
    return named<QLabel>(QStringLiteral("Label") + QString::number(n));
}

// "Label3(0)" and "Label3" are different names: neither overload finds the other's control.
QLabel *Controls::label(int n, int index) const
{
    return named<QLabel>(indexed(QStringLiteral("Label") + QString::number(n), index));
}

QCheckBox *Controls::check(int n) const
{
    return named<QCheckBox>(QStringLiteral("Check") + QString::number(n));
}

QLineEdit *Controls::text(int n) const
{
    return named<QLineEdit>(QStringLiteral("Text") + QString::number(n));
}

QComboBox *Controls::combo(int n) const
{
    return named<QComboBox>(QStringLiteral("Combo") + QString::number(n));
}

QComboBox *Controls::combo(int n, int index) const
{
    return named<QComboBox>(indexed(QStringLiteral("Combo") + QString::number(n), index));
}

QRadioButton *Controls::option(int n, int index) const
{
    return named<QRadioButton>(indexed(QStringLiteral("Option") + QString::number(n), index));
}

} // namespace TestSupport
