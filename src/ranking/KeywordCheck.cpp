#include "KeywordCheck.h"

#include "ResultCategories.h"
#include "common/browser/BrowserPane.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>

namespace {

// How often a waiting check looks at its pane, as the pumped waits do.
constexpr int kTickMs = 10;
// A body read that is still unanswered this long after the bound ends the check:
// a healthy page answers in milliseconds.
constexpr int kReadGraceMs = 5000;

qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

CrashReloadHold::CrashReloadHold(const QList<BrowserPane *> &panes)
{
    for (BrowserPane *pane : panes) {
        if (pane && pane->reloadsAfterCrash()) {
            pane->setReloadAfterCrash(false);
            m_panes << pane;
        }
    }
}

CrashReloadHold::~CrashReloadHold()
{
    release();
}

void CrashReloadHold::release()
{
    for (const QPointer<BrowserPane> &pane : std::as_const(m_panes)) {
        if (pane)
            pane->setReloadAfterCrash(true);
    }
    m_panes.clear();
}

KeywordCheck::KeywordCheck(BrowserPane *pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
{
    m_settle.setSingleShot(true);
    m_settle.setTimerType(Qt::PreciseTimer);
    connect(&m_settle, &QTimer::timeout, this, &KeywordCheck::onSettled);
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &KeywordCheck::onTick);
}

BrowserPane *KeywordCheck::pane() const
{
    return m_pane;
}

QString KeywordCheck::timeoutLine()
{
    return TimedOutResultLine();
}

bool KeywordCheck::start(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
                         const KeywordCheckBounds &bounds)
{
    if (isChecking())
        return false;
    // One bound for the whole keyword: a dead page costs it once, not per wait.
    m_deadline = QDeadlineTimer(ScaledMs(bounds.boundMs));
    m_displayAddress = displayAddress;
    m_markers = markers;
    m_reading = false;
    ++m_read;
    m_step = Step::Settling;
    m_stepStartedMs = now();
    // Not loadable: the answer still comes from the event loop, as for every check.
    if (!m_pane || !m_pane->navigate(address)) {
        m_waitSerial = 0;
        m_firstSerial = 0;
        m_settle.start(0);
        return true;
    }
    m_waitSerial = m_pane->loadSerial();
    m_firstSerial = m_waitSerial;
    m_settle.start(bounds.settleMs > 0 ? ScaledMs(bounds.settleMs) : 0);
    return true;
}

void KeywordCheck::cancel()
{
    m_settle.stop();
    m_tick.stop();
    m_step = Step::Idle;
    m_reading = false;
    ++m_read; // an answer still on its way is dropped
}

QString KeywordCheck::check(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
                            const KeywordCheckBounds &bounds)
{
    if (!start(address, displayAddress, markers, bounds))
        return timeoutLine();
    // Events run while it waits: this check may go meanwhile.
    QPointer<KeywordCheck> self(this);
    WaitUntil([&] { return !self || !isChecking(); }, QDeadlineTimer(QDeadlineTimer::Forever));
    if (!self)
        return timeoutLine();
    // The program is ending.
    if (isChecking()) {
        cancel();
        return timeoutLine();
    }
    return m_result.line;
}

void KeywordCheck::onSettled()
{
    if (m_waitSerial == 0 || !m_pane)
        return finish(timeoutLine());
    m_settleMs += now() - m_stepStartedMs;
    beginLoadWait(Step::FirstLoad, m_waitSerial);
}

bool KeywordCheck::loadEnded(quint64 serial) const
{
    if (!m_pane || m_pane->completedSerial() < serial || m_pane->readyState() != 4)
        return false;
    // A page that arrived but is not where this check's load went is the end
    // of the load before it, reported late: this keyword's page is still coming.
    return !m_pane->lastLoadArrived() || m_pane->showsLatestLoad();
}

void KeywordCheck::beginLoadWait(Step step, quint64 serial)
{
    m_step = step;
    m_waitSerial = serial;
    m_stepStartedMs = now();
    m_tick.start();
    onTick();
}

void KeywordCheck::endLoadWait()
{
    m_loadMs += now() - m_stepStartedMs;
}

void KeywordCheck::onTick()
{
    if (!m_pane)
        return finish(timeoutLine());
    // The render process went during this check: its page is gone, and an
    // answer that was on its way never comes. Failed now, not at the bound.
    if (m_pane->rendererLostAt() != 0 && m_pane->rendererLostAt() >= m_firstSerial) {
        if (m_step == Step::FirstLoad || m_step == Step::SecondLoad)
            endLoadWait();
        return finish(timeoutLine());
    }

    if (m_step == Step::FirstLoad || m_step == Step::SecondLoad) {
        if (!loadEnded(m_waitSerial)) {
            if (m_deadline.hasExpired()) {
                endLoadWait();
                finish(timeoutLine());
            }
            return;
        }
        endLoadWait();
        // The keyword's own page never came (an answer without content, a
        // download, a refused or failed load): the pane still shows the page
        // before it, which is another keyword's. Refreshing that would read
        // the wrong page.
        if (m_step == Step::FirstLoad && !m_pane->lastLoadArrived())
            return finish(timeoutLine());
        if (m_step == Step::FirstLoad) {
            // The page once, then once more refreshed: the second load shows the ads as they stand.
            m_pane->refresh();
            return beginLoadWait(Step::SecondLoad, m_pane->loadSerial());
        }
        // No page at all (network down, name not resolved): nothing to wait for.
        if (m_pane->lastLoadFailed())
            return finish(timeoutLine());
        // Looked at at least once, however late the loads ended. A refresh
        // that brought nothing new leaves the first load's page, this
        // keyword's own: that one is read.
        m_step = Step::Parsing;
        return requestBody();
    }

    if (m_step != Step::Parsing)
        return;
    if (m_reading) {
        if (m_deadline.hasExpired() && now() - m_stepStartedMs > ScaledMs(kReadGraceMs))
            finish(timeoutLine());
        return;
    }
    if (m_deadline.hasExpired())
        return finish(timeoutLine());
    requestBody();
}

void KeywordCheck::requestBody()
{
    m_reading = true;
    m_stepStartedMs = now();
    const quint64 read = ++m_read;
    m_pane->readBodyHtml(this, [this, read](const std::optional<QString> &html) { onBody(read, html); });
}

void KeywordCheck::onBody(quint64 read, const std::optional<QString> &html)
{
    if (read != m_read || m_step != Step::Parsing)
        return;
    m_reading = false;
    if (html) {
        const ResultPageReading reading = ReadResultPage(*html, m_displayAddress, m_markers);
        if (!reading.line.isEmpty())
            return finish(reading.line, *html, reading);
    }
    if (m_deadline.hasExpired())
        finish(timeoutLine());
}

void KeywordCheck::finish(const QString &line, const QString &bodyHtml, const ResultPageReading &reading)
{
    m_settle.stop();
    m_tick.stop();
    m_step = Step::Idle;
    m_reading = false;
    ++m_read;
    m_result = KeywordCheckResult{line, line == timeoutLine(), reading, bodyHtml};
    // Last: whoever listens may start the next check or delete this one.
    emit finished(line);
}
