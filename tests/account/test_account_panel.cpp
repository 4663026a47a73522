// The account tab without the console: the tree's order and check marks, the
// menus per node kind, and the keyword list's commands.
#include "account/AccountPanel.h"
#include "account/frmAddKey1.h"
#include "common/Lease.h"
#include "common/browser/BrowserPane.h"
#include "shell/Dialogs.h"
#include "support/FakeMainHost.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::items;


// Turns nodes into their keys in the order given, so that a comparison checks order as well as
// content and a failure prints readable names.
QStringList keysOf(const QList<QTreeWidgetItem *> &nodes)
{
    QStringList keys;
    for (const QTreeWidgetItem *node : nodes)
        keys << AccountTree::keyOf(node);
    return keys;
}

// A partly checked node counts as not ticked.
bool ticked(const QTreeWidgetItem *node)
{
    return node->checkState(0) == Qt::Checked;
}

// Puts an AccountPanel on a bare window with a FakeMainHost in place of the main window, so the
// tests need no server. Tests fill the tree or the keyword list directly, call the panel's
// commands or trigger its menu actions, and read the outcome from the widgets. Dialog answers are
// set beforehand through Dialogs, and the dialogs that came up are collected afterwards with
// takeShown.
class AccountPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before and after each test, so that process-wide state from one does not reach the
        // next.
        TestSupport::ResetProcessState();
        m_window = std::make_unique<QWidget>();
        m_host = std::make_unique<FakeMainHost>(m_window.get());
        m_panel = new AccountPanel(new QWidget(m_window.get()), *m_host);
        m_tree = m_panel->tree();
    }

    void TearDown() override
    {
        // The panel was given a reference to the host, so the window with its widgets goes first
        // while m_host still exists. The plain pointers m_panel and m_tree are not to be used
        // after this.
        m_window.reset();
        TestSupport::ResetProcessState();
    }

    // The account root, plans P1 (units U11, U12, U13) and P2 (no units), and
    // P3 (unit U31), the units of P3 added before those of P1.
    void buildAccount()
    {
        // Clearing first lets a test call this after addRootNode without the placeholder staying
        // behind.
        m_tree->clear();
        QTreeWidgetItem *root = m_tree->add(nullptr, "UserID81234567", "demo");
        QTreeWidgetItem *p1 = m_tree->add(root, "PlanID1", "P1");
        m_tree->add(root, "PlanID2", "P2");
        QTreeWidgetItem *p3 = m_tree->add(root, "PlanID3", "P3");
        m_tree->add(p3, "UntilID31", "U31");
        // The order of adding gives these positions, counted from 1: root 1, P1 to P3 at 2 to 4,
        // U31 at 5, and U11 to U13 at 6 to 8.
        for (const char *unit : {"11", "12", "13"})
            m_tree->add(p1, QStringLiteral("UntilID") + unit, QStringLiteral("U") + unit);
    }

    // Looked up by key at each call, since tests remove nodes and add them again under the same
    // key.
    QTreeWidgetItem *node(const char *key) const { return m_tree->find(QLatin1String(key)); }

    void select(const char *key) const { treeView1()->setCurrentItem(node(key)); }

    QStringList shownTreeItems() const
    {
        // Lists the visible actions in menu order, so comparisons also check the order. A disabled
        // action still counts as shown, and the menu itself need not be open.
        QStringList shown;
        for (const QAction *a : menu("MenuTree")->actions()) {
            if (a->isVisible())
                shown << a->objectName();
        }
        return shown;
    }

    QStringList shownKeywordItems() const
    {
        QStringList shown;
        for (const QAction *a : menu("MenuLoadKeyWordList")->actions()) {
            if (a->isVisible())
                shown << a->objectName();
        }
        return shown;
    }

    void setList(const QStringList &entries, const QList<int> &selectedRows = {})
    {
        // Clearing drops the old selection along with the entries. The rows in selectedRows count
        // from 0.
        lstKeyWord()->clear();
        lstKeyWord()->addItems(entries);
        for (int row : selectedRows)
            lstKeyWord()->item(row)->setSelected(true);
    }

    TestSupport::Controls ui() const { return TestSupport::Controls(m_panel); }
    QListWidget *lstKeyWord() const { return ui().named<QListWidget>("lstKeyWord"); }
    QTreeWidget *treeView1() const { return ui().named<QTreeWidget>("TreeView1"); }
    QMenu *menu(const QString &name) const { return ui().named<QMenu>(name); }
    QAction *menuItem(const QString &name) const { return ui().named<QAction>(name); }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeMainHost> m_host;
    AccountPanel *m_panel = nullptr;
    AccountTree *m_tree = nullptr;
};

} // namespace

TEST_F(AccountPanelTest, StartsAsTheDesignerLaidItOut)
{
    m_panel->addRootNode();
    ASSERT_EQ(m_tree->count(), 1);
    // Positions in node() start at 1, so this is the root. Its key is the bare "UserID" with no
    // number after it, which marks the placeholder.
    EXPECT_EQ(m_tree->node(1)->text(0), QStringLiteral("右击加载推广计划"));
    EXPECT_EQ(AccountTree::keyOf(m_tree->node(1)), QStringLiteral("UserID"));
    // The hints are ordinary list entries and not a separate label, so the commands treat them
    // like keywords.
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"关键词列表", "计划列表中右击加载关键词", "右击菜单查看更多功能"}));
    EXPECT_TRUE(ui().option(2, 0)->isChecked());
    EXPECT_EQ(ui().option(2, 0)->text(), QStringLiteral("全新加载"));
    EXPECT_EQ(ui().option(2, 1)->text(), QStringLiteral("添加模式"));
    EXPECT_EQ(ui().named<QGroupBox>("Frame4")->title(), QStringLiteral("选项"));
    EXPECT_EQ(menu("MenuTree")->title(), QStringLiteral("计划列表"));
    EXPECT_EQ(menu("MenuLoadKeyWordList")->title(), QStringLiteral("加载关键词列表菜单"));
    // The load mode's controls stand in one row inside their frame, none cut.
    for (QWidget *w : {static_cast<QWidget *>(ui().label(17)), static_cast<QWidget *>(ui().option(2, 0)),
                       static_cast<QWidget *>(ui().option(2, 1))}) {
        // geometry() is in the parent's coordinates, so comparing it with the frame's own rect
        // holds for controls that are direct children of Frame4.
        EXPECT_TRUE(ui().named<QGroupBox>("Frame4")->rect().contains(w->geometry())) << w->objectName().toStdString();
        // A control narrower than its size hint would cut its text.
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    }
}

// Two orders exist side by side: the place in the tree and the order of adding. Numbering and unit
// lists follow the second, so U31 comes before U11 although its plan stands lower.
TEST_F(AccountPanelTest, NodesKeepTheOrderTheyWereAddedIn)
{
    buildAccount();
    // One root, three plans and four units.
    EXPECT_EQ(m_tree->count(), 8);
    EXPECT_EQ(AccountTree::keyOf(m_tree->node(1)), QStringLiteral("UserID81234567"));
    EXPECT_EQ(AccountTree::keyOf(m_tree->node(5)), QStringLiteral("UntilID31"));
    // With false the units come back whatever their mark; with true, as used further down, only
    // the ticked ones do.
    EXPECT_EQ(keysOf(m_tree->unitNodes(false)), (QStringList{"UntilID31", "UntilID11", "UntilID12", "UntilID13"}));
    EXPECT_EQ(keysOf(m_tree->unitsOf(node("PlanID1"))), (QStringList{"UntilID11", "UntilID12", "UntilID13"}));
    EXPECT_TRUE(m_tree->unitsOf(node("PlanID2")).isEmpty());
    // The id is the key without its prefix: "PlanID3" gives "3", and "UntilID31" gives "31".
    EXPECT_EQ(AccountTree::planIdOf(node("PlanID3")), QStringLiteral("3"));
    EXPECT_EQ(AccountTree::unitIdOf(node("UntilID31")), QStringLiteral("31"));

    // A key that is there already adds nothing.
    EXPECT_EQ(m_tree->add(node("PlanID2"), "UntilID31", "again"), nullptr);
    EXPECT_EQ(m_tree->count(), 8);

    // P3's units again: they now come after P1's.
    m_tree->removeChildren(node("PlanID3"));
    m_tree->add(node("PlanID3"), "UntilID31", "U31");
    m_tree->add(node("PlanID3"), "UntilID32", "U32");
    EXPECT_EQ(keysOf(m_tree->unitNodes(false)),
              (QStringList{"UntilID11", "UntilID12", "UntilID13", "UntilID31", "UntilID32"}));
    // Eight nodes less the removed U31 make seven, and two new ones make nine. The nodes behind
    // the gap moved up, which puts U32 last at position 9.
    EXPECT_EQ(m_tree->count(), 9);
    EXPECT_EQ(AccountTree::keyOf(m_tree->node(9)), QStringLiteral("UntilID32"));
}

TEST_F(AccountPanelTest, CheckMarksCarryDownAndUnitsUp)
{
    buildAccount();
    // The account node ticks and clears everything.
    m_tree->setTicked(node("UserID81234567"), true);
    // The mark travels two levels down, from the account through its plans to the units.
    EXPECT_EQ(m_tree->tickedCount(), 8);
    m_tree->setTicked(node("UserID81234567"), false);
    EXPECT_EQ(m_tree->tickedCount(), 0);

    // Two of three units ticked: the plan stays clear; the third ticks it.
    m_tree->setTicked(node("UntilID11"), true);
    m_tree->setTicked(node("UntilID12"), true);
    EXPECT_FALSE(ticked(node("PlanID1")));
    m_tree->setTicked(node("UntilID13"), true);
    EXPECT_TRUE(ticked(node("PlanID1")));
    // The account node stays clear although one of its plans is ticked now.
    EXPECT_FALSE(ticked(node("UserID81234567")));

    // Clearing one clears the plan and leaves the others.
    m_tree->setTicked(node("UntilID12"), false);
    EXPECT_FALSE(ticked(node("PlanID1")));
    EXPECT_TRUE(ticked(node("UntilID11")));
    EXPECT_TRUE(ticked(node("UntilID13")));
    // The plan lost its mark through a unit, and that must not run the downward rule. If it did,
    // U11 and U13 would be cleared with it and this list would be empty.
    EXPECT_EQ(keysOf(m_tree->unitNodes(true)), (QStringList{"UntilID11", "UntilID13"}));

    // A plan carries its mark to its units; one without units changes nothing else.
    m_tree->setTicked(node("PlanID3"), true);
    EXPECT_TRUE(ticked(node("UntilID31")));
    m_tree->setTicked(node("PlanID2"), true);
    // U11 and U13 were left from before, P3 brought U31 along, and P2 adds itself: 2 + 2 + 1 = 5.
    EXPECT_EQ(m_tree->tickedCount(), 5);
    m_tree->setTicked(node("PlanID1"), true);
    // U12 was the unit cleared above; ticking its plan brings it back.
    EXPECT_TRUE(ticked(node("UntilID12")));
    m_tree->setTicked(node("PlanID1"), false);
    EXPECT_FALSE(ticked(node("UntilID11")));
    EXPECT_FALSE(ticked(node("UntilID13")));
    EXPECT_FALSE(ticked(node("UserID81234567")));

    // Removed nodes take their marks with them.
    m_tree->removeChildren(node("PlanID3"));
    // With P1 cleared, P3, U31 and P2 are still ticked. Removing U31 leaves two, so P3 keeps its
    // own mark even without units.
    EXPECT_EQ(m_tree->tickedCount(), 2);
}

// The menu is put together from two independent facts: the kind of the selected node and whether
// something is ticked. prepareMenuTree has to run after a change for the visible actions to
// follow.
TEST_F(AccountPanelTest, TreeMenuShowsWhatSuitsTheSelectedNode)
{
    const QString loadUnit = "MenuLoadUntil", loadPlan = "MenuPlan", loadTicked = "MenuSelectUntil",
                  loadAll = "MenuAllKeyWord", planUnits = "MenuPlanUntil", plans = "MenuLoadPlanUnit";

    // Only the placeholder: the plan load, and the ticked units' load once it is ticked.
    m_panel->addRootNode();
    select("UserID");
    m_panel->prepareMenuTree();
    EXPECT_EQ(shownTreeItems(), QStringList{plans});
    m_tree->setTicked(node("UserID"), true);
    m_panel->prepareMenuTree();
    // Even the tick on the placeholder counts here, although there is no unit behind it.
    EXPECT_EQ(shownTreeItems(), (QStringList{loadTicked, plans}));

    buildAccount();
    // A plan adds loadPlan and planUnits, a unit adds loadUnit, and a tick somewhere adds
    // loadTicked. The other two entries show in each row, even with nothing selected. In the
    // PlanID2 row the tick sits on U13, under another plan, so the marks need not belong to the
    // selected node.
    const struct {
        const char *selected;
        bool anyTicked;
        QStringList shown;
    } cases[] = {
        {"UserID81234567", false, {loadAll, plans}},
        {"UserID81234567", true, {loadTicked, loadAll, plans}},
        {"PlanID1", false, {loadPlan, loadAll, planUnits, plans}},
        {"PlanID2", true, {loadPlan, loadTicked, loadAll, planUnits, plans}},
        {"UntilID12", false, {loadUnit, loadAll, plans}},
        {"UntilID31", true, {loadUnit, loadTicked, loadAll, plans}},
        {nullptr, false, {loadAll, plans}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected ? c.selected : "nothing selected");
        // Ticked first and then cleared, so that the root's mark really changes. When only U13 is
        // ticked the root is already clear, and clearing it again might not reach the units.
        m_tree->setTicked(node("UserID81234567"), true);
        m_tree->setTicked(node("UserID81234567"), false);
        if (c.anyTicked)
            m_tree->setTicked(node("UntilID13"), true);
        // clearSelection leaves the current item in place. The last row therefore runs with U31
        // still current, and its expected menu holds only if the panel goes by the selection.
        treeView1()->clearSelection();
        if (c.selected)
            select(c.selected);
        m_panel->prepareMenuTree();
        EXPECT_EQ(shownTreeItems(), c.shown);
    }

    // While a loader holds the console pane the commands are off, and the tree with them.
    Lease lease = Lease::take({m_host->pane(QStringLiteral("WebBrowser5"))->holdable()}, QStringLiteral("加载推广单元"));
    m_panel->prepareMenuTree();
    for (const QAction *a : menu("MenuTree")->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(treeView1()->isEnabled());
    lease.release();
    // No prepareMenuTree call comes between the release and these checks: the panel has to follow
    // the end of the hold by itself, or the tree would stay disabled until the next right click.
    EXPECT_TRUE(treeView1()->isEnabled());
    EXPECT_TRUE(menuItem("MenuLoadPlanUnit")->isEnabled());
}

TEST_F(AccountPanelTest, KeywordMenuShowsWhatSuitsTheSelection)
{
    const QString all = "MenuAllToPai", sel = "MenuSelToPai", del = "MenuDelSel", edit = "MenuXiuGai",
                  add = "MenuAdd", clear = "MenuDelAll", count = "MenuWordNum";
    // Adding is there even for an empty list. Sending all, clearing and counting need an entry,
    // sending or deleting the selection needs a selected one, and editing needs exactly one, so it
    // is missing from the row with two.
    const struct {
        QStringList entries;
        QList<int> selected;
        QStringList shown;
    } cases[] = {
        {{}, {}, {add}},
        {{"a", "b", "c"}, {}, {all, add, clear, count}},
        {{"a", "b", "c"}, {1}, {all, sel, del, edit, add, clear, count}},
        {{"a", "b", "c"}, {0, 2}, {all, sel, del, add, clear, count}},
    };
    for (const auto &c : cases) {
        setList(c.entries, c.selected);
        m_panel->prepareKeywordMenu();
        EXPECT_EQ(shownKeywordItems(), c.shown) << c.entries.join(',').toStdString();
    }
}

namespace {

// A right click as the window system delivers it: the press and release,
// then the context menu event.
void rightClick(QWidget *viewport, const QPoint &pos)
{
    // QTest sends only the press and the release. The context menu event that a window system
    // would add has to be sent separately, with the position in both viewport and global
    // coordinates.
    QTest::mouseClick(viewport, Qt::RightButton, {}, pos);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &menu);
}

} // namespace

// The press is the critical part: by default an item view moves its selection on a right press,
// before a menu opens, and the commands would then act on another entry.
TEST_F(AccountPanelTest, ARightPressOpensTheMenuOfTheSelectionWithoutChangingIt)
{
    // Gives both views room, so that the rows clicked below lie inside their viewports.
    treeView1()->parentWidget()->resize(1000, 800);
    m_window->resize(1000, 800);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    // The tree: a unit selected, the right press on a plan.
    buildAccount();
    // A row under a collapsed parent has no visual rectangle, and the click position would be
    // meaningless.
    treeView1()->expandAll();
    select("UntilID11");
    rightClick(treeView1()->viewport(), treeView1()->visualItemRect(node("PlanID2")).center());
    EXPECT_EQ(treeView1()->selectedItems(), QList<QTreeWidgetItem *>{node("UntilID11")});
    // Selection and current item are separate in Qt and a press can move either one, so both are
    // checked.
    EXPECT_EQ(treeView1()->currentItem(), node("UntilID11"));
    EXPECT_TRUE(menu("MenuTree")->isVisible());
    // These are the entries for the unit U11. A menu made for P2, the node under the pointer,
    // would offer MenuPlan and MenuPlanUntil instead.
    EXPECT_EQ(shownTreeItems(), (QStringList{"MenuLoadUntil", "MenuAllKeyWord", "MenuLoadPlanUnit"}));
    // An open popup takes the mouse input, so it is closed before the next click.
    menu("MenuTree")->close();

    // The keyword list: "删除选中" removes what was selected, not what was under the pointer.
    setList({"a", "b", "c", "d"}, {1});
    QListWidget *list = lstKeyWord();
    rightClick(list->viewport(), list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
    EXPECT_TRUE(menu("MenuLoadKeyWordList")->isVisible());
    menu("MenuLoadKeyWordList")->close();
    // The answer must be waiting before the trigger, since deleting asks for confirmation within
    // that call.
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    menuItem("MenuDelSel")->trigger();
    // Entry "b" was selected and "d" was under the pointer; "d" is still there.
    EXPECT_EQ(items(list), (QStringList{"a", "c", "d"}));

    // The left button still selects.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // After the deletion row 2 is "d". Selecting it shows that only the right button is kept from
    // changing the selection.
    EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem *>{list->item(2)});
}

TEST_F(AccountPanelTest, SendingGivesTheKeywordsInListOrder)
{
    QSignalSpy sent(m_panel, &AccountPanel::keywordsToRanking);
    // Before anything was loaded the hints are what there is to send.
    m_panel->sendAllToRanking();
    ASSERT_EQ(sent.size(), 1);
    // sent[0] is the first emission and its element 0 the keyword list, the signal's first
    // argument.
    EXPECT_EQ(sent[0][0].toStringList(), (QStringList{"关键词列表", "计划列表中右击加载关键词", "右击菜单查看更多功能"}));

    // Rows 3 and 1 are selected in that order, yet row 1 (机票) is expected first.
    setList({"鲜花", "机票", "seo优化", "英语培训"}, {3, 1});
    m_panel->sendSelectedToRanking();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1][0].toStringList(), (QStringList{"机票", "英语培训"}));
}

TEST_F(AccountPanelTest, DeleteEditClearAndCount)
{
    // "删除选中": entries 2 and 4 of five go, after a Yes.
    setList({"1", "2", "3", "4", "5"}, {1, 3});
    // A No must leave the selection alone too, because the second call relies on the same two rows
    // still being selected.
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    m_panel->deleteSelected();
    EXPECT_EQ(lstKeyWord()->count(), 5);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    m_panel->deleteSelected();
    // Removing row 1 moves the rows behind it up by one. Deleting by stale numbers would then take
    // "5" in place of "4".
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"1", "3", "5"}));
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // The question counts both times, also when the answer was No.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("删除选中?"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Vantrel"));

    // "修改": the trimmed answer replaces the entry; blanks or Cancel change nothing.
    setList({"鲜花", "机票"}, {1});
    Dialogs::setNextInput(QStringLiteral("  特价机票 "));
    m_panel->editCurrent();
    Dialogs::setNextInput(QStringLiteral("   "));
    m_panel->editCurrent();
    // nullopt plays the Cancel button, which differs from confirming a text of blanks; both must
    // leave 特价机票 as it is.
    Dialogs::setNextInput(std::nullopt);
    m_panel->editCurrent();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"鲜花", "特价机票"}));
    shown = Dialogs::takeShown();
    // The prompt appeared for all three calls, so the two without effect were turned down after
    // the input and not before it.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, QStringLiteral("修改关键词"));
    EXPECT_EQ(shown[0].text, QStringLiteral("修改完后，点击确定按钮！"));

    // "关键词数量" and "清空列表".
    m_panel->showCount();
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    m_panel->clearList();
    EXPECT_EQ(lstKeyWord()->count(), 2);
    Dialogs::setNextMessageAnswer(QMessageBox::Yes);
    m_panel->clearList();
    EXPECT_EQ(lstKeyWord()->count(), 0);
    shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].text, QStringLiteral("关键词数量：2个"));
    EXPECT_EQ(shown[1].title, QStringLiteral("清空列表"));
    EXPECT_EQ(shown[1].text, QStringLiteral("您确定要清空列表中的信息？"));
}

TEST_F(AccountPanelTest, AddDialog)
{
    setList({"鲜花"});
    m_panel->showAddDialog();
    // Asked for again after each showAddDialog, so the test makes no assumption about whether the
    // same window is used again.
    frmAddKey1 *dialog = m_panel->addKeyWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" 添加关键词"));
    EXPECT_EQ(dialog->Check1->text(), QStringLiteral("清空原列表"));
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("一行一个词"));

    // Blank lines are skipped and words come trimmed.
    dialog->Text1->setPlainText(QStringLiteral(" 机票 \n\n   \r\nseo优化"));
    // The text has four lines, the middle two blank, so two words arrive. Check1 is not ticked, so
    // they go behind 鲜花.
    dialog->Command1->click();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"鲜花", "机票", "seo优化"}));
    EXPECT_FALSE(dialog->isVisible());

    // "清空原列表" with nothing typed changes nothing; with text it replaces the list.
    m_panel->showAddDialog();
    dialog = m_panel->addKeyWindow();
    EXPECT_TRUE(dialog->Text1->toPlainText().isEmpty());
    // Text and tick from the last use must not come back. A leftover tick would wipe the list on
    // the next confirmation.
    EXPECT_FALSE(dialog->Check1->isChecked());
    dialog->Check1->setChecked(true);
    dialog->Text1->setPlainText(QStringLiteral("   "));
    dialog->Command1->click();
    // Clearing depends on there being at least one word to put in. If the list were emptied first,
    // a blank confirmation would lose all three entries.
    EXPECT_EQ(lstKeyWord()->count(), 3);
    m_panel->showAddDialog();
    dialog = m_panel->addKeyWindow();
    dialog->Check1->setChecked(true);
    dialog->Text1->setPlainText(QStringLiteral("英语培训"));
    dialog->Command1->click();
    EXPECT_EQ(items(lstKeyWord()), QStringList{"英语培训"});
}

// Menu state alone cannot protect the list, because a dialog opened earlier can still be
// confirmed. The commands therefore have to check the hold themselves, at the moment they would
// change something.
TEST_F(AccountPanelTest, AKeywordLoadHoldingTheListKeepsEditsOff)
{
    setList({"鲜花", "机票"}, {0});
    // Opened and filled before the hold starts, since the menu entry for it is off during the
    // hold.
    m_panel->showAddDialog();
    frmAddKey1 *dialog = m_panel->addKeyWindow();
    dialog->Text1->setPlainText(QStringLiteral("英语培训"));

    Lease lease = Lease::take({m_panel->keywordList()}, QStringLiteral("加载关键词"));
    m_panel->prepareKeywordMenu();
    for (const QAction *a :
         {menuItem("MenuDelSel"), menuItem("MenuXiuGai"), menuItem("MenuAdd"), menuItem("MenuDelAll")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Sending all and counting only read the list, so they stay available.
    EXPECT_TRUE(menuItem("MenuAllToPai")->isEnabled());
    EXPECT_TRUE(menuItem("MenuWordNum")->isEnabled());

    // Reached anyway, the commands refuse and lose nothing: the dialog keeps its text.
    Dialogs::takeShown();
    // Row 0 is selected, so there would be something to delete; only the hold stands in the way.
    m_panel->deleteSelected();
    dialog->Command1->click();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"鲜花", "机票"}));
    // The same window must still be there. One that was closed or replaced would have taken the
    // typed word with it.
    ASSERT_EQ(m_panel->addKeyWindow(), dialog);
    EXPECT_EQ(dialog->Text1->toPlainText(), QStringLiteral("英语培训"));
    EXPECT_EQ(Dialogs::takeShown().size(), 2);

    lease.release();
    m_panel->prepareKeywordMenu();
    EXPECT_TRUE(menuItem("MenuDelSel")->isEnabled());
    // Nothing is typed again: the kept text goes in with the same button once the hold is over,
    // and is appended because Check1 is clear.
    dialog->Command1->click();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"鲜花", "机票", "英语培训"}));
}
