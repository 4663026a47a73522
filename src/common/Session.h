#pragma once

#include <QString>
#include <optional>

// The advertiser's console session as the program knows it.
struct Session {
    QString AccountName;
    QString LoginUserId;   // the user id at the last successful login
    QString CurrentUserId; // the user id the console answered with last

    // Valid exactly when the console still answers with the id of the login.
    bool isValid() const { return !CurrentUserId.isEmpty() && CurrentUserId == LoginUserId; }
};

Session &AppSession();

// What a session check finds: no problem, or the message that says why not.
struct SessionCheck {
    bool valid = false;
    QString message; // "请先登录百度帐号" or "请不要登录其他帐户,请重新登录"
};
SessionCheck CheckSession(const Session &session);

// The text after the first "userid=" of a console address, to its end,
// trimmed; no value when the address holds no "userid=".
std::optional<QString> UserIdFromAddress(const QString &address);
