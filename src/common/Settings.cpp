/*
 * Moves the options between one in-memory object shared by the program and an INI file. Loading
 * takes an option from the file's text, or from a freshly built object where the key is missing,
 * so a reload also resets an option whose line was removed. Saving starts from what the file holds
 * now, sets the keys of the chosen parts and writes once at the end. Flags and texts stay in
 * memory as they were read and are normalised only when written, so a save followed by a load can
 * change their text.
 */
#include "Settings.h"

#include "AppPaths.h"
#include "IniFile.h"
#include "TextHelpers.h"

namespace {

// The fallback covers a missing key as well as a text that toInt rejects, such as an empty one,
// "2.5" or a number too big for int; " 15 " reads as 15.
int wholeNumber(const std::optional<QString> &text, int fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void readText(const IniFile &ini, const QString &key, QString &target, const QString &fallback)
{
    // Only a missing key takes the default: a value the user emptied stays empty.
    target = ini.value(kOptionsSection, key).value_or(fallback);
}

void readGroup(const IniFile &ini, const QString &section, FavouriteGroup &group)
{
    // The bound keeps the loop inside the arrays, whose last index is Capacity: Num=25 reads
    // entries 1 to 10, Num=-3 reads none.
    group.Num = qBound(0, wholeNumber(ini.value(section, QStringLiteral("Num")), 0),
                       FavouriteGroup::Capacity);
    for (int n = 1; n <= group.Num; ++n) {
        const QString index = QString::number(n);
        // Up to Num a missing key clears the entry, so nothing from an earlier load survives
        // there.
        group.ShowName[n] = ini.value(section, QStringLiteral("ShowName") + index).value_or(QString());
        group.Area[n] = ini.value(section, QStringLiteral("Area") + index).value_or(QString());
        group.SiteWeb[n] = ini.value(section, QStringLiteral("SiteWeb") + index).value_or(QString());
    }
}

void writeGroup(IniFile &ini, const QString &section, const FavouriteGroup &group)
{
    // Num is a plain field that callers can set, so it is bounded again before it serves as an
    // index. Keys above the count are not touched: after going from 5 entries to 3, ShowName4 and
    // ShowName5 stay in the file, and Num=3 keeps the next load from reading them.
    const int count = qBound(0, group.Num, FavouriteGroup::Capacity);
    ini.setValue(section, QStringLiteral("Num"), QString::number(count));
    for (int n = 1; n <= count; ++n) {
        const QString index = QString::number(n);
        ini.setValue(section, QStringLiteral("ShowName") + index, TrimSpaces(group.ShowName[n]));
        ini.setValue(section, QStringLiteral("Area") + index, group.Area[n]);
        ini.setValue(section, QStringLiteral("SiteWeb") + index, TrimSpaces(group.SiteWeb[n]));
    }
}

void readSchedule(const IniFile &ini, ScheduleOptions &schedule)
{
    // The defaults come from a new object and not from `schedule`, which may still hold the values
    // of an earlier load.
    const ScheduleOptions defaults;
    auto text = [&ini](const char *key, const QString &fallback) {
        return ini.value(kScheduleSection, QLatin1String(key)).value_or(fallback);
    };
    schedule.On = text("On", defaults.On);
    schedule.EveryMinutes = wholeNumber(ini.value(kScheduleSection, QStringLiteral("EveryMinutes")),
                                        defaults.EveryMinutes);
    schedule.From = text("From", defaults.From);
    schedule.To = text("To", defaults.To);
    schedule.Weekdays = text("Weekdays", defaults.Weekdays);
    schedule.AlertDrop = text("AlertDrop", defaults.AlertDrop);
    schedule.AlertDropBy = wholeNumber(ini.value(kScheduleSection, QStringLiteral("AlertDropBy")),
                                       defaults.AlertDropBy);
    schedule.AlertLeftPromoted = text("AlertLeftPromoted", defaults.AlertLeftPromoted);
    schedule.AlertLost = text("AlertLost", defaults.AlertLost);
    schedule.AlertFailed = text("AlertFailed", defaults.AlertFailed);
    schedule.AlertOvertaken = text("AlertOvertaken", defaults.AlertOvertaken);
    schedule.Webhook = text("Webhook", defaults.Webhook);
    schedule.WebhookSecret = text("WebhookSecret", defaults.WebhookSecret);
}

void writeSchedule(IniFile &ini, const ScheduleOptions &schedule)
{
    // Takes the text as it is to be written, so the callers below normalise first: a flag held as
    // "2" or " 1 " goes out as "1", an empty one or "yes" as "0".
    auto set = [&ini](const char *key, const QString &value) {
        ini.setValue(kScheduleSection, QLatin1String(key), value);
    };
    set("On", Settings::flagText(Settings::flag(schedule.On)));
    set("EveryMinutes", QString::number(schedule.EveryMinutes));
    set("From", TrimSpaces(schedule.From));
    set("To", TrimSpaces(schedule.To));
    set("Weekdays", TrimSpaces(schedule.Weekdays));
    set("AlertDrop", Settings::flagText(Settings::flag(schedule.AlertDrop)));
    set("AlertDropBy", QString::number(schedule.AlertDropBy));
    set("AlertLeftPromoted", Settings::flagText(Settings::flag(schedule.AlertLeftPromoted)));
    set("AlertLost", Settings::flagText(Settings::flag(schedule.AlertLost)));
    set("AlertFailed", Settings::flagText(Settings::flag(schedule.AlertFailed)));
    set("AlertOvertaken", Settings::flagText(Settings::flag(schedule.AlertOvertaken)));
    set("Webhook", TrimSpaces(schedule.Webhook));
    set("WebhookSecret", TrimSpaces(schedule.WebhookSecret));
}

} // namespace

bool Settings::save(const QString &file, int parts, QString *error) const
{
    std::optional<IniFile> ini = IniFile::loadForUpdate(file);
    if (!ini)
        return false;
    // `parts` is a bit mask: AllParts is 0x1 | 0x2 | 0x4 = 0x7, which passes every test here but
    // the one for ScheduleAndAlerts (0x8). No part covers LastUser or KeepPagesRuns, so their
    // lines stay as they are.
    if (parts & StartOptions)
        ini->setValue(kOptionsSection, QStringLiteral("AutoLoadPlan"), flagText(AutoLoadPlan != 0));
    if (parts & RankingOptions) {
        ini->setValue(kOptionsSection, QStringLiteral("Price"), flagText(flag(Price)));
        ini->setValue(kOptionsSection, QStringLiteral("Shi1"), flagText(flag(Shi1)));
        ini->setValue(kOptionsSection, QStringLiteral("Shi2"), flagText(flag(Shi2)));
        ini->setValue(kOptionsSection, QStringLiteral("chkUrl"), flagText(flag(chkUrl)));
        ini->setValue(kOptionsSection, QStringLiteral("strUrl"), TrimSpaces(strUrl));
    }
    if (parts & StartOptions)
        ini->setValue(kOptionsSection, QStringLiteral("KeepPages"), flagText(flag(KeepPages)));
    if (parts & Favourites) {
        writeGroup(*ini, kUpperFavouritesSection, Upper);
        writeGroup(*ini, kLowerFavouritesSection, Lower);
    }
    if (parts & ScheduleAndAlerts)
        writeSchedule(*ini, Schedule);
    // The file is written here and nowhere earlier, so all chosen parts go out together or not at
    // all.
    return ini->save(file, error);
}

Settings &AppSettings()
{
    // Built on the first call, so callers see the defaults until LoadSettings has run.
    static Settings settings;
    return settings;
}

void LoadSettings(Settings &settings, const QString &file)
{
    const Settings defaults;
    const IniFile ini = IniFile::load(file);

    settings.SettingsFilePath = file;
    // The number is kept as read: 3 stays 3 in memory, and save writes it as "1".
    settings.AutoLoadPlan = wholeNumber(ini.value(kOptionsSection, QStringLiteral("AutoLoadPlan")),
                                        defaults.AutoLoadPlan);
    readText(ini, QStringLiteral("Price"), settings.Price, defaults.Price);
    readText(ini, QStringLiteral("Shi1"), settings.Shi1, defaults.Shi1);
    readText(ini, QStringLiteral("Shi2"), settings.Shi2, defaults.Shi2);
    readText(ini, QStringLiteral("chkUrl"), settings.chkUrl, defaults.chkUrl);
    readText(ini, QStringLiteral("strUrl"), settings.strUrl, defaults.strUrl);
    readText(ini, QStringLiteral("LastUser"), settings.LastUser, defaults.LastUser);
    readText(ini, QStringLiteral("KeepPages"), settings.KeepPages, defaults.KeepPages);
    // Fewer than one run would keep no page at all: that is KeepPages=0.
    settings.KeepPagesRuns = wholeNumber(ini.value(kOptionsSection, QStringLiteral("KeepPagesRuns")),
                                         defaults.KeepPagesRuns);
    // KeepPagesRuns=0 or -4 becomes 20, the default.
    if (settings.KeepPagesRuns < 1)
        settings.KeepPagesRuns = defaults.KeepPagesRuns;
    readGroup(ini, kUpperFavouritesSection, settings.Upper);
    readGroup(ini, kLowerFavouritesSection, settings.Lower);
    readSchedule(ini, settings.Schedule);
}

void LoadSettings()
{
    LoadSettings(AppSettings(), AppPaths::settingsFile());
}
