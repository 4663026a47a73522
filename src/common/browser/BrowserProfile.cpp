#include "BrowserProfile.h"

#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <memory>

namespace {

struct ProfileState {
    QWebEngineProfile *profile = nullptr;
    int pages = 0;
    bool closing = false;
    bool postRoutineAdded = false;
};

// The claim on the profile folder lasts as long as the process.
struct FolderClaim {
    bool made = false;
    BrowserProfile::Claim claim = BrowserProfile::Claim::Own;
    QString folder;
    QString cacheFolder; // empty: the engine keeps its cache in memory
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QTemporaryDir> copy;
};

FolderClaim &folderClaim()
{
    static FolderClaim c;
    return c;
}

const QString kLockName = QStringLiteral("vantrel.lock");
const QString kCacheName = QStringLiteral("Cache");
// In each cache folder: the profile folder it belongs to.
const QString kCacheOwnerName = QStringLiteral("vantrel-profile");

// Everything but the cache (large, and rebuilt by itself) and the lock.
bool copyProfile(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        if (relative == kLockName || relative.startsWith(kCacheName + QLatin1Char('/')))
            continue;
        const QString target = QDir(to).filePath(relative);
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

// The cache of the profile we own, in the user's cache folder. Caches whose
// profile folder is gone (a removed settings file, a test's temporary one)
// go with it, so the cache folder never fills with strays.
QString prepareCache(const QString &profileFolder)
{
    // Earlier versions kept the cache inside the profile.
    QDir(QDir(profileFolder).filePath(kCacheName)).removeRecursively();

    const QString cache = AppPaths::browserCacheDir(profileFolder);
    if (cache.isEmpty() || !AppPaths::makeFolder(cache))
        return QString();
    const QString profile = QFileInfo(profileFolder).canonicalFilePath();
    QFile owner(QDir(cache).filePath(kCacheOwnerName));
    if (owner.open(QIODevice::WriteOnly | QIODevice::Truncate))
        owner.write(profile.toUtf8());
    owner.close();

    const QFileInfoList folders = QDir(AppPaths::cacheDir()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        QFile other(QDir(folder.absoluteFilePath()).filePath(kCacheOwnerName));
        if (folder.absoluteFilePath() == QFileInfo(cache).absoluteFilePath() || !other.open(QIODevice::ReadOnly))
            continue;
        const QString owned = QString::fromUtf8(other.readAll());
        other.close();
        if (!owned.isEmpty() && !QFileInfo(owned).isDir())
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
    return cache;
}

ProfileState &state()
{
    static ProfileState s;
    return s;
}

void deleteProfile()
{
    ProfileState &s = state();
    delete s.profile;
    s.profile = nullptr;
}

// Last resort when the event loop never ran (tests, or pages still alive):
// runs in the application's destructor, before the engine's own clean-up.
void deleteProfileAtExit()
{
    deleteProfile();
    state() = ProfileState();
}

void applySecureDefaults(QWebEngineSettings *settings)
{
    // The engine no longer receives security fixes on every platform we run on:
    // keep what a page can reach to the minimum the pages we read need.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

} // namespace

BrowserProfile::Claim BrowserProfile::claim()
{
    FolderClaim &c = folderClaim();
    if (c.made)
        return c.claim;
    c.made = true;
    c.folder = AppPaths::browserProfileDir();
    if (!AppPaths::makeFolder(c.folder)) {
        c.claim = Claim::Unusable;
        return c.claim;
    }
    c.lock = std::make_unique<QLockFile>(QDir(c.folder).filePath(kLockName));
    // Only a lock whose process has gone is stale, however old it is.
    c.lock->setStaleLockTime(0);
    if (c.lock->tryLock(0)) {
        c.claim = Claim::Own;
        c.cacheFolder = prepareCache(c.folder);
        return c.claim;
    }
    c.lock.reset();
    c.copy = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vantrel-profile-XXXXXX")));
    if (!c.copy->isValid()) {
        c.copy.reset();
        c.folder.clear();
        c.claim = Claim::Unusable;
        return c.claim;
    }
    // Half a copy is still a profile of its own; it just may not be signed in.
    copyProfile(c.folder, c.copy->path());
    c.folder = c.copy->path();
    // The owner's cache is the owner's; the copy's goes with the copy.
    c.cacheFolder = QDir(c.folder).filePath(kCacheName);
    c.claim = Claim::Copy;
    return c.claim;
}

QString BrowserProfile::storageFolder()
{
    claim();
    return folderClaim().folder;
}

QString BrowserProfile::cacheFolder()
{
    claim();
    return folderClaim().cacheFolder;
}

QString BrowserProfile::claimNotice()
{
    switch (claim()) {
    case Claim::Own:
        return QString();
    case Claim::Copy:
        return QStringLiteral("浏览器数据正被另一个程序使用，本次运行使用它的副本（退出时删除）。");
    case Claim::Unusable:
        break;
    }
    return QStringLiteral("无法使用浏览器数据文件夹 %1，本次运行的登录不会保存。")
        .arg(QDir::toNativeSeparators(AppPaths::browserProfileDir()));
}

QWebEngineProfile *BrowserProfile::acquire()
{
    ProfileState &s = state();
    if (!s.profile) {
        const QString folder = storageFolder();
        // Without a folder of its own (none could be made) the profile keeps
        // nothing on disk rather than share another process's.
        s.profile = folder.isEmpty() ? new QWebEngineProfile : new QWebEngineProfile(QStringLiteral("Vantrel"));
        if (!folder.isEmpty()) {
            s.profile->setPersistentStoragePath(folder);
            const QString cache = cacheFolder();
            if (cache.isEmpty())
                s.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            else
                s.profile->setCachePath(cache);
        }
        // The console's session cookie must outlive the process, so that a
        // later start, or a headless command, finds the profile signed in.
        s.profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        applySecureDefaults(s.profile->settings());
        s.closing = false;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, s.profile, [] { shutdown(); });
            if (!s.postRoutineAdded) {
                // Added after the engine made its context, so it runs first.
                qAddPostRoutine(deleteProfileAtExit);
                s.postRoutineAdded = true;
            }
        }
    }
    ++s.pages;
    return s.profile;
}

void BrowserProfile::release()
{
    ProfileState &s = state();
    if (s.pages > 0)
        --s.pages;
    if (s.pages == 0 && s.closing)
        deleteProfile();
}

void BrowserProfile::shutdown()
{
    ProfileState &s = state();
    s.closing = true;
    if (s.pages == 0)
        deleteProfile();
}

bool BrowserProfile::exists()
{
    return state().profile != nullptr;
}

int BrowserProfile::pageCount()
{
    return state().pages;
}
