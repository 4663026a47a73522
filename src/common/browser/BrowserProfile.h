#pragma once

class QWebEngineProfile;

// The one browser profile of the process: every pane shares its cookies, so a
// login made in one pane holds in all others. It is made on first use, stored
// in the folder beside the settings file, and deleted only after the last page
// that uses it, before the application object goes away.
class BrowserProfile
{
public:
    // The profile, made on first use; each acquire() is matched by a release()
    // once the page made with it has been deleted.
    static QWebEngineProfile *acquire();
    static void release();

    // The application is closing: delete the profile now if no page uses it,
    // else as soon as the last one is released. Called on aboutToQuit and by
    // commands that end without running the event loop.
    static void shutdown();

    static bool exists();
    static int pageCount();
};
