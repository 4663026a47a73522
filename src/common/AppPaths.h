#pragma once

#include <QString>

// Where the settings file, the browser data and the cache live.
//
// The settings file is the one --config names; without it Config.ini beside
// the program when the program has a folder of its own (unpacked somewhere
// writable), else $XDG_CONFIG_HOME/Vantrel/Config.ini. The browser profile is a
// folder beside the settings file, named after it, and so is the ranking
// history (Config.history.db for Config.ini). The web engine's disk cache goes
// to $XDG_CACHE_HOME/Vantrel/, one folder per profile.
namespace AppPaths {

// The name of the menu entry, icon and metainfo files, and the desktop file
// name the windows report to the desktop.
inline constexpr char kDesktopId[] = "com.vantrel.Vantrel";

enum class SettingsOrigin {
    Option,        // --config
    BesideProgram, // the program's own folder
    UserFolder,    // the user's configuration folder
};

// What the choice depends on: gathered from the process by the program,
// written out by tests.
struct Environment {
    QString configOption;            // --config made absolute; empty when not given
    QString programDir;              // the folder of the program file
    bool programDirWritable = false; // this user may create files in it
    bool installedLayout = false;    // the program sits in an installed bin/ beside share/
    QString xdgConfigHome;
    QString xdgCacheHome;
    QString home;
};

struct Locations {
    SettingsOrigin origin = SettingsOrigin::BesideProgram;
    QString settingsFile;
    QString cacheDir; // empty when there is no folder to keep a cache in
};

// The decision itself, a function of its inputs alone.
Locations locate(const Environment &environment);

// A folder the system's packages own (/usr/bin, /usr/local/bin, /bin, ...):
// a program there never keeps its settings beside itself, even for root.
bool isSystemFolder(const QString &dir);

// The process's own inputs (program folder, XDG variables, home folder).
Environment processEnvironment(const QString &configOption);

// --config, or empty for the default. Relative names count from the current folder.
void setSettingsFile(const QString &path);
QString settingsFile();
SettingsOrigin settingsOrigin();
QString browserProfileDir();
// The ranking history's file, beside the settings file.
QString historyFile();
// Where the ranking history is kept: --history when given, else the setting
// History of section "选项" (a file, relative to the settings folder, or a
// PostgreSQL address), else historyFile().
QString historyLocation();
// --history; empty: the settings decide.
void setHistoryOverride(const QString &location);
QString cacheDir();

// The engine cache of one profile folder: a folder of cacheDir() of its own,
// so that two profiles in use at once never share one. Empty without cacheDir().
QString browserCacheDir(const QString &profileDir);

// `path` with the home folder written as "~", for showing.
QString displayPath(const QString &path);

// Makes `dir` and any missing parent, new folders readable by this user only
// (they hold the session's cookies). True when the folder is there.
bool makeFolder(const QString &dir);

} // namespace AppPaths
