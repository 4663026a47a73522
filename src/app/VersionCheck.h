#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The publisher's version document is plain GB18030 text; the latest version
// is what follows the first "softver", without surrounding blanks. No value
// when the document holds no "softver".
std::optional<QString> LatestVersionFrom(const QByteArray &document);

// Whether the running version must be upgraded: the texts differ, exactly and
// case-sensitively. An unknown latest version never asks for an upgrade.
bool IsNewerVersionAvailable(const QString &appVersion, const std::optional<QString> &latest);
