#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QProcess;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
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
// The same, started in `process` and left running, for programs that run side by side.
void startCommand(QProcess &process, const QStringList &arguments, const QMap<QString, QString> &env = {});

// The texts of a list's rows, top to bottom.
QStringList items(const QListWidget *list);

// A left click as the skinned widgets take it: press, then release, at the
// middle of `w`.
void click(QWidget *w);

// The controls of a form or panel by their designer names (their objectName),
// so that a test presses and reads what the user does while the class keeps
// its controls to itself: command(10) is "Command10", option(1, 3) is
// "Option1(3)". A panel is no widget: its controls stand on the page it was
// given, and that page is searched. A name must be held by exactly one
// control of the type asked for; otherwise the test program stops and says so.
class Controls
{
public:
    explicit Controls(const QObject *owner);

    template <typename T>
    T *named(const QString &name) const
    {
        return static_cast<T *>(find(name, T::staticMetaObject, true));
    }
    // name(first), name(first + 1), ... as far as they go: a control array
    // that the program grows at run time.
    template <typename T>
    QList<T *> array(const QString &name, int first = 0) const
    {
        QList<T *> all;
        for (int i = first;; ++i) {
            QObject *found = find(indexed(name, i), T::staticMetaObject, false);
            if (!found)
                return all;
            all << static_cast<T *>(found);
        }
    }

    QPushButton *command(int n) const;
    QListWidget *list(int n) const;
    QLabel *label(int n) const;
    QLabel *label(int n, int index) const;
    QCheckBox *check(int n) const;
    QLineEdit *text(int n) const;
    QComboBox *combo(int n) const;
    QComboBox *combo(int n, int index) const;
    QRadioButton *option(int n, int index) const;

private:
    static QString indexed(const QString &name, int index);
    QObject *find(const QString &name, const QMetaObject &type, bool required) const;

    const QObject *m_scope;
};

} // namespace TestSupport
