#include "common/browser/AnswerWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Far beyond anything the cases below need: a wait that ends early proves the
// early exit, not a fast machine.
constexpr int kLongBoundMs = 60000;

TEST(AnswerWait, AnswerDuringTheWaitEndsIt)
{
    AnswerWait call;
    const auto receiver = call.receiver();
    QTimer::singleShot(10, [receiver] { receiver(QVariant(42)); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(call.wait(kLongBoundMs));
    EXPECT_LT(clock.elapsed(), kLongBoundMs / 2);
    EXPECT_EQ(call.answer().toInt(), 42);
}

TEST(AnswerWait, LateAnswerIsDropped)
{
    AnswerWait call;
    const auto receiver = call.receiver();
    EXPECT_FALSE(call.wait(30));
    receiver(QVariant(QStringLiteral("late")));
    EXPECT_FALSE(call.answered());
    EXPECT_FALSE(call.answer().isValid());
}

TEST(AnswerWait, AnAnswerAfterItsCallIsGoneReachesNoOtherCall)
{
    std::function<void(const QVariant &)> late;
    {
        AnswerWait gone;
        late = gone.receiver();
    }
    // The next call is likely made where the old one stood.
    AnswerWait next;
    late(QVariant(1));
    EXPECT_FALSE(next.answered());
    EXPECT_FALSE(next.answer().isValid());
    next.receiver()(QVariant(2));
    EXPECT_TRUE(next.answered());
    EXPECT_EQ(next.answer(), QVariant(2));
}

TEST(AnswerWait, EndsWhenTheWatchedObjectGoesAway)
{
    auto *page = new QObject;
    QTimer::singleShot(10, [page] { delete page; });
    AnswerWait call;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(call.wait(kLongBoundMs, page));
    EXPECT_LT(clock.elapsed(), kLongBoundMs / 2);
}

TEST(AnswerWait, CancelFromAHandlerEndsIt)
{
    AnswerWait call;
    QTimer::singleShot(10, [&call] { call.cancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(call.wait(kLongBoundMs));
    EXPECT_LT(clock.elapsed(), kLongBoundMs / 2);
    // A cancelled call stays closed to its answer.
    call.receiver()(QVariant(7));
    EXPECT_FALSE(call.answered());
}

TEST(AnswerWait, OuterAnswerArrivingDuringAnInnerWaitIsKept)
{
    // A handler that makes its own call inside another call's wait, as a
    // timer tick may; the outer answer arrives first.
    auto outer = std::make_unique<AnswerWait>();
    const auto outerReceiver = outer->receiver();
    bool innerAnswered = false;
    QTimer::singleShot(5, [&] {
        AnswerWait inner;
        const auto innerReceiver = inner.receiver();
        QTimer::singleShot(5, [outerReceiver] { outerReceiver(QVariant(1)); });
        QTimer::singleShot(40, [innerReceiver] { innerReceiver(QVariant(2)); });
        innerAnswered = inner.wait(kLongBoundMs) && inner.answer().toInt() == 2;
    });
    EXPECT_TRUE(outer->wait(kLongBoundMs));
    EXPECT_TRUE(innerAnswered);
    EXPECT_EQ(outer->answer().toInt(), 1);
}

} // namespace
