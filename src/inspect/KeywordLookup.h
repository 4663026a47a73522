#pragma once

#include "common/Lease.h"
#include "common/LookupChoice.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class BrowserPane;
class MainHost;
class QTimer;

// The price and live-preview look-up of one keyword in the three panes of
// "调价操作": the console's price tool in WebBrowser2, the live preview for the
// upper region in WebBrowser1 and for the lower region in WebBrowser6.
//
// A look-up holds the panes it drives for its whole length. The newest
// look-up wins: one that starts while another is waiting takes the panes over,
// and the older one stops at its next step without driving anything more.
// Panes another operation holds (the ranking run's preview panes) are left to
// it; the user is told once per hold.
class KeywordLookup : public QObject
{
    Q_OBJECT

public:
    // Asked at every double click and region change.
    using ChoiceSource = std::function<LookupChoice()>;

    KeywordLookup(MainHost &host, ChoiceSource choice, QObject *parent = nullptr);

    // The name a look-up holds its panes under.
    static QString operationName();
    // ConsoleSite + "/material/wordSearchAction.do", as the pane shows addresses.
    static QString pricePageAddress();
    static QString pricePageFailedText();   // "价格页面未能打开"
    static QString previewsHeldByRunText(); // "正在查询排名，实况暂不可用"

    // Runs the chosen look-ups in the order price, preview 1, preview 2; a step
    // that fails is skipped and the next one still runs.
    void Action(const QString &keyword, bool price, bool preview1, const QString &region1, bool preview2,
                const QString &region2);

    // A double click on List1 or List2: the tab "调价操作" comes forward first,
    // whatever follows.
    void lookUpFromRankingList(const QString &keyword);
    // A double click on lstKeyWord: the tab changes only when a look-up follows.
    void lookUpFromAccountList(const QString &keyword);
    // A region box changed: the last look-up again, for a signed-in user.
    void regionChanged();

    // "刷新1" runs Timer2 (WebBrowser1), "刷新2" runs Timer1 (WebBrowser6).
    void setRefresh1(bool on);
    void setRefresh2(bool on);

    // A look-up is under way (possibly waiting for a page).
    bool isRunning() const { return m_current != 0; }

    // The keyword of the last double click in any of the three lists.
    QString LastLookupKeyword;

    QTimer *Timer1; // 5 s: reloads WebBrowser6 while "刷新2" is checked
    QTimer *Timer2; // 5 s: reloads WebBrowser1 while "刷新1" is checked

    // How long a step waits for its page: the price page, or the preview
    // before its reload (before the test time scale).
    int pageBoundMs = 15000;

private:
    enum class TabChange { First, BeforeLookup };
    void lookUp(const QString &keyword, TabChange tabChange);
    void priceStep(const QString &keyword, quint64 me);
    void previewStep(BrowserPane *target, const QString &keyword, const QString &region, quint64 me);
    // False, after telling the user once per hold, when another operation has the pane.
    bool paneFree(BrowserPane *pane, bool preview);
    bool heldByAnother(const BrowserPane *pane) const;
    void reload(BrowserPane *pane);
    bool stopped(quint64 me) const;

    MainHost &m_host;
    ChoiceSource m_choice;
    QPointer<BrowserPane> m_top;    // WebBrowser2, price
    QPointer<BrowserPane> m_middle; // WebBrowser1, preview 1
    QPointer<BrowserPane> m_bottom; // WebBrowser6, preview 2
    quint64 m_generation = 0;       // number of the latest look-up
    quint64 m_current = 0;          // the look-up under way, 0 when none
    Lease m_lease;
    bool m_priceNoticeGiven = false;
    bool m_previewNoticeGiven = false;
};
