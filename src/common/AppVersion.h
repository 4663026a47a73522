#pragma once

#include <QString>

// The program's version, appended to window titles and compared with the
// publisher's latest version.
inline const QString AppVersion = QStringLiteral("V1.3");
