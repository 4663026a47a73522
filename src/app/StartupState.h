#pragma once

#include <QString>
#include <optional>

// What start-up shares between the splash window and the main window.
struct StartupState {
    // The publisher's latest version; no value when it could not be read or
    // the check is switched off.
    std::optional<QString> LatestVersion;
    // True from the splash window's creation until the main window's first
    // start-up tick; while true the splash progress bar may advance.
    bool SplashActive = false;
};

StartupState &Startup();
