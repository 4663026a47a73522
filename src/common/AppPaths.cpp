#include "AppPaths.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <cerrno>
#include <climits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSettingsName = QStringLiteral("Config.ini");
const QString kFolderName = QStringLiteral("Vantrel");

struct ProcessPaths {
    QString configured;
    std::optional<AppPaths::Locations> defaults;
};

ProcessPaths &processPaths()
{
    static ProcessPaths p;
    return p;
}

// The default place is settled once: a folder that turns writable halfway
// through a run must not move the settings under the running program.
const AppPaths::Locations &defaults()
{
    ProcessPaths &p = processPaths();
    if (!p.defaults)
        p.defaults = AppPaths::locate(AppPaths::processEnvironment(QString()));
    return *p.defaults;
}

// $XDG_..._HOME when it is an absolute path (a relative one is to be ignored),
// else the conventional folder in the home folder; empty with neither.
QString userFolder(const QString &xdg, const QString &home, const QString &inHome)
{
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QLatin1Char('/') + inHome);
    return QString();
}

QString programFolder()
{
    // Read here rather than asked of QCoreApplication: --help answers before
    // there is an application object.
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        return QFileInfo(QFile::decodeName(QByteArray(buffer, int(n)))).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    // A service manager may start us without HOME; the password database still knows.
    if (const passwd *entry = ::getpwuid(::getuid()))
        return QFile::decodeName(entry->pw_dir);
    return QString();
}

} // namespace

namespace AppPaths {

Locations locate(const Environment &environment)
{
    Locations out;
    const QString cacheHome = userFolder(environment.xdgCacheHome, environment.home, QStringLiteral(".cache"));
    if (!cacheHome.isEmpty())
        out.cacheDir = cacheHome + QLatin1Char('/') + kFolderName;

    if (!environment.configOption.isEmpty()) {
        out.origin = SettingsOrigin::Option;
        out.settingsFile = environment.configOption;
        return out;
    }

    const QString beside = QDir(environment.programDir).filePath(kSettingsName);
    const bool ownFolder = !environment.programDir.isEmpty() && environment.programDirWritable
        && !environment.installedLayout && !isSystemFolder(environment.programDir);
    const QString configHome = userFolder(environment.xdgConfigHome, environment.home, QStringLiteral(".config"));
    if (ownFolder || configHome.isEmpty()) {
        // Without a home folder there is no better place than beside the
        // program, even a read-only one: a save then says why it failed.
        out.origin = SettingsOrigin::BesideProgram;
        out.settingsFile = beside;
        return out;
    }
    out.origin = SettingsOrigin::UserFolder;
    out.settingsFile = configHome + QLatin1Char('/') + kFolderName + QLatin1Char('/') + kSettingsName;
    return out;
}

bool isSystemFolder(const QString &dir)
{
    const QString clean = QDir::cleanPath(dir);
    for (const char *prefix : {"/usr", "/bin", "/sbin"}) {
        const QLatin1String p(prefix);
        if (clean == p || clean.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

Environment processEnvironment(const QString &configOption)
{
    Environment e;
    e.configOption = configOption;
    e.programDir = programFolder();
    if (!e.programDir.isEmpty()) {
        e.programDirWritable = ::access(QFile::encodeName(e.programDir).constData(), W_OK) == 0;
        // `cmake --install` or a package put the menu entry into ../share:
        // such a program is shared by every user of its prefix.
        const QDir dir(e.programDir);
        e.installedLayout = dir.dirName() == QLatin1String("bin")
            && QFileInfo::exists(dir.filePath(QStringLiteral("../share/applications/%1.desktop")
                                                  .arg(QLatin1String(kDesktopId))));
    }
    e.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    e.xdgCacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    e.home = homeFolder();
    return e;
}

void setSettingsFile(const QString &path)
{
    processPaths().configured = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString settingsFile()
{
    const QString &configured = processPaths().configured;
    return configured.isEmpty() ? defaults().settingsFile : configured;
}

SettingsOrigin settingsOrigin()
{
    return processPaths().configured.isEmpty() ? defaults().origin : SettingsOrigin::Option;
}

QString browserProfileDir()
{
    const QFileInfo info(settingsFile());
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".browser"));
}

QString cacheDir()
{
    return defaults().cacheDir;
}

QString browserCacheDir(const QString &profileDir)
{
    const QString root = cacheDir();
    if (root.isEmpty())
        return QString();
    // One name per profile folder however it is reached: the readable end of
    // its name and a digest of its whole path.
    const QFileInfo info(profileDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return root + QLatin1Char('/') + info.fileName() + QLatin1Char('-') + QString::fromLatin1(digest);
}

QString displayPath(const QString &path)
{
    const QString home = QDir::cleanPath(homeFolder());
    if (home.size() > 1 && path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

bool makeFolder(const QString &dir)
{
    const QString clean = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    QString partial;
    for (const QString &part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        partial += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(partial).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (QFileInfo(clean).isDir())
        return true;
    errno = ENOTDIR; // a file stands where a folder should be
    return false;
}

QString historyFile()
{
    const QFileInfo info(settingsFile());
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".history.db"));
}

namespace {

QString &historyOverride()
{
    static QString location;
    return location;
}

} // namespace

void setHistoryOverride(const QString &location)
{
    historyOverride() = location.trimmed();
}

QString historyLocation()
{
    QString location = historyOverride();
    // Read at each use: the window's next run follows a changed setting.
    if (location.isEmpty())
        location = IniFile::load(settingsFile()).value(QStringLiteral("选项"), QStringLiteral("History")).value_or(QString()).trimmed();
    if (location.isEmpty())
        return historyFile();
    if (location.contains(QLatin1String("://")))
        return location;
    return QFileInfo(settingsFile()).dir().absoluteFilePath(location);
}

} // namespace AppPaths
