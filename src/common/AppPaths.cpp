#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &configuredFile()
{
    static QString path;
    return path;
}

} // namespace

namespace AppPaths {

void setSettingsFile(const QString &path)
{
    configuredFile() = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString settingsFile()
{
    if (!configuredFile().isEmpty())
        return configuredFile();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Config.ini"));
}

QString browserProfileDir()
{
    const QFileInfo info(settingsFile());
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".browser"));
}

QString historyFile()
{
    const QFileInfo info(settingsFile());
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".history.db"));
}

} // namespace AppPaths
