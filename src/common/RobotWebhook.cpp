/*
 * Sends a text to a chat robot and turns the answer into a yes or a readable reason. post() stores
 * the address, secret and body, and attempt() signs and sends them; onReply() then either calls
 * attempt() again or reports through finished(). The stored values stay unchanged between
 * attempts, while the signature is made afresh. m_done marks the whole job, m_reply just the
 * request now under way.
 */
#include "RobotWebhook.h"

#include "TimeScale.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Counts the first try too, so one failure leads to one more request.
constexpr int kAttempts = 2;

// The robot's own verdict: {"errcode":0,...} when taken; an answer without
// one (a plain "ok") counts as taken.
QString robotRefusal(const QByteArray &answer)
{
    // An answer that is not JSON parses to an empty object, lacks "errcode" and so passes as
    // taken.
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    if (!object.contains(QStringLiteral("errcode")) || object.value(QStringLiteral("errcode")).toInt() == 0)
        return QString();
    return QStringLiteral("机器人拒绝: %1 %2")
        .arg(object.value(QStringLiteral("errcode")).toInt())
        .arg(object.value(QStringLiteral("errmsg")).toString().left(200));
}

QString networkReason(QNetworkReply *reply)
{
    // errorString() may quote the address (and with it a token): say only what went wrong.
    switch (reply->error()) {
    // abort() from the timer in attempt() ends the reply as cancelled, so both codes mean that
    // time ran out.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("超时");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("连接被拒绝");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器关闭了连接");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("安全连接失败");
    default:
        break;
    }
    // The status is 0 when no HTTP answer arrived; a 404 gives "HTTP 404", while other failures
    // fall through to the numeric error code.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0)
        return QStringLiteral("HTTP %1").arg(status);
    return QStringLiteral("网络错误 %1").arg(int(reply->error()));
}

} // namespace

RobotWebhook::RobotWebhook(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

RobotWebhook::~RobotWebhook()
{
    // Disconnecting comes first because abort() emits finished(), which would run onReply() and
    // could start another attempt during destruction.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QByteArray RobotWebhook::body(const QString &text)
{
    QJsonObject content;
    content.insert(QStringLiteral("content"), text);
    QJsonObject message;
    message.insert(QStringLiteral("msgtype"), QStringLiteral("text"));
    message.insert(QStringLiteral("text"), content);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QUrl RobotWebhook::signedAddress(const QString &address, const QString &secret, qint64 timestampMs)
{
    QUrl url(address.trimmed());
    if (secret.isEmpty())
        return url;
    const QByteArray timestamp = QByteArray::number(timestampMs);
    // The secret serves twice, as the second line of the signed text and as the HMAC key.
    const QByteArray toSign = timestamp + '\n' + secret.toUtf8();
    const QByteArray sign =
        QMessageAuthenticationCode::hash(toSign, secret.toUtf8(), QCryptographicHash::Sha256).toBase64();
    // The query is built by hand so that the signature's "+", "/" and "="
    // go out percent-encoded, as the robots check it.
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    // Parameters already in the address stay in front: "a=1" becomes "a=1&timestamp=...&sign=...".
    if (!query.isEmpty())
        query += '&';
    query += "timestamp=" + timestamp + "&sign=" + sign.toPercentEncoding();
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool RobotWebhook::isUsableAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool RobotWebhook::post(const QString &address, const QString &secret, const QString &text)
{
    // One post at a time: the members below belong to the running post until m_done is true again.
    if (!m_done || !isUsableAddress(address))
        return false;
    m_address = address.trimmed();
    m_secret = secret;
    m_body = body(text);
    m_attempt = 0;
    m_done = false;
    attempt();
    return true;
}

void RobotWebhook::attempt()
{
    ++m_attempt;
    // Signed anew for each attempt: the robots refuse an old timestamp.
    QNetworkRequest request(signedAddress(m_address, m_secret, QDateTime::currentMSecsSinceEpoch()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    request.setTransferTimeout(ScaledMs(kAttemptMs));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->post(request, m_body);
    // The transfer timeout counts silence; this bounds the whole attempt.
    QTimer::singleShot(ScaledMs(kAttemptMs), m_reply, [reply = m_reply] {
        if (reply && reply->isRunning())
            reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &RobotWebhook::onReply);
}

void RobotWebhook::onReply()
{
    QNetworkReply *reply = m_reply;
    // Cleared before a retry, since attempt() stores the next reply in the same member.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    QString error;
    if (reply->error() != QNetworkReply::NoError)
        error = networkReason(reply);
    else
        error = robotRefusal(reply->readAll());
    // A refusal by the robot is retried just like a network failure, and the first reason is
    // dropped: listeners hear the last attempt's outcome.
    if (!error.isEmpty() && m_attempt < kAttempts)
        return attempt();
    // Set before the signal so that a handler of finished() can call post() again at once.
    m_done = true;
    emit finished(error.isEmpty(), error);
}
