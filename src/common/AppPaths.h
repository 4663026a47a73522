#pragma once

#include <QString>

// Where the settings file and the browser data live. The settings file is
// Config.ini beside the program unless --config names another; the browser
// profile is a folder beside the settings file, named after it, and so is the
// ranking history (Config.history.db for Config.ini).
namespace AppPaths {

void setSettingsFile(const QString &path);
QString settingsFile();
QString browserProfileDir();
QString historyFile();

} // namespace AppPaths
