#pragma once

#include <QObject>

class QGroupBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
struct MainLayout;

// The tab "计划列表": the account tree, the account keyword list and the
// keyword load options.
class AccountPanel : public QObject
{
    Q_OBJECT

public:
    explicit AccountPanel(QWidget *page);

    void applyLayout(const MainLayout &layout);

    // The tree's root node, key "UserID", until a plan list is loaded.
    QTreeWidgetItem *addRootNode();

    QTreeWidget *TreeView1 = nullptr;
    QListWidget *lstKeyWord = nullptr;
    QGroupBox *Frame4 = nullptr;
};

// Tree node keys ("UserID", "PlanID..." and "UntilID...") live in this item data role.
inline constexpr int kNodeKeyRole = 0x0100 + 1;
