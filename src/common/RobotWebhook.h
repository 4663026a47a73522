#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Posts a text to a group chat robot: one HTTP POST of
// {"msgtype":"text","text":{"content":"…"}} to its address. With a signing
// secret the address gains `timestamp` (milliseconds since the epoch) and
// `sign`: the Base64 of the HMAC-SHA256 of "timestamp\nsecret" keyed with the
// secret, percent-encoded.
//
// The post runs on the event loop and never holds its caller: each attempt is
// bounded (10 s), a failed one is tried once more, and finished() reports the
// outcome once. The reasons it gives never hold the address or the secret.
class RobotWebhook : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAttemptMs = 10000;

    explicit RobotWebhook(QObject *parent = nullptr);
    ~RobotWebhook() override;

    static QByteArray body(const QString &text);
    // `address` with the signature parameters for `timestampMs`; unchanged
    // without a secret.
    static QUrl signedAddress(const QString &address, const QString &secret, qint64 timestampMs);
    // An address the robot could be reached at: http or https with a host.
    static bool isUsableAddress(const QString &address);

    // Starts posting `text`; false, and nothing is sent, while a post is going
    // or when the address is not usable.
    bool post(const QString &address, const QString &secret, const QString &text);
    bool isPosting() const { return !m_done; }

    // Attempts so far in the post going or last done.
    int attempts() const { return m_attempt; }

signals:
    // `error` says why it failed, in the user's words; empty when it was taken.
    void finished(bool ok, const QString &error);

private:
    void attempt();
    void onReply();

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_address;
    QString m_secret;
    QByteArray m_body;
    int m_attempt = 0;
    bool m_done = true;
};
