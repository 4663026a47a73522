#include "BrowserProfile.h"

#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

struct ProfileState {
    QWebEngineProfile *profile = nullptr;
    int pages = 0;
    bool closing = false;
    bool postRoutineAdded = false;
};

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

QWebEngineProfile *BrowserProfile::acquire()
{
    ProfileState &s = state();
    if (!s.profile) {
        const QString folder = AppPaths::browserProfileDir();
        QDir().mkpath(folder);
        s.profile = new QWebEngineProfile(QStringLiteral("Vantrel"));
        s.profile->setPersistentStoragePath(folder);
        s.profile->setCachePath(QDir(folder).filePath(QStringLiteral("Cache")));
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
