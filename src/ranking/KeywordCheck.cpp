#include "KeywordCheck.h"

#include "ResultCategories.h"
#include "common/browser/BrowserPane.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>

KeywordCheck::KeywordCheck(BrowserPane *pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
{
}

BrowserPane *KeywordCheck::pane() const
{
    return m_pane;
}

QString KeywordCheck::timeoutLine()
{
    return TimedOutResultLine();
}

bool KeywordCheck::waitForLoad(quint64 serial, const QDeadlineTimer &deadline)
{
    // Events run while it waits: this check or its pane may go meanwhile.
    QPointer<KeywordCheck> self(this);
    const QPointer<BrowserPane> pane = m_pane;
    QElapsedTimer clock;
    clock.start();
    const bool ended = WaitUntil(
        [&] { return !self || !pane || (pane->completedSerial() >= serial && pane->readyState() == 4); },
        deadline);
    if (!self)
        return false;
    m_loadMs += clock.elapsed();
    return ended && pane;
}

QString KeywordCheck::check(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
                            const KeywordCheckBounds &bounds)
{
    if (!m_pane)
        return timeoutLine();
    QPointer<KeywordCheck> self(this);
    // One bound for the whole keyword: a dead page costs it once, not per wait.
    const QDeadlineTimer deadline(ScaledMs(bounds.boundMs));

    if (!m_pane->navigate(address))
        return timeoutLine();
    const quint64 first = m_pane->loadSerial();
    QElapsedTimer settle;
    settle.start();
    WaitPumping(unsigned(bounds.settleMs));
    if (!self || !m_pane)
        return timeoutLine();
    m_settleMs += settle.elapsed();

    // The page once, then once more refreshed: the second load shows the ads as they stand.
    if (!waitForLoad(first, deadline))
        return timeoutLine();
    m_pane->refresh();
    if (!waitForLoad(m_pane->loadSerial(), deadline))
        return timeoutLine();
    // No page at all (network down, name not resolved): nothing to wait for.
    if (m_pane->lastLoadFailed())
        return timeoutLine();

    const QPointer<BrowserPane> pane = m_pane;
    QString line;
    const bool parsed = WaitUntil(
        [&] {
            if (!self || !pane)
                return true;
            line = ParseResultHtml(pane->bodyHtml(), displayAddress, markers);
            return !line.isEmpty();
        },
        deadline);
    if (!parsed || line.isEmpty())
        return timeoutLine();
    return line;
}
