#pragma once

#include <QString>
#include <array>

// One group of favourites: a name, a region and a display address each.
struct FavouriteGroup {
    static constexpr int Capacity = 10;

    int Num = 0;
    // Entries 1 to Capacity; entry 0 is unused so that indexes match the keys.
    std::array<QString, Capacity + 1> ShowName;
    std::array<QString, Capacity + 1> Area;
    std::array<QString, Capacity + 1> SiteWeb;
};

// Section "定时": when the ranking list runs by itself, the alert rules and
// the chat robot the alerts go to. Times are "HH:MM"; weekdays the digits of
// the chosen days, 1 Monday to 7 Sunday. Flags as in "选项".
struct ScheduleOptions {
    QString On = QStringLiteral("0");
    int EveryMinutes = 60;
    QString From = QStringLiteral("00:00");
    QString To = QStringLiteral("00:00"); // From = To: the whole day
    QString Weekdays = QStringLiteral("1234567");
    QString AlertDrop = QStringLiteral("1");
    int AlertDropBy = 2;
    QString AlertLeftPromoted = QStringLiteral("1");
    QString AlertLost = QStringLiteral("1");
    QString AlertFailed = QStringLiteral("1");
    QString AlertOvertaken = QStringLiteral("1");
    QString Webhook;       // the robot's address; empty: no robot
    QString WebhookSecret; // its signing secret; empty: unsigned
};

// The options of section "选项" and the two favourite groups, as read from the
// settings file. Flags keep the text that was read; flag() takes them as 0 or 1.
struct Settings {
    QString SettingsFilePath;
    int AutoLoadPlan = 0;
    QString Price = QStringLiteral("0");
    QString Shi1 = QStringLiteral("0");
    QString Shi2 = QStringLiteral("0");
    QString chkUrl = QStringLiteral("1");
    QString strUrl = QStringLiteral("www.");
    QString LastUser; // the user name of the last login that succeeded (never a password)
    QString KeepPages = QStringLiteral("0"); // "保存结果页面": each keyword's results page goes into the history
    int KeepPagesRuns = 20;                  // the runs whose pages are kept, newest first
    FavouriteGroup Upper; // section "帐户信息1", region box Combo1(0)
    FavouriteGroup Lower; // section "帐户信息2", region box Combo1(1)
    ScheduleOptions Schedule; // section "定时"

    static bool flag(const QString &value) { return value.trimmed().toInt() != 0; }
    // How a flag is written: "1" or "0".
    static QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

    // The parts of the settings one save writes; every other line of the file stays as it is.
    enum Part {
        RankingOptions = 0x1, // Price, Shi1, Shi2, chkUrl, strUrl: what the ranking panel shows
        StartOptions = 0x2,   // AutoLoadPlan, KeepPages
        Favourites = 0x4,     // both groups: Num and the entries up to it
        AllParts = RankingOptions | StartOptions | Favourites, // what the settings dialog shows
        ScheduleAndAlerts = 0x8, // section "定时", written by its own dialog
    };

    // Writes `parts` into `file` in one replacement of the file: every value
    // or none. The one writer of these keys: texts lose the spaces at either
    // end (spaces only, as TrimSpaces), flags are written as 0 or 1. False
    // when nothing was written; `error` then says why, and is left as the
    // caller set it when the file exists but cannot be read.
    bool save(const QString &file, int parts, QString *error = nullptr) const;
};

inline const QString kOptionsSection = QStringLiteral("选项");
inline const QString kUpperFavouritesSection = QStringLiteral("帐户信息1");
inline const QString kLowerFavouritesSection = QStringLiteral("帐户信息2");
inline const QString kScheduleSection = QStringLiteral("定时");

// The program's in-memory settings.
Settings &AppSettings();

// Refreshes `settings` from `file`. A missing file or key reads as the defaults
// above; a Num that is not a number or negative reads as 0, one above 10 as 10.
// Favourite entries above Num keep what they held.
void LoadSettings(Settings &settings, const QString &file);

// Refreshes AppSettings() from the program's settings file.
void LoadSettings();
