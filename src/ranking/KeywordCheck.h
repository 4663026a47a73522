#pragma once

#include "ResultParser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class BrowserPane;

// How long each wait of a keyword may take before the keyword is given up.
struct KeywordCheckBounds {
    int settleMs = 800;     // after navigating, before looking at the pane
    int loadBoundMs = 30000; // each of the two load waits
    int parseBoundMs = 30000;
};

// Checks one keyword at a time in one pane: load the results page, wait for
// it, load it once more, then read the result line off it. The pane's last
// completed address is followed here (a document-complete handler), as the run
// compares it with the address it last saw.
class KeywordCheck : public QObject
{
    Q_OBJECT

public:
    explicit KeywordCheck(BrowserPane *pane, QObject *parent = nullptr);

    static QString timeoutLine(); // "查询超时"

    // Loads `address` and returns the result line for `displayAddress`, or
    // timeoutLine() when a wait reached its bound. `keywordAsSent` is the
    // keyword as the completed address shows it.
    QString check(const QString &address, const QString &keywordAsSent, const QString &displayAddress,
                  const ResultPageMarkers &markers, const KeywordCheckBounds &bounds = {});

    // Time spent waiting the fixed settle interval and waiting for loads, for the run's accounts.
    qint64 settleMs() const { return m_settleMs; }
    qint64 loadMs() const { return m_loadMs; }

    // Forgets the address seen last, as a new run or a resume does.
    void resetRememberedAddress() { m_remembered.clear(); }
    QString lastCompletedAddress() const { return m_lastCompleted; }
    BrowserPane *pane() const;

private:
    // Waits, letting events run, until the pane has the keyword's page or a
    // new page at all; false when the bound passed first.
    bool waitForPage(const QString &keywordAsSent, int boundMs);

    QPointer<BrowserPane> m_pane;
    QString m_lastCompleted;
    QString m_remembered;
    qint64 m_settleMs = 0;
    qint64 m_loadMs = 0;
};

// Waits, letting events run, until `done` holds; false when `boundMs` passed
// first. Polls every few milliseconds while the event loop sleeps between.
bool WaitUntil(const std::function<bool()> &done, int boundMs);
