/*
 * Holds the one session the program shares, puts into words why it cannot be used, and takes the
 * user id out of an address.
 */
#include "Session.h"

Session &AppSession()
{
    static Session session;
    return session;
}

SessionCheck CheckSession(const Session &session)
{
    if (session.CurrentUserId.isEmpty())
        return {false, QStringLiteral("请先登录百度帐号")};
    // CurrentUserId is not empty here, so an empty LoginUserId also ends in this message.
    if (session.CurrentUserId != session.LoginUserId)
        return {false, QStringLiteral("请不要登录其他帐户,请重新登录")};
    return {true, QString()};
}

std::optional<QString> UserIdFromAddress(const QString &address)
{
    const QLatin1String key("userid=");
    const qsizetype at = address.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return address.mid(at + key.size()).trimmed();
}
