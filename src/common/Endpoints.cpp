/*
 * Builds the set of service addresses by laying the settings file's keys over the defaults in the
 * struct, and holds one shared set for the whole program. Loading returns a separate object and
 * leaves the shared one untouched.
 */
#include "Endpoints.h"

#include "IniFile.h"

Endpoints Endpoints::load(const QString &settingsFile)
{
    const IniFile ini = IniFile::load(settingsFile);
    Endpoints endpoints;
    const auto read = [&ini](const char *key, QString &target) {
        if (const std::optional<QString> value = ini.value(kEndpointsSection, QLatin1String(key))) {
            // White space at the ends goes first, so the slash loop sees the real end: "host// "
            // is stored as "host".
            target = value->trimmed();
            // Sites get paths appended ("/s?wd="), so a trailing slash would double.
            if (QLatin1String(key).endsWith(QLatin1String("Site")))
                while (target.endsWith(QLatin1Char('/')))
                    target.chop(1);
        }
    };
    read("SearchSite", endpoints.SearchSite);
    read("ConsoleSite", endpoints.ConsoleSite);
    read("LoginSite", endpoints.LoginSite);
    read("PromoSiteHost", endpoints.PromoSiteHost);
    read("ClickCounterImage", endpoints.ClickCounterImage);
    read("ChatServiceSite", endpoints.ChatServiceSite);
    read("AnalyticsServiceSite", endpoints.AnalyticsServiceSite);
    read("IpLookupSite", endpoints.IpLookupSite);
    read("PublisherSite", endpoints.PublisherSite);
    return endpoints;
}

Endpoints &AppEndpoints()
{
    static Endpoints endpoints;
    return endpoints;
}
