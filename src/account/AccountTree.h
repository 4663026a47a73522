#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Tree node keys ("UserID", "PlanID..." and "UntilID...") live in this item data role.
inline constexpr int kNodeKeyRole = 0x0100 + 1;

// The account tree TreeView1 as the loaders and commands see it: nodes with
// unique keys, numbered from 1 in the order they were added (the order the
// keyword commands read units in), and check marks that carry down to a
// node's children and, for units, up to their plan. Every change of the tree
// goes through here, so the order is kept in one place.
class AccountTree : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None, Account, Plan, Unit };

    explicit AccountTree(QTreeWidget *view);

    QTreeWidget *view() const { return m_view; }

    // A node's kind by its key: "UserID" the account (the placeholder too),
    // "PlanID" a plan, "UntilID" a unit.
    static Kind kindOf(const QString &key);
    static QString keyOf(const QTreeWidgetItem *node);
    // The plan id of a plan node (its key after "PlanID"); the unit id of a
    // unit node (its key after "UntilID").
    static QString planIdOf(const QTreeWidgetItem *plan);
    static QString unitIdOf(const QTreeWidgetItem *unit);

    // Adds a node with a check box under `parent` (top level when null); null,
    // and nothing added, when the key is in the tree already.
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &key, const QString &text);
    void clear();
    // Removes the children of `node` (a plan's units).
    void removeChildren(QTreeWidgetItem *node);

    int count() const { return int(m_order.size()); }
    // Node at `position`, 1 to count(), in the order added.
    QTreeWidgetItem *node(int position) const;
    QTreeWidgetItem *find(const QString &key) const;

    // The nodes whose key contains "Until", in the order added; only the
    // ticked ones with `tickedOnly`.
    QList<QTreeWidgetItem *> unitNodes(bool tickedOnly) const;
    // The children of `plan` in the order added.
    QList<QTreeWidgetItem *> unitsOf(const QTreeWidgetItem *plan) const;
    // How many nodes of the whole tree are ticked.
    int tickedCount() const;

    // As a user's click on the node's box does: the mark carries on.
    void setTicked(QTreeWidgetItem *node, bool ticked);

private:
    void onItemChanged(QTreeWidgetItem *item, int column);
    void propagate(QTreeWidgetItem *node, bool ticked);
    void mark(QTreeWidgetItem *node, bool ticked);
    void forget(QTreeWidgetItem *node);

    QTreeWidget *m_view;
    QList<QTreeWidgetItem *> m_order;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    int m_ticked = 0;
    bool m_marking = false;
};
