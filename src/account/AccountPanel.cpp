/*
 * Runs the account page: a tree of plans and units, a keyword list filled from it, and a context
 * menu for each. Tree commands create a loader that works through the shared console pane and
 * fills the tree or the list; the list is edited here or passed on by signals. Two holds keep this
 * in order: while the pane is held the tree and its commands are disabled, and while the list is
 * held it cannot be edited. Loads and dialogs may outlast the state they started from, so handlers
 * check objects and holds again when these return.
 */
#include "AccountPanel.h"

#include "ConsoleListReader.h"
#include "frmAddKey1.h"
#include "PlanLoad.h"
#include "UnitLoad.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/TextHelpers.h"
#include "shell/Dialogs.h"
#include "shell/MainHost.h"
#include "shell/MainLayout.h"
#include "widgets/DesignedFrame.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

// The page is the parent of both the panel and the widgets, so all of them are destroyed with it.
// The positions set here are starting values; applyLayout later changes some of them.
AccountPanel::AccountPanel(QWidget *page, MainHost &host)
    : QObject(page)
    , m_page(page)
    , m_host(host)
    , m_listHold(new Holdable(this))
{
    setObjectName(QStringLiteral("AccountPanel"));
    TreeView1 = new QTreeWidget(page);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(twipsRect(30, 390, 3195, 5715));
    TreeView1->setToolTip(QStringLiteral("右击加载关键词;双击打开相应计划或单元"));
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree = new AccountTree(TreeView1);

    lstKeyWord = new QListWidget(page);
    lstKeyWord->setObjectName(QStringLiteral("lstKeyWord"));
    lstKeyWord->setGeometry(twipsRect(3240, 390, 2325, 5640));
    lstKeyWord->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstKeyWord->setToolTip(QStringLiteral("右击弹出功能菜单;双击查看价格及实况;"));
    lstKeyWord->setContextMenuPolicy(Qt::CustomContextMenu);
    lstKeyWord->addItems({QStringLiteral("关键词列表"), QStringLiteral("计划列表中右击加载关键词"),
                          QStringLiteral("右击菜单查看更多功能")});

    Frame4 = DesignedFrame(page, "Frame4", QStringLiteral("选项"), 30, 6150, 5535, 585);
    Label17 = new QLabel(QStringLiteral("关键词加载模式:"), Frame4);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->adjustSize();
    const char *const optionNames[] = {"Option2(0)", "Option2(1)"};
    const QString captions[] = {QStringLiteral("全新加载"), QStringLiteral("添加模式")};
    for (int i = 0; i < 2; ++i) {
        Option2[i] = new QRadioButton(captions[i], Frame4);
        Option2[i]->setObjectName(QLatin1String(optionNames[i]));
        Option2[i]->adjustSize();
    }
    // loadKeywords reads this button alone to choose the load mode. The two radio buttons share a
    // parent and so exclude each other, which makes the second one's state the opposite.
    Option2[0]->setChecked(true);
    // One row in the frame below its caption, each control as wide as its text.
    const int caption = Frame4->fontMetrics().height();
    const int rowHeight = Option2[0]->height();
    // Centres the row in the space below the caption, but lets it rise at most 2 pixels into the
    // caption. With a caption of 16 and a frame of 39, a 20 pixel row gets 16 + 3 / 2 = 17; a 30
    // pixel row would get 16 - 3 = 13 and is held at 14.
    const int rowTop = qMax(caption - 2, caption + (Frame4->height() - caption - rowHeight) / 2);
    int x = twipsToPixels(120);
    for (QWidget *w : {static_cast<QWidget *>(Label17), static_cast<QWidget *>(Option2[0]),
                       static_cast<QWidget *>(Option2[1])}) {
        // The label and the buttons differ in height, so each is centred on the height of the row.
        w->move(x, rowTop + (rowHeight - w->height()) / 2);
        x += w->width() + twipsToPixels(240);
    }

    buildMenus();
    // Item views receive their mouse events on the viewport, so a filter on the view itself would
    // not see the clicks.
    TreeView1->viewport()->installEventFilter(this);
    lstKeyWord->viewport()->installEventFilter(this);

    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this, &AccountPanel::onTreeMenuRequested);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedNode(); });
    connect(lstKeyWord, &QListWidget::customContextMenuRequested, this, &AccountPanel::onKeywordMenuRequested);
    connect(lstKeyWord, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The look-up behind the signal waits for its pages; the list may be gone after.
        QPointer<QListWidget> list = lstKeyWord;
        emit keywordDoubleClicked(item->text());
        if (list)
            list->setFocus();
    });
    connect(m_listHold, &Holdable::heldChanged, this, &AccountPanel::onKeywordListHeld);
    // The main window makes its panes after its panels; follow the console pane once they stand.
    QTimer::singleShot(0, this, [this] { consolePane(); });
}

// Builds both menus once. Which commands are shown and enabled is settled at each opening by
// prepareMenuTree and prepareKeywordMenu, so a new command that depends on the selection or a hold
// needs a rule there too.
void AccountPanel::buildMenus()
{
    auto action = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    MenuTree = new QMenu(QStringLiteral("计划列表"), TreeView1);
    MenuTree->setObjectName(QStringLiteral("MenuTree"));
    MenuLoadUntil = action(MenuTree, "MenuLoadUntil", QStringLiteral("加载该单元(关键词)"));
    MenuPlan = action(MenuTree, "MenuPlan", QStringLiteral("加载该计划(关键词)"));
    MenuSelectUntil = action(MenuTree, "MenuSelectUntil", QStringLiteral("加载选中单元(关键词)"));
    MenuAllKeyWord = action(MenuTree, "MenuAllKeyWord", QStringLiteral("加载帐户所有(关键词)"));
    MenuPlanUntil = action(MenuTree, "MenuPlanUntil", QStringLiteral("加载该计划(推广单元)"));
    MenuLoadPlanUnit = action(MenuTree, "MenuLoadPlanUnit", QStringLiteral("加载推广计划"));
    connect(MenuLoadUntil, &QAction::triggered, this, &AccountPanel::loadUnitKeywords);
    connect(MenuPlan, &QAction::triggered, this, &AccountPanel::loadPlanKeywords);
    connect(MenuSelectUntil, &QAction::triggered, this, &AccountPanel::loadTickedKeywords);
    connect(MenuAllKeyWord, &QAction::triggered, this, &AccountPanel::loadAllKeywords);
    connect(MenuPlanUntil, &QAction::triggered, this, &AccountPanel::loadPlanUnits);
    connect(MenuLoadPlanUnit, &QAction::triggered, this, &AccountPanel::loadPlans);

    MenuLoadKeyWordList = new QMenu(QStringLiteral("加载关键词列表菜单"), lstKeyWord);
    MenuLoadKeyWordList->setObjectName(QStringLiteral("MenuLoadKeyWordList"));
    MenuAllToPai = action(MenuLoadKeyWordList, "MenuAllToPai", QStringLiteral("加至排名窗口(所有词)"));
    MenuSelToPai = action(MenuLoadKeyWordList, "MenuSelToPai", QStringLiteral("加至排名窗口(选中词)"));
    MenuDelSel = action(MenuLoadKeyWordList, "MenuDelSel", QStringLiteral("删除选中"));
    MenuXiuGai = action(MenuLoadKeyWordList, "MenuXiuGai", QStringLiteral("修改"));
    MenuAdd = action(MenuLoadKeyWordList, "MenuAdd", QStringLiteral("添加"));
    MenuDelAll = action(MenuLoadKeyWordList, "MenuDelAll", QStringLiteral("清空列表"));
    MenuWordNum = action(MenuLoadKeyWordList, "MenuWordNum", QStringLiteral("关键词数量"));
    connect(MenuAllToPai, &QAction::triggered, this, &AccountPanel::sendAllToRanking);
    connect(MenuSelToPai, &QAction::triggered, this, &AccountPanel::sendSelectedToRanking);
    connect(MenuDelSel, &QAction::triggered, this, &AccountPanel::deleteSelected);
    connect(MenuXiuGai, &QAction::triggered, this, &AccountPanel::editCurrent);
    connect(MenuAdd, &QAction::triggered, this, &AccountPanel::showAddDialog);
    connect(MenuDelAll, &QAction::triggered, this, &AccountPanel::clearList);
    connect(MenuWordNum, &QAction::triggered, this, &AccountPanel::showCount);
}

// Takes over just the sizes and the top edge that change with the window. Horizontal positions,
// the tree's width and the frame's height stay as the constructor set them.
void AccountPanel::applyLayout(const MainLayout &layout)
{
    TreeView1->resize(TreeView1->width(), twipsToPixels(layout.TreeView1.height));
    lstKeyWord->resize(twipsToPixels(layout.lstKeyWord.width), twipsToPixels(layout.lstKeyWord.height));
    Frame4->setGeometry(Frame4->x(), twipsToPixels(layout.Frame4.top), twipsToPixels(layout.Frame4.width),
                        Frame4->height());
}

// The root starts with the bare key "UserID", with no account number after it. onNewLogin takes
// such a root as fitting any account.
QTreeWidgetItem *AccountPanel::addRootNode()
{
    return m_tree->add(nullptr, QStringLiteral("UserID"), QStringLiteral("右击加载推广计划"));
}

// Looks the pane up at each call, since it may not exist yet when the panel is made. The signal is
// connected only when the pane differs from the remembered one, so repeated calls add no second
// connection. The direct call to onConsolePaneHeld then picks up a hold that began before the
// connection.
BrowserPane *AccountPanel::consolePane()
{
    BrowserPane *pane = m_host.pane(QStringLiteral("WebBrowser5"));
    if (pane != m_consolePane) {
        m_consolePane = pane;
        if (pane) {
            connect(pane->holdable(), &Holdable::heldChanged, this, &AccountPanel::onConsolePaneHeld);
            onConsolePaneHeld(pane->holdable()->isHeld());
        }
    }
    return pane;
}

// A pane that does not exist counts as free, so callers that need the pane itself must test for it
// separately.
bool AccountPanel::consolePaneHeld()
{
    BrowserPane *pane = consolePane();
    return pane && pane->holdable()->isHeld();
}

void AccountPanel::onConsolePaneHeld(bool held)
{
    // The loaders rebuild the tree and drive the pane its double click navigates.
    TreeView1->setEnabled(!held);
    for (QAction *a : MenuTree->actions())
        a->setEnabled(!held);
    // From the event loop: the load that let go is still unwinding here.
    if (!held && m_planLoadWaiting) {
        // Cleared before the load is scheduled, so one wait leads to one load. As the request is a
        // flag and not a counter, several requests during the same wait also end in a single load.
        m_planLoadWaiting = false;
        QTimer::singleShot(0, this, &AccountPanel::loadPlans);
    }
}

// Swallows right-button events before the views see them. A selection of several keywords thus
// survives the right click, and the menu acts on it; in the tree the menu applies to the selected
// node, not to the one under the pointer.
bool AccountPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1->viewport() || watched == lstKeyWord->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The views select on any button; the context menu event comes all the same.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Stops the running load and drops a tree that belongs to another account. For user 123 a first
// node with key "UserID" or "UserID123" keeps the tree, while "UserID77" has it cleared and given
// a fresh root.
void AccountPanel::onNewLogin()
{
    if (m_activeReader)
        m_activeReader->stop(QStringLiteral("帐号已重新登录"));
    const QString key = AccountTree::keyOf(m_tree->node(1));
    const QString root = QStringLiteral("UserID");
    if (key != root && key != root + AppSession().LoginUserId) {
        m_tree->clear();
        addRootNode();
    }
}

// Disables just the commands that change the list. Sending keywords to the ranking and showing the
// count merely read it, so they stay available during a load.
void AccountPanel::onKeywordListHeld(bool held)
{
    for (QAction *a : {MenuDelSel, MenuXiuGai, MenuAdd, MenuDelAll})
        a->setEnabled(!held);
}

QTreeWidgetItem *AccountPanel::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// --- The tree ------------------------------------------------------------------

void AccountPanel::loadPlans()
{
    BrowserPane *pane = consolePane();
    // A stopped load cannot end while this handler waits above it: this load
    // follows once it has let go of the pane.
    if (pane && pane->holdable()->isHeld() && m_activeReader && m_activeReader->isStopped()) {
        // onConsolePaneHeld sees this flag when the pane is let go and calls loadPlans again.
        m_planLoadWaiting = true;
        return;
    }
    // A plan load that is running already is the one asked for; any other
    // holder of the pane is named by the load itself.
    if (pane && pane->holdable()->holder() == PlanLoad::operationName())
        return;
    // run() may return after the panel, and with it the loader as its child, has been destroyed.
    // The pointer is then null, and nothing of the panel may be touched after that.
    QPointer<PlanLoad> load = new PlanLoad(m_host, m_tree, this);
    // Stored before run(), because onNewLogin must be able to reach the reader while run() is
    // still at work.
    m_activeReader = load->reader();
    load->run();
    if (load)
        load->deleteLater();
}

void AccountPanel::loadPlanUnits()
{
    QTreeWidgetItem *plan = selectedNode();
    // Checks the kind of node here as well, so the command does nothing on a root or unit node,
    // whatever the menu showed. A held pane also ends it without a message.
    if (!plan || AccountTree::kindOf(AccountTree::keyOf(plan)) != AccountTree::Kind::Plan || consolePaneHeld())
        return;
    QPointer<UnitLoad> load = new UnitLoad(m_host, m_tree, this);
    m_activeReader = load->reader();
    load->run(plan);
    if (load)
        load->deleteLater();
}

void AccountPanel::loadUnitKeywords()
{
    QTreeWidgetItem *unit = selectedNode();
    if (!unit || AccountTree::kindOf(AccountTree::keyOf(unit)) != AccountTree::Kind::Unit)
        return;
    // No plan is passed, so loadKeywords takes the plan number from the unit's parent node.
    loadKeywords({unit});
}

void AccountPanel::loadPlanKeywords()
{
    QTreeWidgetItem *plan = selectedNode();
    if (!plan || AccountTree::kindOf(AccountTree::keyOf(plan)) != AccountTree::Kind::Plan)
        return;
    // All these units belong to one plan, so its number is read once and passed along for each of
    // them.
    loadKeywords(m_tree->unitsOf(plan), AccountTree::planIdOf(plan));
}

void AccountPanel::loadTickedKeywords()
{
    // The flag asks for ticked units; loadAllKeywords passes false to get them without regard to
    // ticks.
    loadKeywords(m_tree->unitNodes(true));
}

void AccountPanel::loadAllKeywords()
{
    loadKeywords(m_tree->unitNodes(false));
}

// Common end of the four keyword commands. An empty planId means that each unit's plan is read
// from its parent, which is needed when the units come from several plans. An empty list of units
// still starts a load, with no targets.
void AccountPanel::loadKeywords(const QList<QTreeWidgetItem *> &units, const QString &planId)
{
    if (consolePaneHeld())
        return;
    // The units as they stand now: the tree cannot change while the load holds the pane.
    QList<KeywordLoad::Unit> targets;
    // Numbers and captions are copied into plain values, so the load does not depend on tree
    // items. A node without a parent is skipped, as it has no plan to read.
    for (const QTreeWidgetItem *unit : units) {
        if (!unit->parent())
            continue;
        targets << KeywordLoad::Unit{AccountTree::unitIdOf(unit),
                                     planId.isEmpty() ? AccountTree::planIdOf(unit->parent()) : planId, unit->text(0)};
    }
    // Both pointers are needed: m_lastTimes belongs to the panel and times() to the loader, and
    // either may be gone when run() returns.
    QPointer<AccountPanel> self(this);
    QPointer<KeywordLoad> load = new KeywordLoad(m_host, lstKeyWord, m_listHold, this);
    m_activeReader = load->reader();
    load->run(targets, Option2[0]->isChecked());
    if (!self || !load)
        return;
    m_lastTimes = load->times();
    load->deleteLater();
}

// Opens the page one level below the node: the root leads to the plan list, a plan to its units, a
// unit to its keywords. A held pane is left alone, because navigating it would pull the page away
// from the running load.
void AccountPanel::openSelectedNode()
{
    QTreeWidgetItem *node = selectedNode();
    BrowserPane *pane = consolePane();
    if (!node || !pane || pane->holdable()->isHeld())
        return;
    const QString key = AccountTree::keyOf(node);
    const QString site = AppEndpoints().ConsoleSite;
    const QString userId = AppSession().LoginUserId;
    if (key.contains(QLatin1String("UserID")))
        pane->navigate(site + QStringLiteral("/plan/planListAction.do?userid=") + userId);
    if (key.contains(QLatin1String("PlanID")))
        pane->navigate(site + QStringLiteral("/unit/unitListAction.do?planid=") + AccountTree::planIdOf(node)
                       + QStringLiteral("&userid=") + userId);
    // The address needs the plan as well as the unit, and the plan number comes from the parent
    // node.
    if (key.contains(QLatin1String("UntilID")) && node->parent())
        pane->navigate(site + QStringLiteral("/material/materialListAction.do?planid=")
                       + AccountTree::planIdOf(node->parent()) + QStringLiteral("&userid=") + userId
                       + QStringLiteral("&unitid=") + AccountTree::unitIdOf(node));
    m_host.showRightTab(MainHost::RightTab::Plan);
}

// Shows all commands first and then hides those that do not fit, so nothing carries over from the
// last opening. The command that loads the plans is never hidden, as it needs no node.
void AccountPanel::prepareMenuTree()
{
    for (QAction *a : MenuTree->actions())
        a->setVisible(true);
    // With one node the tree holds just its root, so there are no units whose keywords could be
    // loaded.
    if (m_tree->count() == 1)
        MenuAllKeyWord->setVisible(false);
    const QTreeWidgetItem *node = selectedNode();
    const QString key = AccountTree::keyOf(node);
    // Without a selected node only the commands that need none are offered.
    if (!node || key.contains(QLatin1String("UserID"))) {
        MenuLoadUntil->setVisible(false);
        MenuPlan->setVisible(false);
        MenuPlanUntil->setVisible(false);
    }
    if (key.contains(QLatin1String("PlanID")))
        MenuLoadUntil->setVisible(false);
    if (key.contains(QLatin1String("UntilID"))) {
        MenuPlan->setVisible(false);
        MenuPlanUntil->setVisible(false);
    }
    if (m_tree->tickedCount() == 0)
        MenuSelectUntil->setVisible(false);
    // Visibility follows the node, while enabling follows the pane, so a command can be shown but
    // greyed. If the pane is free and a plan load is still waiting, this call also schedules it.
    onConsolePaneHeld(consolePaneHeld());
}

void AccountPanel::onTreeMenuRequested(const QPoint &pos)
{
    prepareMenuTree();
    // The position arrives in viewport coordinates, so the viewport must map it, not the tree.
    MenuTree->popup(TreeView1->viewport()->mapToGlobal(pos));
}

// --- The keyword list ------------------------------------------------------------

bool AccountPanel::listFree()
{
    // Returns false after telling the user, so callers just give up without a message of their
    // own. Those that open a dialog ask twice, since a load may begin while the dialog is open.
    if (!m_listHold->isHeld())
        return true;
    Dialogs::message(m_host.mainWindow(), QStringLiteral("正在加载关键词,请稍后再修改关键词列表"));
    return false;
}

void AccountPanel::sendAllToRanking()
{
    QStringList keywords;
    keywords.reserve(lstKeyWord->count());
    for (int i = 0; i < lstKeyWord->count(); ++i)
        keywords << lstKeyWord->item(i)->text();
    emit keywordsToRanking(keywords);
}

void AccountPanel::sendSelectedToRanking()
{
    QList<int> rows;
    for (const QListWidgetItem *item : lstKeyWord->selectedItems())
        rows << lstKeyWord->row(item);
    if (rows.isEmpty())
        return;
    // selectedItems() does not promise list order. Sorting the rows sends keywords as they stand
    // in the list: rows 5 and 2 go out as 2, 5.
    std::sort(rows.begin(), rows.end());
    QStringList keywords;
    for (int row : rows)
        keywords << lstKeyWord->item(row)->text();
    emit keywordsToRanking(keywords);
}

void AccountPanel::deleteSelected()
{
    if (lstKeyWord->selectedItems().isEmpty() || !listFree())
        return;
    QPointer<AccountPanel> self(this);
    const auto answer = Dialogs::message(m_host.mainWindow(), QStringLiteral("删除选中?"), QMessageBox::NoIcon,
                                         QMessageBox::Yes | QMessageBox::No);
    // The question runs an event loop, in which the panel may be destroyed or a load may take the
    // list. self is tested first because listFree() uses members.
    if (!self || answer != QMessageBox::Yes || !listFree())
        return;
    // Goes from the bottom up so that a removal does not shift rows still to be visited: with rows
    // 1 and 3 selected, taking 3 leaves 1 in place. takeItem() gives up ownership, hence the
    // delete.
    for (int row = lstKeyWord->count() - 1; row >= 0; --row) {
        if (lstKeyWord->item(row)->isSelected())
            delete lstKeyWord->takeItem(row);
    }
}

void AccountPanel::editCurrent()
{
    const QList<QListWidgetItem *> selected = lstKeyWord->selectedItems();
    // A single selected entry wins over the current one, which can be a different row. With none
    // or several selected, the current entry is edited.
    QListWidgetItem *entry = selected.size() == 1 ? selected.first() : lstKeyWord->currentItem();
    if (!entry || !listFree())
        return;
    QPointer<AccountPanel> self(this);
    // Row and text are remembered instead of the item, which may be deleted while the input dialog
    // is open.
    const int row = lstKeyWord->row(entry);
    const QString before = entry->text();
    const std::optional<QString> answer = Dialogs::inputText(
        m_host.mainWindow(), QStringLiteral("修改完后，点击确定按钮！"), QStringLiteral("修改关键词"), before);
    if (!self || !answer || !listFree())
        return;
    const QString edited = TrimSpaces(*answer);
    // The entry is where it was unless the list changed meanwhile.
    QListWidgetItem *now = lstKeyWord->item(row);
    // An empty answer changes nothing. Neither does an answer for a row that is gone or holds
    // other text: if "shoes" was in row 4 and a removal above moved it to row 3, the edit is
    // dropped rather than put on its neighbour.
    if (!edited.isEmpty() && now && now->text() == before)
        now->setText(edited);
}

void AccountPanel::showAddDialog()
{
    if (!listFree())
        return;
    // Each opening starts empty: a dialog that was closed is on its way out.
    if (m_addKey && !m_addKey->isVisible())
        m_addKey = nullptr;
    if (!m_addKey) {
        m_addKey = new frmAddKey1(m_host.mainWindow());
        // The dialog is not modal, so the list may become held while it is open; addKeywordLines
        // therefore checks again when the text comes in.
        m_addKey->setAcceptor([this](const QString &text, bool clearFirst) { return addKeywordLines(text, clearFirst); });
    }
    m_addKey->show();
    m_addKey->raise();
    m_addKey->activateWindow();
}

bool AccountPanel::addKeywordLines(const QString &text, bool clearFirst)
{
    // Blank text counts as done and returns true before the clearing step, so it cannot empty the
    // list even with clearFirst set. False is returned just for a held list.
    if (TrimSpaces(text).isEmpty())
        return true;
    if (!listFree())
        return false;
    // The box gives LF line ends, pasted text may bring CR LF.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    // Blank lines are left out and duplicates are kept: "a", an empty line, "b" and "a" add the
    // three entries a, b, a.
    QStringList keywords;
    for (const QString &line : text.split(lineEnd)) {
        const QString keyword = TrimSpaces(line);
        if (!keyword.isEmpty())
            keywords << keyword;
    }
    if (clearFirst)
        lstKeyWord->clear();
    lstKeyWord->addItems(keywords);
    return true;
}

frmAddKey1 *AccountPanel::addKeyWindow() const
{
    return m_addKey;
}

void AccountPanel::clearList()
{
    if (!listFree())
        return;
    QPointer<AccountPanel> self(this);
    const auto answer = Dialogs::message(m_host.mainWindow(), QStringLiteral("您确定要清空列表中的信息？"),
                                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                         QStringLiteral("清空列表"));
    // As in deleteSelected, the panel and the hold are checked again after the question.
    if (self && answer == QMessageBox::Yes && listFree())
        lstKeyWord->clear();
}

void AccountPanel::showCount()
{
    Dialogs::message(m_host.mainWindow(),
                     QStringLiteral("关键词数量：") + QString::number(lstKeyWord->count()) + QStringLiteral("个"));
}

// Resets all commands and then narrows them by list size, selection and hold. An empty list leaves
// just MenuAdd, and the selection rules after it can merely hide more.
void AccountPanel::prepareKeywordMenu()
{
    const QList<QAction *> actions = MenuLoadKeyWordList->actions();
    for (QAction *a : actions) {
        a->setVisible(true);
        a->setEnabled(true);
    }
    if (lstKeyWord->count() == 0) {
        for (QAction *a : actions)
            a->setVisible(a == MenuAdd);
    }
    const qsizetype selected = lstKeyWord->selectedItems().size();
    if (selected == 0) {
        MenuSelToPai->setVisible(false);
        MenuDelSel->setVisible(false);
        MenuXiuGai->setVisible(false);
    }
    // Editing works on one entry, so it is not offered for several.
    if (selected > 1)
        MenuXiuGai->setVisible(false);
    // Must come last: the loop at the top enables all commands, which would undo the hold's
    // greying.
    onKeywordListHeld(m_listHold->isHeld());
}

void AccountPanel::onKeywordMenuRequested(const QPoint &pos)
{
    prepareKeywordMenu();
    MenuLoadKeyWordList->popup(lstKeyWord->viewport()->mapToGlobal(pos));
}
