#pragma once

#include "KeywordCheck.h"

#include <QObject>
#include <QPointer>

class RankingPanel;
class frmMain;

// The batch ranking run: every keyword of the ranking list in turn, one
// results page each, its result line written beside it. It can be paused
// after any keyword and resumed with the next; only one run is ever active.
class RankingRun : public QObject
{
    Q_OBJECT

public:
    explicit RankingRun(frmMain *main);

    // "查询排名"
    void Start();
    // "暂停" / "继续"
    void PauseOrResume();

    bool isRunning() const { return m_loopActive; }
    bool isPaused() const { return m_pauseRequested; }

    // Run state, as the window keeps it.
    QString RunRegion;
    QString RunDisplayAddress;
    int RunIndex = 0;

    // Bounds of each keyword's waits; a keyword that reaches one gets "查询超时".
    KeywordCheckBounds bounds;

    static QString inProgressText(); // "查询中,请稍等…"

signals:
    void finished();

private:
    void RankingRun_();
    void endOfRun();
    KeywordCheck *checkForSelectedRow(int *selector) const;

    frmMain *m_main;
    RankingPanel *m_panel;
    KeywordCheck *m_upper; // WebBrowser1, region row 1
    KeywordCheck *m_lower; // WebBrowser6, region row 2
    bool m_pauseRequested = false;
    bool m_loopActive = false;
    bool m_restartRequested = false;
};
