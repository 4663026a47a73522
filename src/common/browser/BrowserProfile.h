#pragma once

#include <QString>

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

    // One process at a time works in the profile folder beside the settings
    // file (its cookie and cache databases are not made for two writers). The
    // first process locks it; another one copies it and works on the copy,
    // signed in as the first was, and the copy goes when that process ends.
    // Claimed on first use at the latest; a program claims it at start to tell
    // the user.
    enum class Claim { Own, Copy, Unusable };
    static Claim claim();
    // The folder the profile lives in (the copy's, for a Copy claim).
    static QString storageFolder();
    // The folder of the engine's disk cache: in the user's cache folder for an
    // Own claim, inside the copy for a Copy claim; empty when the cache is kept
    // in memory (no folder could be made).
    static QString cacheFolder();
    // The one line that tells the user the claim was not Own; empty for Own.
    static QString claimNotice();
};
