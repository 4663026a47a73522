#include "PageScripts.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>

namespace {

QString resource(const QString &name)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QFile file(QStringLiteral(":/browser/%1.js").arg(name));
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    // A missing script is a build fault; the call then fails as a script error.
    Q_ASSERT_X(!text.isEmpty(), "PageScripts", "script resource missing");
    cache.insert(name, text);
    return text;
}

} // namespace

namespace PageScripts {

QString jsonLiteral(const QJsonObject &value)
{
    QString text = QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
    // JSON allows these two raw inside strings; older script parsers end a line there.
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}

namespace {
CallObserver &observer()
{
    static CallObserver o;
    return o;
}
} // namespace

void setCallObserver(CallObserver o)
{
    observer() = std::move(o);
}

QString call(const QString &name, const QJsonObject &arguments)
{
    // Line breaks keep a trailing comment in a script from swallowing what follows.
    const QString code = QLatin1Char('(') + resource(name) + QLatin1String("\n)(\n") + resource(QStringLiteral("api"))
                         + QLatin1String("\n,\n");
    const QString data = jsonLiteral(arguments);
    if (observer())
        observer()(code, data);
    return code + data + QLatin1String("\n)");
}

QString callInPage(const QString &name, const QJsonObject &arguments)
{
    const QString code = QLatin1Char('(') + resource(name) + QLatin1String("\n)(\n");
    const QString data = jsonLiteral(arguments);
    if (observer())
        observer()(code, data);
    return code + data + QLatin1String("\n)");
}

} // namespace PageScripts
