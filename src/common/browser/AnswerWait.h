#pragma once

#include <QVariant>

#include <functional>
#include <memory>

class QObject;

// One synchronous-looking call into the page's script engine. The engine answers
// through receiver() whenever it likes; wait() processes events until the answer
// arrives, the bound passes, cancel() is called or the watched object goes away.
// The receiver only writes into shared state that is closed once the wait is
// over, so an answer that comes late (or after this object is gone) is dropped.
class AnswerWait
{
public:
    AnswerWait();
    ~AnswerWait();

    AnswerWait(const AnswerWait &) = delete;
    AnswerWait &operator=(const AnswerWait &) = delete;

    std::function<void(const QVariant &)> receiver() const;

    // Bound in milliseconds before the test time scale. True when answered.
    bool wait(int timeoutMs, const QObject *watched = nullptr);
    void cancel();

    bool answered() const;
    QVariant answer() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
