#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

namespace TestSupport {

// Writes `bytes` to `path`, creating folders; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Folder of the built programs (vantrel, vantrel-sim).
QString binDir();

// What a run of the built program left: its exit code (-1 when it crashed or
// did not end in time) and what it wrote.
struct CommandRun {
    int status = -1;
    QByteArray rawOut;
    QString out;
    QString err;
};

// Runs the built program with `arguments` as a user runs its commands: no
// display, nothing prepared for the engine, no time scale; the program sets up
// the rest itself (as root it must switch the sandbox off on its own; other
// users keep what the test run was given). `env` adds variables to that.
CommandRun runCommand(const QStringList &arguments, const QMap<QString, QString> &env = {}, int boundMs = 180000);

// The texts of a list's rows, top to bottom.
QStringList items(const QListWidget *list);

// A left click as the skinned widgets take it: press, then release, at the
// middle of `w`.
void click(QWidget *w);

} // namespace TestSupport
