/*
 * Fills the account tree from the console's plan list. The pane is leased, the whole list is read
 * first, and only a successful read is handed on to the tree build, which starts by clearing the
 * tree. Both steps let events run, so a stop, a new login or the deletion of this object can come
 * in the middle; that is why the guards are tested again after the waits.
 */
#include "PlanLoad.h"

#include "AccountTree.h"
#include "common/browser/BrowserPane.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "shell/frmLoading.h"
#include "shell/MainHost.h"

#include <QLabel>
#include <QTreeWidget>

PlanLoad::PlanLoad(MainHost &host, AccountTree *tree, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_tree(tree)
    , m_reader(new ConsoleListReader(host.pane(QStringLiteral("WebBrowser5")), this))
{
    setObjectName(QStringLiteral("PlanLoad"));
}

QString PlanLoad::busyPaneText(const QString &holder)
{
    return QStringLiteral("“") + holder + QStringLiteral("”正在使用推广计划窗口，请稍后再试");
}

QString PlanLoad::operationName()
{
    return QStringLiteral("加载推广计划");
}

void PlanLoad::run()
{
    if (m_host.VerifyLogin() == 0)
        return;
    BrowserPane *pane = m_reader->pane();
    if (!pane || !m_tree)
        return;
    // The automatic load after a login may find the pane taken.
    m_lease = Lease::take({pane->holdable()}, operationName());
    if (!m_lease.isValid()) {
        m_host.LogOutput(QStringLiteral("加载推广计划失败：") + busyPaneText(Lease::heldBy({pane->holdable()})));
        return;
    }
    QPointer<PlanLoad> self(this);
    const QString userId = AppSession().LoginUserId;
    m_host.showLeftTab(MainHost::LeftTab::Account);
    m_host.showRightTab(MainHost::RightTab::Plan);
    m_loading = new frmLoading(m_host.mainWindow());
    m_loading->Label1->setText(QStringLiteral("正在加载推广计划，请稍等……"));
    m_loading->show();

    const ConsoleListResult read = LoadPlanList(*m_reader, userId);
    if (!self)
        return;
    // The order matters: the build clears the tree, so it comes last and runs only when each test
    // before it has passed.
    const bool built = read.ok && !EventLoopsStopped() && stillFor(userId) && BuildAccountTree(userId, read.rows);
    if (!self)
        return;

    m_lease.release();
    if (m_loading)
        m_loading->close();
    if (EventLoopsStopped())
        return;
    // Tested before the stop: a load stopped by a new login of the same account, but built to the
    // end, is logged as done.
    if (built)
        m_host.LogOutput(QStringLiteral("加载计划完成"));
    else if (m_reader->isStopped())
        m_host.LogOutput(QStringLiteral("加载推广计划已停止：") + m_reader->stopReason());
    else
        m_host.LogOutput(QStringLiteral("加载推广计划失败：") + read.error);
}

bool PlanLoad::stillFor(const QString &userId) const
{
    // Plans read in full stay good across a new login of the same account.
    return !m_reader->isStopped() || AppSession().LoginUserId == userId;
}

// `rows.first` holds the plan ids and `rows.second` the names at the same index; a missing name
// gives an empty text. Id 7 becomes the key "PlanID7".
bool PlanLoad::BuildAccountTree(const QString &userId, const ConsoleListRows &rows)
{
    QPointer<PlanLoad> self(this);
    if (!m_tree)
        return false;
    // The old content is lost from here on; a build that ends early keeps the nodes added so far.
    m_tree->clear();
    QTreeWidgetItem *root = m_tree->add(nullptr, QStringLiteral("UserID") + userId, AppSession().AccountName);
    for (qsizetype k = 0; k < rows.first.size(); ++k) {
        const QString name = rows.second.value(k);
        // A plan whose key is in the tree already is passed over.
        m_tree->add(root, QStringLiteral("PlanID") + rows.first[k], name);
        if (m_loading)
            m_loading->Label2->setText(QStringLiteral("加载推广计划:") + name);
        // Lets the progress line and the tree repaint.
        WaitPumping(10);
        if (!self || !m_tree || !stillFor(userId))
            return false;
    }
    if (root)
        root->setExpanded(true);
    // Reached with no plans too: the root then stands alone and the build counts as done.
    return true;
}
