#include "AnswerWait.h"

#include "common/TimeScale.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

struct AnswerWait::State {
    bool open = true;
    bool answered = false;
    QVariant answer;
    QPointer<QEventLoop> loop;

    void finish()
    {
        open = false;
        if (loop)
            loop->quit();
    }
};

AnswerWait::AnswerWait()
    : m_state(std::make_shared<State>())
{
}

AnswerWait::~AnswerWait()
{
    m_state->finish();
}

std::function<void(const QVariant &)> AnswerWait::receiver() const
{
    // Weak: the engine may keep the callback alive long after the call.
    std::weak_ptr<State> weak = m_state;
    return [weak](const QVariant &value) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || !state->open)
            return;
        state->answered = true;
        state->answer = value;
        state->finish();
    };
}

bool AnswerWait::wait(int timeoutMs, const QObject *watched)
{
    // Keep the state even if the owner of this object is deleted by an event
    // handled inside the loop.
    const std::shared_ptr<State> state = m_state;
    if (!state->open)
        return state->answered;

    QEventLoop loop;
    state->loop = &loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [state] { state->finish(); });
    if (watched)
        QObject::connect(watched, &QObject::destroyed, &loop, [state] { state->finish(); });
    bound.start(ScaledMs(qMax(0, timeoutMs)));
    loop.exec();

    // A nested loop that quit early (application shutting down) also ends the call.
    state->open = false;
    state->loop = nullptr;
    return state->answered;
}

void AnswerWait::cancel()
{
    m_state->finish();
}

bool AnswerWait::answered() const
{
    return m_state->answered;
}

QVariant AnswerWait::answer() const
{
    return m_state->answer;
}
