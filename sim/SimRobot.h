#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>

// A group chat robot that takes webhook posts and keeps them, so that tests
// see what the program sent: the address as requested (path and query, with
// its signature parameters) and the body. How it answers is a switch.
class SimRobot
{
public:
    struct Post {
        QString target; // path and query as requested
        QByteArray body;
    };
    enum class Mode {
        Normal,   // takes every post: {"errcode":0,"errmsg":"ok"}
        Fail,     // answers every post with status 500
        FailOnce, // the next post fails with status 500, later ones are taken
        Refuse,   // status 200 with {"errcode":310000,...}, as a robot whose signature does not match
        Slow,     // takes every post after `ms`
    };
    struct Answer {
        int status = 200;
        QString body;
        int holdMs = 0; // before answering
    };

    // robot=normal|fail|failonce|refuse|slow (slow with `ms`); false with the reason for anything else.
    bool set(const QString &mode, int ms, QString &error);
    // Keeps the post and says how to answer it.
    Answer receive(const QString &target, const QByteArray &body);
    QList<Post> posts() const;
    void reset();

private:
    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Normal;
    int m_ms = 0;
    QList<Post> m_posts;
};
