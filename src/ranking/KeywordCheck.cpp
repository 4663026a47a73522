#include "KeywordCheck.h"

#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "common/browser/BrowserPane.h"

#include <QElapsedTimer>

namespace {
constexpr int kPollMs = 10;
}

bool WaitUntil(const std::function<bool()> &done, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 bound = ScaledMs(boundMs);
    while (!done()) {
        if (clock.elapsed() >= bound || EventLoopsStopped())
            return false;
        WaitPumping(kPollMs);
    }
    return true;
}

KeywordCheck::KeywordCheck(BrowserPane *pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
{
    connect(pane, &BrowserPane::documentComplete, this,
            [this](BrowserPane *p, const QString &) { m_lastCompleted = p->currentAddress(); });
}

BrowserPane *KeywordCheck::pane() const
{
    return m_pane;
}

QString KeywordCheck::timeoutLine()
{
    return QStringLiteral("查询超时");
}

bool KeywordCheck::waitForPage(const QString &keywordAsSent, int boundMs)
{
    QElapsedTimer clock;
    clock.start();
    const bool arrived = WaitUntil(
        [&] {
            if (!m_pane)
                return true;
            if (m_pane->readyState() == 4 && !m_pane->isBusy() && m_lastCompleted.contains(keywordAsSent))
                return true;
            return !m_lastCompleted.isEmpty() && m_lastCompleted != m_remembered;
        },
        boundMs);
    m_loadMs += clock.elapsed();
    return arrived && m_pane;
}

QString KeywordCheck::check(const QString &address, const QString &keywordAsSent, const QString &displayAddress,
                            const ResultPageMarkers &markers, const KeywordCheckBounds &bounds)
{
    if (!m_pane)
        return timeoutLine();
    QPointer<KeywordCheck> self(this);

    // Only pages completed after this keyword's own loads count: a page
    // completed before (the previous keyword's) must not pass for this one.
    m_lastCompleted.clear();
    m_pane->navigate(address);
    QElapsedTimer settle;
    settle.start();
    WaitPumping(unsigned(bounds.settleMs));
    if (!self || !m_pane)
        return timeoutLine();
    m_settleMs += settle.elapsed();

    // The page once, then once more refreshed: the second load shows the ads as they stand.
    if (!waitForPage(keywordAsSent, bounds.loadBoundMs))
        return timeoutLine();
    m_lastCompleted.clear();
    m_pane->refresh();
    if (!waitForPage(keywordAsSent, bounds.loadBoundMs))
        return timeoutLine();
    m_remembered = m_lastCompleted;

    QString line;
    const bool parsed = WaitUntil(
        [&] {
            if (!m_pane)
                return true;
            line = ParseResultHtml(m_pane->bodyHtml(), displayAddress, markers);
            return !line.isEmpty();
        },
        bounds.parseBoundMs);
    if (!parsed || line.isEmpty())
        return timeoutLine();
    return line;
}
