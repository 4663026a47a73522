#pragma once

#include "ConsoleList.h"

#include <QObject>
#include <QPointer>

class BrowserPane;

// How long a list read may take.
struct ConsoleListBounds {
    int waitMs = 30000;        // each wait: the page ready, its total shown, a page after "下一页"
    int attempts = 3;          // reads in all while the count differs from the declared total
    int changeGraceMs = 2000;  // how long a page that is idle again may take to show the next rows
    int maxPages = 1000;       // pages one read follows at most (and never more than the total plus one)
};

struct ConsoleListResult {
    bool ok = false;
    QString error;             // why not, as the log tells the user
    ConsoleListRows rows;      // of the last read; complete only when ok
    int declared = 0;
    int attempts = 0;
    // Reading on is no use: the console sent the pane to its login page, or
    // the read was stopped (stop()). The error says which.
    bool sessionGone = false;
    bool stopped = false;
};

// Where a reader's time went: the fixed pauses (the settle pause after
// navigating, 200 ms after each "下一页") and the waits for pages to load.
struct ConsoleListTimes {
    qint64 settleMs = 0;
    qint64 pauseMs = 0;
    qint64 loadMs = 0;
};

// The console list read: navigate the pane to the list page, wait until it is
// ready, read the declared total, cut the entries out of the list section
// page by page through "下一页", and start again from the first page while
// the count differs from the total. Every wait lets events run and has a
// bound; the page is known by the load this reader asked for. A next page
// may come by script at the same address or as a new address on the same
// path; the login page or another host ends the read at once.
//
// The caller holds the pane for the read. A reader deleted during one of its
// waits stops there.
class ConsoleListReader : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleListReader(BrowserPane *pane, QObject *parent = nullptr);

    ConsoleListResult ReadConsoleList(ConsoleListSpec spec);

    // Ends the read under way at its next look (and every later one) with
    // `why` as its error; for a load whose session has been replaced.
    void stop(const QString &why);
    bool isStopped() const { return m_stopped; }
    QString stopReason() const { return m_stopReason; }

    BrowserPane *pane() const;
    ConsoleListBounds bounds;
    const ConsoleListTimes &times() const { return m_times; }

private:
    enum class Outcome { Complete, Mismatch, Failed };
    Outcome readOnce(const ConsoleListSpec &spec, ConsoleListResult &result);

    QPointer<BrowserPane> m_pane;
    ConsoleListTimes m_times;
    bool m_stopped = false;
    QString m_stopReason;
};

// The three instances of the read.
ConsoleListResult LoadPlanList(ConsoleListReader &reader, const QString &userId);
ConsoleListResult LoadUnitList(ConsoleListReader &reader, const QString &planId, const QString &userId);
ConsoleListResult LoadUnitKeywords(ConsoleListReader &reader, const QString &unitId, const QString &planId,
                                   const QString &userId);
