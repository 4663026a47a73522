#pragma once

#include "AccountTree.h"
#include "KeywordLoad.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class BrowserPane;
class ConsoleListReader;
class Holdable;
class MainHost;
class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class frmAddKey1;
struct MainLayout;

// The tab "计划列表": the account tree with its context menu MenuTree and the
// loaders of plans, units and keywords it starts; the account keyword list
// lstKeyWord with its context menu MenuLoadKeyWordList and the add dialog
// frmAddKey1; the keyword load mode in Frame4.
//
// While a loader holds the console pane WebBrowser5 the tree is off (its
// double click and load commands with it); while a keyword load holds
// lstKeyWord the commands that change the list are off.
//
// A right press on the tree or the list opens its menu and leaves the
// selection alone: the menus act on what the user selected before.
class AccountPanel : public QObject
{
    Q_OBJECT

public:
    AccountPanel(QWidget *page, MainHost &host);

    void applyLayout(const MainLayout &layout);

    // The tree's root node, key "UserID", until a plan list is loaded.
    QTreeWidgetItem *addRootNode();

    AccountTree *tree() const { return m_tree; }
    // lstKeyWord as a keyword load holds it.
    Holdable *keywordList() const { return m_listHold; }

    // A new login: a load of the previous session still running ends (its
    // results are not this session's), and a tree of another account gives
    // way to the placeholder root.
    void onNewLogin();

    // --- The tree's commands (MenuTree) ------------------------------------
    // Each returns when it is over; they act on the selected node.
    // A plan load asked for while a stopped load of the previous session
    // still holds the console pane runs as soon as that load has let go.
    void loadPlans();          // "加载推广计划", and Timer4's automatic load
    void loadPlanUnits();      // "加载该计划(推广单元)"
    void loadUnitKeywords();   // "加载该单元(关键词)"
    void loadPlanKeywords();   // "加载该计划(关键词)"
    void loadTickedKeywords(); // "加载选中单元(关键词)"
    void loadAllKeywords();    // "加载帐户所有(关键词)"
    // The double click: the selected node's console page in WebBrowser5.
    void openSelectedNode();
    // Shows the items of MenuTree that suit the selected node.
    void prepareMenuTree();

    // --- The keyword list's commands (MenuLoadKeyWordList) -----------------
    void sendAllToRanking();      // "加至排名窗口(所有词)"
    void sendSelectedToRanking(); // "加至排名窗口(选中词)"
    void deleteSelected();        // "删除选中"
    void editCurrent();           // "修改"
    void showAddDialog();         // "添加"
    void clearList();             // "清空列表"
    void showCount();             // "关键词数量"
    // Shows the items of MenuLoadKeyWordList that suit the list and its selection.
    void prepareKeywordMenu();
    // The add dialog's "确 定": false (nothing changed) while a load holds the list.
    bool addKeywordLines(const QString &text, bool clearFirst);

    frmAddKey1 *addKeyWindow() const;
    // Timings of the last keyword command.
    const KeywordLoadTimes &lastKeywordLoadTimes() const { return m_lastTimes; }

signals:
    // Keywords for the ranking check: they replace every ranking list.
    void keywordsToRanking(const QStringList &keywords);
    // A keyword of lstKeyWord was double-clicked. When the handlers return
    // the list has the focus again: the user goes on in it.
    void keywordDoubleClicked(const QString &keyword);

protected:
    // Right presses reach the views' context menus without selecting.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void onTreeMenuRequested(const QPoint &pos);
    void onKeywordMenuRequested(const QPoint &pos);
    // WebBrowser5, followed once found: while a loader holds it the tree is off.
    BrowserPane *consolePane();
    bool consolePaneHeld();
    void onConsolePaneHeld(bool held);
    void onKeywordListHeld(bool held);
    QTreeWidgetItem *selectedNode() const;
    void loadKeywords(const QList<QTreeWidgetItem *> &units, const QString &planId = QString());
    // Tells the user and gives false while a load holds the list.
    bool listFree();

    QWidget *m_page;
    MainHost &m_host;
    AccountTree *m_tree = nullptr;
    QPointer<BrowserPane> m_consolePane;
    // The reader of the loader that drives the console pane (one at a time).
    QPointer<ConsoleListReader> m_activeReader;
    bool m_planLoadWaiting = false;
    Holdable *m_listHold = nullptr;
    QPointer<frmAddKey1> m_addKey;
    KeywordLoadTimes m_lastTimes;

    // The designer's controls and menus, each with its designer name as objectName.
    QTreeWidget *TreeView1 = nullptr;
    QListWidget *lstKeyWord = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLabel *Label17 = nullptr;
    QRadioButton *Option2[2] = {}; // "全新加载", "添加模式"

    QMenu *MenuTree = nullptr;
    QAction *MenuLoadUntil = nullptr, *MenuPlan = nullptr, *MenuSelectUntil = nullptr;
    QAction *MenuAllKeyWord = nullptr, *MenuPlanUntil = nullptr, *MenuLoadPlanUnit = nullptr;
    QMenu *MenuLoadKeyWordList = nullptr;
    QAction *MenuAllToPai = nullptr, *MenuSelToPai = nullptr, *MenuDelSel = nullptr, *MenuXiuGai = nullptr;
    QAction *MenuAdd = nullptr, *MenuDelAll = nullptr, *MenuWordNum = nullptr;
};
