#pragma once

#include "ResultParser.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class BrowserPane;

// How long one keyword may take.
struct KeywordCheckBounds {
    int settleMs = 800;    // after navigating, before looking at the pane
    int boundMs = 30000;   // from the navigation to the result line, loads and parse together
};

// Checks one keyword at a time in one pane: load the results page, wait for
// it, load it once more, then read the result line off it. The pages are
// recognised by the loads this check asked for, never by their addresses, so
// the same keyword twice in a row or a keyword the address shows otherwise
// are waited for like any other.
class KeywordCheck : public QObject
{
    Q_OBJECT

public:
    explicit KeywordCheck(BrowserPane *pane, QObject *parent = nullptr);

    static QString timeoutLine(); // "查询超时"

    // Loads `address` and returns the result line for `displayAddress`, or
    // timeoutLine() when the page did not load or show the click-counter
    // image within the bound.
    QString check(const QString &address, const QString &displayAddress, const ResultPageMarkers &markers,
                  const KeywordCheckBounds &bounds = {});

    // Time spent waiting the fixed settle interval and waiting for loads, for the run's accounts.
    qint64 settleMs() const { return m_settleMs; }
    qint64 loadMs() const { return m_loadMs; }

    BrowserPane *pane() const;

private:
    // Waits, letting events run, until the load numbered `serial` has ended.
    bool waitForLoad(quint64 serial, const QDeadlineTimer &deadline);

    QPointer<BrowserPane> m_pane;
    qint64 m_settleMs = 0;
    qint64 m_loadMs = 0;
};
