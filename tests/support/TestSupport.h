#pragma once

#include <QByteArray>
#include <QString>

namespace TestSupport {

// Writes `bytes` to `path`, creating folders; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Folder of the built programs (vantrel, vantrel-sim).
QString binDir();

} // namespace TestSupport
