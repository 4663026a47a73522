/*
 * Reads the keywords of a list of units, one unit at a time, and appends them to the list widget.
 * The reader hands back each unit's result whole, and it is judged before anything reaches the
 * list. The pane and the list are leased, the main window disabled and the progress window shown
 * before the loop; these are undone once the loop ends, ahead of the closing log line. Waits run
 * events, so guarded pointers are tested again after them.
 */
#include "KeywordLoad.h"

#include "ConsoleListReader.h"
#include "PlanLoad.h"
#include "common/browser/BrowserPane.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "shell/frmLoading.h"
#include "shell/MainHost.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

KeywordLoad::KeywordLoad(MainHost &host, QListWidget *list, Holdable *listHold, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_list(list)
    , m_listHold(listHold)
    , m_reader(new ConsoleListReader(host.pane(QStringLiteral("WebBrowser5")), this))
{
    setObjectName(QStringLiteral("KeywordLoad"));
}

QString KeywordLoad::doneText(int count)
{
    return QStringLiteral("关键词加载成功,共加载") + QString::number(count) + QStringLiteral("个关键词");
}

// Stays in nested waits until the command is over. `units` is walked by reference across those
// waits, so the caller must keep it alive and unchanged.
void KeywordLoad::run(const QList<Unit> &units, bool replace)
{
    if (m_host.VerifyLogin() == 0)
        return;
    BrowserPane *pane = m_reader->pane();
    if (!pane || !m_list)
        return;
    m_lease = Lease::take({pane->holdable(), m_listHold}, QStringLiteral("加载关键词"));
    if (!m_lease.isValid()) {
        m_host.LogOutput(QStringLiteral("加载关键词失败：")
                         + PlanLoad::busyPaneText(Lease::heldBy({pane->holdable(), m_listHold})));
        return;
    }
    // Once this reads null after a wait, no member may be touched.
    QPointer<KeywordLoad> self(this);
    QElapsedTimer total;
    total.start();
    const QString userId = AppSession().LoginUserId;
    m_host.showRightTab(MainHost::RightTab::Plan);
    m_host.setMainWindowEnabled(false);
    m_loading = new frmLoading(m_host.mainWindow());
    m_loading->Label1->setText(QStringLiteral("正在加载关键词，请稍等……"));
    m_loading->show();

    // True from the start when appending, so the clear in the loop never runs. When replacing, the
    // first unit read with success clears the list once, even if it has no keywords: if A fails
    // and B and C are read, B clears the list and C adds to B's keywords.
    bool emptied = !replace;
    // Nothing to read is a command done: "全新加载" leaves an empty list.
    if (units.isEmpty() && replace) {
        m_list->clear();
        emptied = true;
    }
    QStringList failed;
    int read = 0;
    // Why the load ended before its last unit: the session is gone (every
    // later page would be the login page too) or the load was stopped.
    QString endedBy;
    for (const Unit &unit : units) {
        const ConsoleListResult result = LoadUnitKeywords(*m_reader, unit.unitId, unit.planId, userId);
        if (!self)
            return;
        // Break, not return: the lease and the main window are still to be given back below.
        if (EventLoopsStopped() || !m_list)
            break;
        if (result.sessionGone || result.stopped) {
            endedBy = result.error;
            break;
        }
        if (!result.ok) {
            failed << unit.name;
            m_host.LogOutput(QStringLiteral("单元 ") + unit.name + QStringLiteral(" 的关键词加载失败：") + result.error);
            continue;
        }
        ++read;
        if (!emptied) {
            m_list->clear();
            emptied = true;
        }
        QElapsedTimer pause;
        for (const QString &keyword : result.rows.second) {
            // An empty cell is no keyword to look up.
            if (keyword.isEmpty())
                continue;
            m_list->addItem(keyword);
            if (m_loading)
                m_loading->Label2->setText(QStringLiteral("加载关键词:") + keyword);
            pause.start();
            // Lets the progress line and the list repaint.
            WaitPumping(10);
            if (!self)
                return;
            m_times.keywordMs += pause.elapsed();
            if (!m_list || EventLoopsStopped() || m_reader->isStopped())
                break;
        }
        // A stop that comes while keywords are being appended is not in `result`, which was filled
        // before, so the reader itself is asked. Keywords already appended stay.
        if (m_reader->isStopped()) {
            endedBy = m_reader->stopReason();
            break;
        }
    }

    m_lease.release();
    m_host.setMainWindowEnabled(true);
    if (m_loading)
        m_loading->close();
    // The reader sums these over all its reads, so they are assigned here, not added.
    const ConsoleListTimes &spent = m_reader->times();
    m_times.settleMs = spent.settleMs;
    m_times.pageMs = spent.pauseMs;
    m_times.loadMs = spent.loadMs;
    m_times.totalMs = total.elapsed();
    if (EventLoopsStopped() || !m_list)
        return;
    // Counts the whole list: 3 keywords appended to 5 old ones are reported as 8.
    const int count = m_list->count();
    // Until a unit has been read the list is as it was: a count then would
    // only count the old entries.
    const QString nothingRead = QStringLiteral("未加载任何关键词,原列表保持不变");
    if (!endedBy.isEmpty())
        m_host.LogOutput(QStringLiteral("关键词加载已停止：") + endedBy + QLatin1Char(',')
                         + (read == 0 ? nothingRead : QStringLiteral("共加载%1个关键词").arg(count)));
    else if (failed.isEmpty())
        m_host.LogOutput(doneText(count));
    else if (read == 0)
        m_host.LogOutput(QStringLiteral("关键词加载失败,%1个单元加载失败,").arg(failed.size()) + nothingRead);
    else
        m_host.LogOutput(QStringLiteral("关键词加载未全部完成,共加载%1个关键词,%2个单元加载失败")
                             .arg(count)
                             .arg(failed.size()));
}
