#pragma once

#include <QByteArray>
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

// The texts of a list's rows, top to bottom.
QStringList items(const QListWidget *list);

// A left click as the skinned widgets take it: press, then release, at the
// middle of `w`.
void click(QWidget *w);

} // namespace TestSupport
