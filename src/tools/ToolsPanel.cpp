/*
 * Builds the tool page with its three lists and command buttons, and keeps the lists in step while
 * the commands, the visitor capture and the address look-up work on them. Row i of List13, List14
 * and List15 belongs together: the short entry, the full line it came from and the answer. Text
 * enters through appendEntries or takeVisitorLines, and answers come back by index through
 * setAnswer. Two holds guard this, one for changes that can move rows and one for appending, and
 * commands that open a dialog check their hold again afterwards. A double click skips the look-up
 * and sends the entry straight to the form in another pane.
 */
#include "ToolsPanel.h"

#include "IpLookup.h"
#include "ToolRules.h"
#include "VisitorCapture.h"
#include "common/browser/BrowserPane.h"
#include "common/Lease.h"
#include "shell/Dialogs.h"
#include "shell/ImportLines.h"
#include "shell/ListCopy.h"
#include "shell/MainHost.h"
#include "shell/MainLayout.h"
#include "widgets/DesignedFrame.h"
#include "widgets/FitText.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextDocument>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twipsRect(left, top, width, 300));
    return b;
}


QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    // Never lower than its box and caption: the designed 195 twips cut the box.
    const QRect designed = twipsRect(left, top, 1035, 195);
    // Only the bottom edge moves, and only by what is lacking: a hint of 17 pixels against a
    // designed 13 adds 4, while a smaller hint adds nothing.
    c->setGeometry(designed.adjusted(0, 0, 0, qMax(0, c->sizeHint().height() - designed.height())));
    return c;
}

QListWidget *list(QWidget *page, const char *name, int left, int top, int width, int height)
{
    auto *l = new QListWidget(page);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(twipsRect(left, top, width, height));
    // Tells Qt that all rows have the same size, which spares it measuring each one in a long
    // list.
    l->setUniformItemSizes(true);
    return l;
}

// Whether nothing holds `hold`; tells the user who does when something does.
bool freeOrSay(Holdable *hold, QWidget *parent)
{
    if (!hold->isHeld())
        return true;
    Dialogs::message(parent, QStringLiteral("“") + hold->holder() + QStringLiteral("”正在使用列表,请稍后再修改"));
    return false;
}

} // namespace

ToolsPanel::ToolsPanel(QWidget *page, MainHost &host)
    : QObject(page)
    , m_page(page)
    , m_host(host)
    , m_listsHold(new Holdable(this))
    , m_appendsHold(new Holdable(this))
{
    setObjectName(QStringLiteral("ToolsPanel"));
    List13 = list(page, "List13", 30, 390, 3345, 5100);
    // List14 shares List13's place and width, so only one of the two is seen at a time; Check3
    // decides which.
    List14 = list(page, "List14", 30, 390, 3345, 5310);
    List14->hide();
    List15 = list(page, "List15", 3390, 390, 2145, 5100);

    Frame3 = DesignedFrame(page, "Frame3", QStringLiteral("公共选项"), 30, 6000, 5535, 1005);
    Command5 = button(Frame3, "Command5", QStringLiteral("导入(*.txt)"), 90, 240, 1215);
    Command16 = button(Frame3, "Command16", QStringLiteral("添加"), 1470, 240, 615);
    Command17 = button(Frame3, "Command17", QStringLiteral("清空"), 2250, 240, 615);
    Command18 = button(Frame3, "Command18", QStringLiteral("复制左列表"), 90, 600, 1215);
    Command19 = button(Frame3, "Command19", QStringLiteral("复制右列表"), 1470, 600, 1215);
    Command20 = button(Frame3, "Command20", QStringLiteral("复制左+右列表"), 2850, 600, 1500);

    Frame1 = DesignedFrame(page, "Frame1", QStringLiteral("53KF+CNZZ"), 30, 7080, 2505, 915);
    Check3 = check(Frame1, "Check3", QStringLiteral("显示地址"), 90, 240);
    Check6 = check(Frame1, "Check6", QStringLiteral("多页信息"), 1290, 240);
    Command21 = button(Frame1, "Command21", QStringLiteral("获 取"), 660, 510, 885);

    Frame2 = DesignedFrame(page, "Frame2", QStringLiteral("IP地址查询"), 3210, 7080, 2355, 885);
    Command22 = button(Frame2, "Command22", QStringLiteral("查 询"), 720, 360, 885);

    // Captions that need more room than designed widen their controls.
    for (const QList<QWidget *> &row : QList<QList<QWidget *>>{{Command5, Command16, Command17},
                                                               {Command18, Command19, Command20},
                                                               {Check3, Check6},
                                                               {Command21},
                                                               {Command22}})
        FitText::fitRow(row);

    // Both helpers are handed this panel and work on its lists through its methods, so the lists
    // and check boxes are built before them.
    m_capture = new VisitorCapture(host, this, this);
    m_lookup = new IpLookup(host, this, this);

    connect(Command5, &QPushButton::clicked, this, &ToolsPanel::onImport);
    connect(Command16, &QPushButton::clicked, this, &ToolsPanel::onAdd);
    connect(Command17, &QPushButton::clicked, this, &ToolsPanel::onClear);
    connect(Command18, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Left); });
    connect(Command19, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Right); });
    connect(Command20, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Both); });
    connect(Command21, &QPushButton::clicked, m_capture, &VisitorCapture::CaptureVisitors);
    connect(Command22, &QPushButton::clicked, m_lookup, &IpLookup::Start);
    // List13 is not hidden, only covered, so its current row keeps working while the full lines
    // are shown.
    connect(Check3, &QCheckBox::toggled, this, [this](bool checked) {
        List14->setVisible(checked);
        if (checked)
            List14->raise();
    });
    // The two lists report to each other, so a row chosen in either one is chosen in both.
    connect(List13, &QListWidget::currentRowChanged, this, [this] { onListRowChanged(List13, List14); });
    connect(List14, &QListWidget::currentRowChanged, this, [this] { onListRowChanged(List14, List13); });
    connect(List13, &QListWidget::itemDoubleClicked, this, &ToolsPanel::QuickIpQuery);
    connect(List14, &QListWidget::itemDoubleClicked, this, &ToolsPanel::QuickIpQuery);
    connect(m_listsHold, &Holdable::heldChanged, this, &ToolsPanel::updateCommands);
    connect(m_appendsHold, &Holdable::heldChanged, this, &ToolsPanel::updateCommands);
    // The signals report only later changes, so the buttons get their first state here.
    updateCommands();
}

void ToolsPanel::fitTabWidth(int tabWidthTwips)
{
    // A left tab set made wider than designed: the right-hand list and the
    // frames at the right edge take the extra width.
    const int extra = tabWidthTwips - MainLayout().SSTab1.width;
    // The extra is added to the present widths, not the designed ones, so a second call with the
    // same width would widen the controls again. A tab set at or below the designed width changes
    // nothing.
    if (extra <= 0)
        return;
    for (QWidget *w : {static_cast<QWidget *>(List15), static_cast<QWidget *>(Frame3),
                       static_cast<QWidget *>(Frame2)})
        w->resize(w->width() + twipsToPixels(extra), w->height());
}

QWidget *ToolsPanel::dialogParent() const
{
    return m_host.mainWindow() ? m_host.mainWindow() : m_page->window();
}

// --- Lists ---------------------------------------------------------------------

int ToolsPanel::entryCount() const
{
    return List13->count();
}

QString ToolsPanel::entry(int i) const
{
    const QListWidgetItem *item = List13->item(i);
    // An index outside the list gives an empty string, which a caller cannot tell from an empty
    // entry.
    return item ? item->text() : QString();
}

QStringList ToolsPanel::entries() const
{
    return ListTexts(List13);
}

QStringList ToolsPanel::visitorLines() const
{
    return ListTexts(List14);
}

QStringList ToolsPanel::answers() const
{
    return ListTexts(List15);
}

void ToolsPanel::appendEntry(const QString &text)
{
    appendEntries({text});
}

void ToolsPanel::appendEntries(const QStringList &texts)
{
    // The same texts go into both lists, so their row numbers stay equal. Adding to only one would
    // pair entries with the wrong full lines.
    List13->addItems(texts);
    appendLines(texts);
}

void ToolsPanel::appendLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        // Giving the list as parent already appends the item, so no addItem call follows.
        auto *item = new QListWidgetItem(line, List14);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // A visitor line is longer than the list is wide. It is the visitor's
        // own text: as a tooltip Qt would draw one that looks like HTML as
        // HTML (and load what an <img> names), so it goes in as rich text
        // that shows it exactly, blanks included.
        item->setToolTip(Qt::convertFromPlainText(line, Qt::WhiteSpacePre));
    }
}

void ToolsPanel::clearLists()
{
    List13->clear();
    List14->clear();
    List15->clear();
}

void ToolsPanel::rebuildEntries()
{
    // List14 is the source and List13 is derived from it, one entry per line, even when an entry
    // comes out empty; skipping one would shift the rows after it. Hand-added lines pass through
    // the same rule, so one without the marker is still cut after its first "(".
    QStringList rebuilt;
    rebuilt.reserve(List14->count());
    for (int i = 0; i < List14->count(); ++i)
        rebuilt << EntryOfVisitorLine(List14->item(i)->text());
    List13->clear();
    List13->addItems(rebuilt);
}

void ToolsPanel::takeVisitorLines(const QStringList &lines)
{
    // With Check6 off, the new lines replace the old; with it on, they are added below them, so
    // several pages can be gathered. The entries are rebuilt from the whole of List14 in both
    // cases.
    if (!Check6->isChecked())
        List14->clear();
    appendLines(lines);
    rebuildEntries();
}

void ToolsPanel::clearAnswers()
{
    List15->clear();
}

void ToolsPanel::setAnswer(int i, const QString &answer)
{
    if (i < 0)
        return;
    // Blank rows fill any gap so that row i exists: answer 2 for an empty list makes rows 0 and 1
    // blank and puts the text in row 2.
    while (List15->count() <= i)
        List15->addItem(QString());
    List15->item(i)->setText(answer);
    // Moving the current row along keeps the newest answer in view during a long look-up.
    List15->setCurrentRow(i);
}

void ToolsPanel::selectEntry(int i)
{
    // Setting the row here also moves List14's, through onListRowChanged.
    if (i >= 0 && i < List13->count())
        List13->setCurrentRow(i);
}

void ToolsPanel::onListRowChanged(QListWidget *from, QListWidget *to)
{
    // setCurrentRow below makes the other list report its own change, which would call back here
    // with the roles swapped; the flag ends that round trip.
    if (m_coupling)
        return;
    const int row = from->currentRow();
    // Clearing a list reports row -1, and while lists are being filled one may be shorter than the
    // other; neither case may move the other selection.
    if (row < 0 || row >= to->count() || to->currentRow() == row)
        return;
    m_coupling = true;
    to->setCurrentRow(row);
    m_coupling = false;
}

// --- Commands --------------------------------------------------------------------

void ToolsPanel::updateCommands()
{
    // These four commands replace or clear rows or start work that needs the lists, so they all
    // wait for the same hold.
    const bool free = !m_listsHold->isHeld();
    for (QPushButton *b : {Command5, Command17, Command21, Command22})
        b->setEnabled(free);
    // Adding has a hold of its own, so it can stay available while the other commands are
    // disabled.
    Command16->setEnabled(!m_appendsHold->isHeld());
}

bool ToolsPanel::listsFree()
{
    return freeOrSay(m_listsHold, dialogParent());
}

bool ToolsPanel::appendsFree()
{
    return freeOrSay(m_appendsHold, dialogParent());
}

void ToolsPanel::onImport()
{
    if (!listsFree())
        return;
    // The check is handed on so that the import can ask again whether the lists are free. Without
    // a result the lists keep their content.
    const std::optional<QStringList> entries = ImportLines(dialogParent(), [this] { return listsFree(); });
    if (!entries)
        return;
    // Clearing also drops the answers in List15, which would otherwise stand beside entries they
    // do not belong to.
    clearLists();
    appendEntries(*entries);
}

void ToolsPanel::onAdd()
{
    if (!appendsFree())
        return;
    // The panel may be destroyed while the input box is open; the pointer is tested before any
    // member is used again.
    QPointer<ToolsPanel> self(this);
    const std::optional<QString> text =
        Dialogs::inputText(dialogParent(), QStringLiteral("请输入关键词！"), QStringLiteral("添加关键词"));
    if (!self || !text)
        return;
    // Appending moves no index a running look-up works by; a capture that
    // began meanwhile would drop the entry when it rebuilds the lists.
    const QString entry = text->trimmed();
    // Input of blanks alone adds nothing.
    if (!entry.isEmpty() && appendsFree())
        appendEntry(entry);
}

void ToolsPanel::onClear()
{
    if (!listsFree())
        return;
    QPointer<ToolsPanel> self(this);
    const auto answer = Dialogs::message(dialogParent(), QStringLiteral("您确定要清空列表中的信息？"),
                                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                         QStringLiteral("清空列表"));
    // The lists are checked a second time because work that holds them may have begun while the
    // question was open.
    if (!self || answer != QMessageBox::Yes || !listsFree())
        return;
    clearLists();
}

void ToolsPanel::copyLists(CopyKind kind)
{
    switch (kind) {
    case CopyKind::Left:
    case CopyKind::Right: {
        const QListWidget *source = kind == CopyKind::Left ? List13 : List15;
        // With nothing to copy the clipboard keeps its content, and no success message appears.
        if (source->count() == 0)
            return;
        PutOnClipboard(CrLfLines(ListTexts(source)));
        Dialogs::message(dialogParent(), QStringLiteral("恭喜，复制成功。"), QMessageBox::Information,
                         QMessageBox::Ok, QStringLiteral("复制成功"));
        return;
    }
    case CopyKind::Both: {
        if (List13->count() == 0 || List14->count() == 0)
            return;
        // One line per answer: its entry, a TAB and the answer.
        PutOnClipboard(CrLfPairs(ListTexts(List13), ListTexts(List15)));
        Dialogs::message(dialogParent(), QStringLiteral("复制成功"));
        return;
    }
    }
}

void ToolsPanel::QuickIpQuery()
{
    // One at a time: a second double click while the form is filled in waits for nothing.
    if (m_quickQuerying)
        return;
    // The row is taken from List13 even when List14 was double-clicked: the coupled selection has
    // put both on the same row, and the short entry is what the form needs.
    const int row = List13->currentRow();
    if (row < 0 || row >= List13->count())
        return;
    const QString text = List13->item(row)->text();
    BrowserPane *pane = m_host.pane(QStringLiteral("WebBrowser1"));
    if (!pane)
        return;
    // Holding the pane keeps other tools that ask for it from using the page while the form is
    // filled in; if one already has it, the user is told which.
    Lease lease = Lease::take({pane->holdable()}, QStringLiteral("IP快速查询"));
    if (!lease.isValid()) {
        Dialogs::message(dialogParent(), QStringLiteral("“") + Lease::heldBy({pane->holdable()})
                                             + QStringLiteral("”正在使用浏览窗口,请稍后再查询"));
        return;
    }
    m_quickQuerying = true;
    QPointer<ToolsPanel> self(this);
    // Resets the flag on every way out, early returns included, since a flag left set would block
    // all later double clicks. If the panel is gone there is no member left to write.
    const auto done = qScopeGuard([&] {
        if (self)
            m_quickQuerying = false;
    });
    QPointer<BrowserPane> target(pane);
    const BrowserElement input = pane->element(QStringLiteral("input"), QuickQueryInputName());
    ElementQuery submits;
    submits.tag = QStringLiteral("INPUT");
    submits.inputType = QStringLiteral("submit");
    submits.value = QuickQueryButtonText();
    // The pane may have gone during the search for the input, so it is tested before this second
    // call, and again with the panel below.
    const QList<BrowserElement> buttons = target ? target->findElements(submits) : QList<BrowserElement>();
    if (!self || !target)
        return;
    if (input.isNull() || buttons.isEmpty()) {
        // The pane is given back before the message opens, so it is not held while the user reads.
        lease.release();
        Dialogs::message(dialogParent(), QStringLiteral("中间窗口显示的不是IP查询工具页面,无法快速查询。"));
        return;
    }
    // The page shows the answer itself, in the middle pane of "调价操作".
    m_host.showRightTab(MainHost::RightTab::Adjust);
    target->setValue(input, text);
    // Each matching button is clicked in turn, and the pane is tested before each one, because a
    // click may lead to its removal.
    for (const BrowserElement &b : buttons) {
        if (!target)
            break;
        target->click(b);
    }
}
