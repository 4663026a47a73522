#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

// One advertiser account of the simulated platform.
struct SimAccount {
    QString user;
    QString password;
    QString userId;
    bool locked = false; // signs in with the right password only to be refused
};

// The platform's sign-in state: the picture code of every login attempt (one
// per browser, named by a cookie), the signed-in sessions and the switches
// that tests turn. Every member is safe to call from any thread; the tables
// are bounded, the oldest entry making room for a new one.
class SimLogin
{
public:
    enum class Outcome { WrongCode, WrongPassword, Locked, Success };

    struct Result {
        Outcome outcome = Outcome::WrongCode;
        QString sessionToken; // on success
        QString userId;       // on success
    };

    static constexpr int MaxAttempts = 1000;
    static constexpr int MaxSessions = 1000;

    // demo, other and the locked account, from the constants of SimServer.h.
    static const QList<SimAccount> &accounts();

    // Draws the attempt's next code and returns it. An empty or unknown
    // `attemptId` starts a new attempt and receives its id.
    QString drawCode(QString &attemptId);
    // The attempt's current code; empty when the attempt is unknown or its
    // code has been used.
    QString codeOf(const QString &attemptId) const;

    // Checks the picture code (ignoring case), then the user and password.
    // The attempt's code is used up whatever the outcome.
    Result submit(const QString &attemptId, const QString &user, const QString &password, const QString &code);

    // The account the session answers as: its own, or the other account while
    // that switch is on. Nothing for an unknown or expired session.
    std::optional<SimAccount> sessionAccount(const QString &token) const;

    void expireSessions();
    // A code of the alphabet is drawn by every later login page; empty draws at random again.
    void setFixedCaptcha(const QString &code);
    void setAnswerAsOtherAccount(bool on);
    // The code the latest login page drew; empty before the first.
    QString lastCaptcha() const;

private:
    struct Entry {
        QString value;
        quint64 stamp = 0;
    };

    void insert(QHash<QString, Entry> &table, int limit, const QString &key, const QString &value);

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_attempts; // attempt id -> code
    QHash<QString, Entry> m_sessions; // session token -> user id
    quint64 m_stamp = 0;
    QString m_fixedCaptcha;
    QString m_lastCaptcha;
    bool m_answerAsOther = false;
};
