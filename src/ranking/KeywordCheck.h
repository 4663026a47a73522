#pragma once

#include "ResultParser.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class BrowserPane;

// How long one keyword may take.
struct KeywordCheckBounds {
    int settleMs = 800;    // after navigating, before looking at the pane
    int boundMs = 30000;   // from the navigation to the result line, loads and parse together
};

// What one keyword's check found.
struct KeywordCheckResult {
    QString line;              // the result line, or KeywordCheck::timeoutLine()
    bool failed = true;        // no results page within the bound
    ResultPageReading reading; // the three blocks as the parser found them
    QString bodyHtml;          // the page the line was read from; empty when it failed
};

// While checks drive these panes, a pane whose renderer ends stays empty
// until the next check loads its page, rather than reloading the page that
// went: a reload still going when the next keyword's load starts could end
// after it and be read as that keyword's page. Gives the panes back as they
// were when released or destroyed.
class CrashReloadHold
{
public:
    CrashReloadHold() = default;
    explicit CrashReloadHold(const QList<BrowserPane *> &panes);
    ~CrashReloadHold();
    CrashReloadHold(const CrashReloadHold &) = delete;
    CrashReloadHold &operator=(const CrashReloadHold &) = delete;
    void release();

private:
    QList<QPointer<BrowserPane>> m_panes;
};

// Checks one keyword at a time in one pane: load the results page, wait for
// it, load it once more, then read the result line off it. The pages are
// recognised by the loads this check asked for, never by their addresses, so
// the same keyword twice in a row or a keyword the address shows otherwise
// are waited for like any other.
//
// A check runs on the event loop without waiting itself (start() returns at
// once, finished() follows), so one thread can drive several panes at once;
// check() is the same with a wait for the answer.
class KeywordCheck : public QObject
{
    Q_OBJECT

public:
    explicit KeywordCheck(BrowserPane *pane, QObject *parent = nullptr);

    static QString timeoutLine(); // "查询超时"

    // Starts loading `address`; finished() follows from the event loop, once,
    // with the result line for `displayAddress`, or timeoutLine() when the page
    // did not load or show the click-counter image within the bound. False,
    // and nothing starts, while a check is going.
    bool start(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
               const KeywordCheckBounds &bounds = {});
    bool isChecking() const { return m_step != Step::Idle; }
    // Ends the check going without an answer.
    void cancel();

    // start() and a wait, letting events run, for the answer.
    QString check(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
                  const KeywordCheckBounds &bounds = {});

    // The last finished check in full.
    const KeywordCheckResult &result() const { return m_result; }

    // Time spent waiting the fixed settle interval and waiting for loads, for the run's accounts.
    qint64 settleMs() const { return m_settleMs; }
    qint64 loadMs() const { return m_loadMs; }

    BrowserPane *pane() const;

signals:
    void finished(const QString &line);

private:
    enum class Step { Idle, Settling, FirstLoad, SecondLoad, Parsing };

    void onSettled();
    void onTick();
    void requestBody();
    void onBody(quint64 read, const std::optional<QString> &html);
    // The load numbered `serial` has ended, the document is complete, and a
    // page it brought is its own.
    bool loadEnded(quint64 serial) const;
    void beginLoadWait(Step step, quint64 serial);
    void endLoadWait();
    void finish(const QString &line, const QString &bodyHtml = QString(), const ResultPageReading &reading = {});

    QPointer<BrowserPane> m_pane;
    Step m_step = Step::Idle;
    QTimer m_settle;
    QTimer m_tick;
    QDeadlineTimer m_deadline;
    QString m_displayAddress;
    ResultPageMarkers m_markers;
    quint64 m_waitSerial = 0;
    quint64 m_firstSerial = 0; // the check's own first load; earlier ones are another keyword's
    quint64 m_read = 0;       // the body read whose answer counts; later ones only
    bool m_reading = false;
    qint64 m_stepStartedMs = 0;
    KeywordCheckResult m_result;
    qint64 m_settleMs = 0;
    qint64 m_loadMs = 0;
};
