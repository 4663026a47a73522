#pragma once

#include <QString>

// Addresses of the outside services, section "Endpoints" of the settings file.
// Each holds a scheme and host, except PromoSiteHost (a host name) and
// ClickCounterImage (an image address), which are matched inside pages. A key
// that is missing takes its default; a key written empty switches off what
// depends on it.
struct Endpoints {
    QString SearchSite = QStringLiteral("https://www.baidu.com");
    QString ConsoleSite = QStringLiteral("https://www2.baidu.com");
    QString LoginSite = QStringLiteral("https://cas.baidu.com");
    QString PromoSiteHost = QStringLiteral("e.baidu.com");
    QString ClickCounterImage = QStringLiteral("http://c.baidu.com/c.gif");
    QString ChatServiceSite = QStringLiteral("https://www.53kf.com");
    QString AnalyticsServiceSite = QStringLiteral("https://www.cnzz.com");
    QString IpLookupSite = QStringLiteral("https://www.ip138.com");
    QString PublisherSite; // empty: no publisher pages and no version check

    static Endpoints load(const QString &settingsFile);
};

inline const QString kEndpointsSection = QStringLiteral("Endpoints");

// The program's endpoints, read from its settings file at start.
Endpoints &AppEndpoints();
