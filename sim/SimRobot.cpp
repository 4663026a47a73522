/*
 * Answers posted messages according to a switch: set picks the mode, receive records the post and
 * then answers by that mode, so failed and refused posts are in the list that posts returns too.
 * One mutex guards the mode, the delay and the list.
 */
#include "SimRobot.h"

bool SimRobot::set(const QString &mode, int ms, QString &error)
{
    Mode chosen;
    if (mode == QLatin1String("normal"))
        chosen = Mode::Normal;
    else if (mode == QLatin1String("fail"))
        chosen = Mode::Fail;
    else if (mode == QLatin1String("failonce"))
        chosen = Mode::FailOnce;
    else if (mode == QLatin1String("refuse"))
        chosen = Mode::Refuse;
    else if (mode == QLatin1String("slow"))
        chosen = Mode::Slow;
    else {
        // Leaves before anything is stored, so an unknown name keeps the current mode and delay.
        error = QStringLiteral("unknown robot switch: ") + mode;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = chosen;
    m_ms = ms;
    return true;
}

SimRobot::Answer SimRobot::receive(const QString &target, const QByteArray &body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posts.append(Post{target, body});
    const QString taken = QStringLiteral("{\"errcode\":0,\"errmsg\":\"ok\"}");
    switch (m_mode) {
    case Mode::Normal:
        return {200, taken, 0};
    case Mode::Fail:
        return {500, QStringLiteral("{\"errcode\":-1,\"errmsg\":\"busy\"}"), 0};
    case Mode::FailOnce:
        // The mode resets itself: the first post gets 500, the next one 200.
        m_mode = Mode::Normal;
        return {500, QStringLiteral("{\"errcode\":-1,\"errmsg\":\"busy\"}"), 0};
    case Mode::Refuse:
        return {200, QStringLiteral("{\"errcode\":310000,\"errmsg\":\"sign not match\"}"), 0};
    case Mode::Slow:
        // The delay is handed back with the answer, not waited for here, so the mutex is not held
        // meanwhile.
        return {200, taken, m_ms};
    }
    return {200, taken, 0};
}

QList<SimRobot::Post> SimRobot::posts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
}

void SimRobot::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = Mode::Normal;
    m_ms = 0;
    m_posts.clear();
}
