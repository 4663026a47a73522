/*
 * Keeps the tree widget, an insertion-order list, a key index and a count of ticked nodes in step.
 * Each node stores its key and its last known mark in item data, beside the visible check box. A
 * click or setTicked() raises itemChanged; onItemChanged() compares the box with the stored mark,
 * updates the count and lets propagate() pass the mark on through mark(). While m_marking is set
 * the handler ignores changes, so the tree's own edits do not set off further rounds.
 */
#include "AccountTree.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// The mark as the tree last knew it: itemChanged comes for every change of
// an item, and only a changed mark is a tick.
constexpr int kTickedRole = kNodeKeyRole + 1;

bool knownTicked(const QTreeWidgetItem *node)
{
    return node->data(0, kTickedRole).toBool();
}

} // namespace

// The view is also the QObject parent, so this object is destroyed along with the widget it points
// to.
AccountTree::AccountTree(QTreeWidget *view)
    : QObject(view)
    , m_view(view)
{
    connect(m_view, &QTreeWidget::itemChanged, this, &AccountTree::onItemChanged);
}

// Tests by substring in a fixed order, so the first match decides; "PlanID12" is a plan and a key
// with none of the three texts is None.
AccountTree::Kind AccountTree::kindOf(const QString &key)
{
    if (key.contains(QLatin1String("UserID")))
        return Kind::Account;
    if (key.contains(QLatin1String("PlanID")))
        return Kind::Plan;
    if (key.contains(QLatin1String("UntilID")))
        return Kind::Unit;
    return Kind::None;
}

QString AccountTree::keyOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kNodeKeyRole).toString() : QString();
}

// Skips the 6 characters of "PlanID", so "PlanID12" gives "12"; a null node gives an empty id. The
// kind is not checked, so pass a plan node.
QString AccountTree::planIdOf(const QTreeWidgetItem *plan)
{
    return keyOf(plan).mid(6);
}

// Skips the 7 characters of "UntilID", so "UntilID345" gives "345".
QString AccountTree::unitIdOf(const QTreeWidgetItem *unit)
{
    return keyOf(unit).mid(7);
}

QTreeWidgetItem *AccountTree::add(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    if (m_byKey.contains(key))
        return nullptr;
    // Data and check state are set before the node joins the view, when an item has no model to
    // report changes to.
    auto *node = new QTreeWidgetItem({text});
    node->setData(0, kNodeKeyRole, key);
    node->setData(0, kTickedRole, false);
    node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    m_marking = true;
    if (parent)
        parent->addChild(node);
    else
        m_view->addTopLevelItem(node);
    m_marking = false;
    m_order << node;
    m_byKey.insert(key, node);
    return node;
}

// The view deletes its items, so the order list and index must be emptied too or they would keep
// dangling pointers.
void AccountTree::clear()
{
    m_marking = true;
    m_view->clear();
    m_marking = false;
    m_order.clear();
    m_byKey.clear();
    m_ticked = 0;
}

// Takes a whole subtree out of the bookkeeping, children first. The node must still be alive,
// since its key and mark are read from it.
void AccountTree::forget(QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
    m_order.removeOne(node);
    m_byKey.remove(keyOf(node));
    if (knownTicked(node))
        --m_ticked;
}

void AccountTree::removeChildren(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Detaching the children first makes them this function's to delete. The marks of the node
    // itself and its ancestors stay as they are.
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    for (QTreeWidgetItem *child : children) {
        forget(child);
        delete child;
    }
}

// Positions start at 1: node(1) is m_order[0], while 0 or count() + 1 gives null. Removing nodes
// moves later ones down.
QTreeWidgetItem *AccountTree::node(int position) const
{
    return position >= 1 && position <= m_order.size() ? m_order[position - 1] : nullptr;
}

QTreeWidgetItem *AccountTree::find(const QString &key) const
{
    return m_byKey.value(key);
}

QList<QTreeWidgetItem *> AccountTree::unitNodes(bool tickedOnly) const
{
    QList<QTreeWidgetItem *> units;
    for (QTreeWidgetItem *node : m_order) {
        if (keyOf(node).contains(QLatin1String("Until")) && (!tickedOnly || knownTicked(node)))
            units << node;
    }
    return units;
}

QList<QTreeWidgetItem *> AccountTree::unitsOf(const QTreeWidgetItem *plan) const
{
    QList<QTreeWidgetItem *> units;
    if (!plan)
        return units;
    const QString planKey = keyOf(plan);
    // From the plan's own position on: its units were added after it.
    for (qsizetype i = m_order.indexOf(const_cast<QTreeWidgetItem *>(plan)) + 1; i > 0 && i < m_order.size(); ++i) {
        const QTreeWidgetItem *parent = m_order[i]->parent();
        if (parent && keyOf(parent) == planKey)
            units << m_order[i];
    }
    return units;
}

int AccountTree::tickedCount() const
{
    return m_ticked;
}

// Goes through the check box alone, so itemChanged does the counting and spreading; setting the
// mark a node already has changes nothing.
void AccountTree::setTicked(QTreeWidgetItem *node, bool ticked)
{
    if (node)
        node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Sets one node without passing the mark on. An unchanged mark returns early, which keeps m_ticked
// from counting a node twice.
void AccountTree::mark(QTreeWidgetItem *node, bool ticked)
{
    if (!node || knownTicked(node) == ticked)
        return;
    node->setData(0, kTickedRole, ticked);
    m_ticked += ticked ? 1 : -1;
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void AccountTree::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_marking || column != 0)
        return;
    // Text or other data changes raise itemChanged as well; they leave the box equal to the stored
    // mark and stop here.
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked == knownTicked(item))
        return;
    // This write raises itemChanged again, but box and stored mark now agree, so the nested call
    // returns and the count moves once.
    item->setData(0, kTickedRole, ticked);
    m_ticked += ticked ? 1 : -1;
    // Marks set from here do not start the handler again. They change no
    // layout, so the model keeps quiet while they are set (a whole account is
    // thousands of nodes) and the tree is painted once afterwards.
    m_marking = true;
    {
        const QSignalBlocker quiet(m_view->model());
        propagate(item, ticked);
    }
    m_marking = false;
    m_view->viewport()->update();
}

void AccountTree::propagate(QTreeWidgetItem *node, bool ticked)
{
    switch (kindOf(keyOf(node))) {
    case Kind::Account:
        // Covers the whole tree by the order list, at every depth, so no recursion is needed.
        for (QTreeWidgetItem *other : std::as_const(m_order)) {
            if (other != node)
                mark(other, ticked);
        }
        break;
    case Kind::Plan:
        for (int i = 0; i < node->childCount(); ++i)
            mark(node->child(i), ticked);
        break;
    case Kind::Unit: {
        QTreeWidgetItem *plan = node->parent();
        if (!plan)
            break;
        // A plan is ticked only when all its units are: with 2 of 3 ticked, ticking the third
        // ticks the plan, and unticking any one clears it without a scan. The account node is not
        // touched from here.
        bool all = ticked;
        for (int i = 0; all && i < plan->childCount(); ++i)
            all = knownTicked(plan->child(i));
        mark(plan, all);
        break;
    }
    case Kind::None:
        break;
    }
}
