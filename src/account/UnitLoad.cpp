/*
 * Replaces the units under one plan's node with those just read from the console. The plan's key,
 * id and name are copied before the read, because events run during it and the node may be gone
 * afterwards. The pane is released as soon as the read returns, so the later early returns need
 * not do it.
 */
#include "UnitLoad.h"

#include "AccountTree.h"
#include "ConsoleListReader.h"
#include "PlanLoad.h"
#include "common/browser/BrowserPane.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "shell/MainHost.h"

#include <QTreeWidgetItem>

UnitLoad::UnitLoad(MainHost &host, AccountTree *tree, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_tree(tree)
    , m_reader(new ConsoleListReader(host.pane(QStringLiteral("WebBrowser5")), this))
{
    setObjectName(QStringLiteral("UnitLoad"));
}

void UnitLoad::run(QTreeWidgetItem *plan)
{
    BrowserPane *pane = m_reader->pane();
    if (!plan || !pane || !m_tree || AccountTree::kindOf(AccountTree::keyOf(plan)) != AccountTree::Kind::Plan)
        return;
    m_lease = Lease::take({pane->holdable()}, QStringLiteral("加载推广单元"));
    if (!m_lease.isValid()) {
        m_host.LogOutput(QStringLiteral("加载推广单元失败：") + PlanLoad::busyPaneText(Lease::heldBy({pane->holdable()})));
        return;
    }
    QPointer<UnitLoad> self(this);
    // The node is found again by its key after the read: nothing is kept across the waits.
    const QString planKey = AccountTree::keyOf(plan);
    const QString planId = AccountTree::planIdOf(plan);
    const QString planName = plan->text(0);
    plan->setExpanded(true);
    m_host.showRightTab(MainHost::RightTab::Plan);

    const ConsoleListResult read = LoadUnitList(*m_reader, planId, AppSession().LoginUserId);
    if (!self)
        return;
    m_lease.release();
    if (EventLoopsStopped() || !m_tree)
        return;
    // A read that succeeded is dropped as well if the reader has been stopped; its own error is
    // empty then, so the reason comes from the reader.
    if (!read.ok || m_reader->isStopped()) {
        m_host.LogOutput(QStringLiteral("计划 ") + planName + QStringLiteral(" 的推广单元加载失败：")
                         + (read.ok ? m_reader->stopReason() : read.error));
        return;
    }
    // The plan may have left the tree during the read; its units are then dropped without a log
    // line.
    QTreeWidgetItem *node = m_tree->find(planKey);
    if (!node)
        return;
    // Done only after a good read; a plan whose list came back empty ends up with no children.
    m_tree->removeChildren(node);
    for (const QString &entry : read.rows.first) {
        // An entry without its '">' adds no unit; a unit already in the tree is passed over.
        if (const std::optional<UnitEntry> unit = SplitUnitEntry(entry))
            m_tree->add(node, QStringLiteral("UntilID") + unit->id, unit->name);
    }
    node->setExpanded(true);
}
