/*
 * Checks how the settings file and the cache folder are chosen, and how the folders behind them
 * are made and named. The choice is tested from a table: made-up environments go through
 * AppPaths::locate() and the paths that come back are compared as text. The later tests work in
 * real temporary folders, since folder modes, errno and symbolic links have to come from the file
 * system. The cache test also depends on XDG_CACHE_HOME being set in the process before it starts.
 */
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using AppPaths::SettingsOrigin;

// One row of the table: the input environment and the three results expected from it. The name
// becomes the suffix of the test's name, so it must be unique and hold letters, digits or
// underscores.
struct LocateCase {
    const char *name;
    AppPaths::Environment environment;
    SettingsOrigin origin;
    QString settingsFile;
    QString cacheDir;
};

// Sets the program folder, its writable flag and the home; the other members keep the defaults of
// Environment. A row that needs more changes the result through with().
AppPaths::Environment program(const char *dir, bool writable)
{
    AppPaths::Environment e;
    e.programDir = QString::fromLatin1(dir);
    e.programDirWritable = writable;
    e.home = QStringLiteral("/home/ann");
    return e;
}

// Takes the environment by value, so a change made for one row cannot leak into another.
template <typename Change>
AppPaths::Environment with(AppPaths::Environment e, Change change)
{
    change(e);
    return e;
}

class Locate : public ::testing::TestWithParam<LocateCase> {};

// Compares the origin as well as the path, because two origins could give the same path and still
// be told apart by the caller.
TEST_P(Locate, ChoosesTheSettingsFileAndTheCache)
{
    const LocateCase &c = GetParam();
    const AppPaths::Locations where = AppPaths::locate(c.environment);
    EXPECT_EQ(where.origin, c.origin);
    EXPECT_EQ(where.settingsFile, c.settingsFile);
    EXPECT_EQ(where.cacheDir, c.cacheDir);
}

// Both follow from the home that program() sets, so they must change together with it.
const QString kUserSettings = QStringLiteral("/home/ann/.config/Vantrel/Config.ini");
const QString kUserCache = QStringLiteral("/home/ann/.cache/Vantrel");

// The rows fix an order of choice. A config option wins over a writable program folder; next comes
// that folder, unless it is a system folder or an installed layout; then the user's folder. For
// "/usr/local/bin/" the writable flag is true and the settings still go to the home. The cache
// does not follow the settings: with "/opt/vantrel" writable it stays under the home.
INSTANTIATE_TEST_SUITE_P(
    AppPaths, Locate,
    ::testing::Values(
        LocateCase{"UnpackedIntoAWritableFolder", program("/opt/vantrel", true), SettingsOrigin::BesideProgram,
                   QStringLiteral("/opt/vantrel/Config.ini"), kUserCache},
        LocateCase{"ReadOnlyFolder", program("/opt/vantrel", false), SettingsOrigin::UserFolder, kUserSettings,
                   kUserCache},
        LocateCase{"ConfigOptionOverWritableFolder",
                   with(program("/opt/vantrel", true), [](auto &e) { e.configOption = "/data/shop.ini"; }),
                   SettingsOrigin::Option, QStringLiteral("/data/shop.ini"), kUserCache},
        LocateCase{"ConfigOptionOverReadOnlyFolder",
                   with(program("/usr/bin", false), [](auto &e) { e.configOption = "/data/shop.ini"; }),
                   SettingsOrigin::Option, QStringLiteral("/data/shop.ini"), kUserCache},
        // Root may write into /usr/bin; the settings still go to its home.
        LocateCase{"SystemFolderWritableForRoot", program("/usr/bin", true), SettingsOrigin::UserFolder,
                   kUserSettings, kUserCache},
        LocateCase{"LocalPrefixWritableForRoot", program("/usr/local/bin/", true), SettingsOrigin::UserFolder,
                   kUserSettings, kUserCache},
        LocateCase{"InstalledIntoAUserPrefix",
                   with(program("/home/ann/.local/bin", true), [](auto &e) { e.installedLayout = true; }),
                   SettingsOrigin::UserFolder, kUserSettings, kUserCache},
        LocateCase{"XdgVariablesWin",
                   with(program("/usr/bin", false),
                        [](auto &e) {
                            // The trailing slash must not double up in the result: "/srv/conf/"
                            // gives "/srv/conf/Vantrel/Config.ini".
                            e.xdgConfigHome = "/srv/conf/";
                            e.xdgCacheHome = "/var/tmp/c";
                        }),
                   SettingsOrigin::UserFolder, QStringLiteral("/srv/conf/Vantrel/Config.ini"),
                   QStringLiteral("/var/tmp/c/Vantrel")},
        LocateCase{"RelativeXdgVariablesAreIgnored",
                   with(program("/usr/bin", false),
                        [](auto &e) {
                            // Both a bare name and one that starts with "./" count as relative, so
                            // the folders under the home are used.
                            e.xdgConfigHome = "conf";
                            e.xdgCacheHome = "./cache";
                        }),
                   SettingsOrigin::UserFolder, kUserSettings, kUserCache},
        LocateCase{"NoHomeButXdgConfig",
                   with(program("/usr/bin", false),
                        [](auto &e) {
                            // A config folder is enough to place the settings without a home. The
                            // cache has neither variable nor home to start from, so its path comes
                            // back empty, not as one relative to the working folder.
                            e.home.clear();
                            e.xdgConfigHome = "/srv/conf";
                        }),
                   SettingsOrigin::UserFolder, QStringLiteral("/srv/conf/Vantrel/Config.ini"), QString()},
        // Nowhere better: beside the program, where a save says why it fails.
        LocateCase{"NoHomeAtAll", with(program("/usr/bin", false), [](auto &e) { e.home.clear(); }),
                   SettingsOrigin::BesideProgram, QStringLiteral("/usr/bin/Config.ini"), QString()},
        LocateCase{"UnknownProgramFolder", program("", true), SettingsOrigin::UserFolder, kUserSettings,
                   kUserCache}),
    [](const auto &info) { return std::string(info.param.name); });

// The match goes by whole path parts after cleaning: "/usrlocal/bin" merely begins with the same
// letters as "/usr", and "/usr/../opt/v" is really "/opt/v".
TEST(AppPaths, SystemFolders)
{
    const struct {
        const char *dir;
        bool system;
    } cases[] = {
        {"/usr/bin", true},       {"/usr/local/bin", true}, {"/bin", true},          {"/sbin/", true},
        {"/usr", true},           {"/usrlocal/bin", false}, {"/opt/vantrel", false}, {"/home/ann/usr/bin", false},
        {"/usr/../opt/v", false}, {"/tmp", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppPaths::isSystemFolder(QString::fromLatin1(c.dir)), c.system) << c.dir;
}

// Keeps the permission bits and drops the file type. If stat() fails, the zeroed structure gives
// mode 0 next to the recorded failure.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

TEST(AppPaths, SettingsFolderIsMadeByTheFirstSaveForThisUserOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/Vantrel/Config.ini"));
    IniFile ini;
    ini.setValue(QStringLiteral("选项"), QStringLiteral("Price"), QStringLiteral("1"));
    QString error;
    ASSERT_TRUE(ini.save(file, &error)) << error.toStdString();
    EXPECT_EQ(ReadIniValue(QStringLiteral("选项"), QStringLiteral("Price"), file), QStringLiteral("1"));
    // The folder also holds the browser profile with the session's cookies.
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("config"))), 0700u);
    // Two levels were missing, and both must be private, not just the last one.
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("config/Vantrel"))), 0700u);
    // A folder that was there keeps its mode.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup));
    // The folder was set to 0750 first: a temporary folder starts as 0700, so a forced 0700 would
    // otherwise go unnoticed.
    ASSERT_TRUE(AppPaths::makeFolder(dir.path()));
    EXPECT_EQ(modeOf(dir.path()), 0750u);
}

TEST(AppPaths, AFileWhereTheFolderShouldBeFailsTheSave)
{
    QTemporaryDir dir;
    TestSupport::writeFile(dir.filePath(QStringLiteral("Vantrel")), "not a folder");
    const QString file = dir.filePath(QStringLiteral("Vantrel/Config.ini"));

    // Cleared so that an older error cannot pass for the one expected. ENOTDIR has to survive
    // until makeFolder() returns.
    errno = 0;
    EXPECT_FALSE(AppPaths::makeFolder(QFileInfo(file).path()));
    EXPECT_EQ(errno, ENOTDIR);
    QString error;
    EXPECT_FALSE(IniFile().save(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::readFile(dir.filePath(QStringLiteral("Vantrel"))), "not a folder");
}

TEST(AppPaths, EachProfileHasACacheFolderOfItsOwn)
{
    // The test runs give every process its own XDG_CACHE_HOME.
    const QString root = AppPaths::cacheDir();
    // Cleaning the variable drops a trailing slash, which would otherwise make the comparison
    // fail.
    ASSERT_EQ(root, QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + QStringLiteral("/Vantrel"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("a/Config.browser"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("b/Config.browser"))));
    // A second way to reach folder "a", used below to ask for the same profile by another path.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("link"))));
    const QString a = AppPaths::browserCacheDir(dir.filePath(QStringLiteral("a/Config.browser")));
    const QString b = AppPaths::browserCacheDir(dir.filePath(QStringLiteral("b/Config.browser")));

    EXPECT_EQ(QFileInfo(a).path(), root);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("Config.browser-"))) << a.toStdString();
    // The last path part is the same for both profiles, so the suffix after "Config.browser-" has
    // to depend on the folder above it.
    EXPECT_NE(a, b);
    // One profile must map to one cache folder however its path is spelled, through a link or with
    // "..".
    EXPECT_EQ(AppPaths::browserCacheDir(dir.filePath(QStringLiteral("link/Config.browser"))), a);
    EXPECT_EQ(AppPaths::browserCacheDir(dir.filePath(QStringLiteral("a/../a/Config.browser"))), a);
}

TEST(AppPaths, HomeIsShownAsTilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(AppPaths::displayPath(home + QStringLiteral("/.config/Vantrel/Config.ini")),
              QStringLiteral("~/.config/Vantrel/Config.ini"));
    // The home's path followed by "x" is a neighbouring folder. A plain prefix test would wrongly
    // shorten it to "~x/Config.ini".
    EXPECT_EQ(AppPaths::displayPath(home + QStringLiteral("x/Config.ini")), home + QStringLiteral("x/Config.ini"));
    EXPECT_EQ(AppPaths::displayPath(QStringLiteral("/opt/v/Config.ini")), QStringLiteral("/opt/v/Config.ini"));
}

} // namespace
