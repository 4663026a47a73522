/*
 * Keeps the sign-in state in two bounded tables, attempts and sessions, behind one mutex. drawCode
 * comes first and stores a code under the attempt's id; submit spends that code, checks the
 * account and on success trades the attempt for a session token, which sessionAccount later
 * resolves to an account. The switches for a fixed code and for answering as the other account are
 * read under the same lock, so they apply from the next call on.
 */
#include "SimLogin.h"

#include "CaptchaImage.h"
#include "SimServer.h"

#include <QRandomGenerator>

namespace {

// 128 random bits in hex: not guessable by a page or another test.
QString newToken()
{
    // Each half is padded to 16 digits; without that, leading zeros would be lost and the token's
    // length would vary.
    QRandomGenerator *random = QRandomGenerator::system();
    return QString::number(random->generate64(), 16).rightJustified(16, QLatin1Char('0'))
           + QString::number(random->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

const SimAccount *findUser(const QString &user)
{
    for (const SimAccount &a : SimLogin::accounts()) {
        if (a.user == user)
            return &a;
    }
    return nullptr;
}

const SimAccount *findUserId(const QString &userId)
{
    for (const SimAccount &a : SimLogin::accounts()) {
        if (a.userId == userId)
            return &a;
    }
    return nullptr;
}

} // namespace

const QList<SimAccount> &SimLogin::accounts()
{
    static const QList<SimAccount> list = {
        {QLatin1String(SimServer::DemoUser), QLatin1String(SimServer::DemoPassword), QLatin1String(SimServer::DemoUserId)},
        {QLatin1String(SimServer::OtherUser), QLatin1String(SimServer::OtherPassword),
         QLatin1String(SimServer::OtherUserId)},
        {QLatin1String(SimServer::LockedUser), QLatin1String(SimServer::LockedPassword),
         QLatin1String(SimServer::LockedUserId), true},
    };
    return list;
}

QString SimLogin::drawCode(QString &attemptId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString code = m_fixedCaptcha.isEmpty() ? CaptchaImage::randomCode() : m_fixedCaptcha;
    // A known id is kept and its earlier code replaced, so only the latest picture counts. An id
    // that has been pushed out of the table gets a new token.
    if (attemptId.isEmpty() || !m_attempts.contains(attemptId))
        attemptId = newToken();
    insert(m_attempts, MaxAttempts, attemptId, code);
    m_lastCaptcha = code;
    return code;
}

QString SimLogin::codeOf(const QString &attemptId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attempts.value(attemptId).value;
}

SimLogin::Result SimLogin::submit(const QString &attemptId, const QString &user, const QString &password,
                                  const QString &code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Result result;
    const auto attempt = m_attempts.find(attemptId);
    if (attempt == m_attempts.end())
        return result;
    const QString expected = attempt->value;
    attempt->value.clear(); // a code works once
    // After a failed try the entry stays with an empty value, so drawCode can give the same
    // attempt a new code. The isEmpty test stops a spent code from matching an empty input.
    if (expected.isEmpty() || expected.compare(code, Qt::CaseInsensitive) != 0)
        return result;

    const SimAccount *account = findUser(user);
    if (!account || account->password != password) {
        result.outcome = Outcome::WrongPassword;
        return result;
    }
    // Tested after the password, so a wrong password on a locked account gives WrongPassword, not
    // Locked.
    if (account->locked) {
        result.outcome = Outcome::Locked;
        return result;
    }
    result.outcome = Outcome::Success;
    result.sessionToken = newToken();
    result.userId = account->userId;
    insert(m_sessions, MaxSessions, result.sessionToken, account->userId);
    m_attempts.erase(attempt);
    return result;
}

std::optional<SimAccount> SimLogin::sessionAccount(const QString &token) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto session = m_sessions.constFind(token);
    if (token.isEmpty() || session == m_sessions.constEnd())
        return std::nullopt;
    // The token must be known even while the switch is on; the switch changes only which account
    // it resolves to.
    const SimAccount *account =
        findUserId(m_answerAsOther ? QLatin1String(SimServer::OtherUserId) : session->value);
    return account ? std::optional<SimAccount>(*account) : std::nullopt;
}

void SimLogin::expireSessions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.clear();
}

void SimLogin::setFixedCaptcha(const QString &code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fixedCaptcha = CaptchaImage::isValidCode(code) ? code.toUpper() : QString();
}

void SimLogin::setAnswerAsOtherAccount(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerAsOther = on;
}

QString SimLogin::lastCaptcha() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastCaptcha;
}

// The caller must hold m_mutex. Overwriting a known key removes nothing; with 1000 entries and a
// limit of 1000, a new key first drops the entry with the lowest stamp. Writing an entry renews
// its stamp, reading it does not.
void SimLogin::insert(QHash<QString, Entry> &table, int limit, const QString &key, const QString &value)
{
    if (!table.contains(key) && table.size() >= limit) {
        auto oldest = table.begin();
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (it->stamp < oldest->stamp)
                oldest = it;
        }
        table.erase(oldest);
    }
    table.insert(key, Entry{value, ++m_stamp});
}
