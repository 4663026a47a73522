/*
 * Builds the ranking page's controls and keeps its two visible lists in step with the keywords and
 * results held in RunResults. In the full view a row number is also the index into those masters;
 * a category view shows a selection of them under other numbers. Edits change the visible lists
 * and the masters together, while a run's results are written to the masters and come back to the
 * page by signal. The view number and the hold on the lists decide which commands may change
 * keywords. Dialogs and copying let events run, so handlers look at the state again afterwards.
 */
#include "RankingPanel.h"

#include "frmAddKey.h"
#include "frmResult.h"
#include "ResultCategories.h"
#include "RunResults.h"
#include "common/Lease.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "shell/ImportLines.h"
#include "shell/ListCopy.h"
#include "shell/MainHost.h"
#include "shell/MainLayout.h"
#include "widgets/FitText.h"
#include "widgets/Twips.h"

#include <QButtonGroup>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Makes a control as a child of the page, which then owns it. Positions and sizes are in twips; a
// width of 0 means the control keeps its own size and is only moved.
template <typename W>
W *place(QWidget *page, const char *name, int left, int top, int width, int height)
{
    auto *w = new W(page);
    w->setObjectName(QLatin1String(name));
    if (width > 0)
        w->setGeometry(twipsRect(left, top, width, height));
    else
        w->move(twipsToPixels(left), twipsToPixels(top));
    return w;
}

QPushButton *button(QWidget *page, const char *name, const QString &caption, int left, int top,
                    int width, int height = 300)
{
    auto *b = place<QPushButton>(page, name, left, top, width, height);
    b->setText(caption);
    return b;
}

// Passes width 0 to place(), so the label is only moved there and then takes its size from the
// caption.
QLabel *label(QWidget *page, const char *name, const QString &caption, int left, int top)
{
    auto *l = place<QLabel>(page, name, left, top, 0, 0);
    l->setText(caption);
    l->adjustSize();
    return l;
}

QCheckBox *check(QWidget *page, const char *name, const QString &caption, int left, int top,
                 int width, const QString &tip = QString())
{
    auto *c = place<QCheckBox>(page, name, left, top, width, 225);
    c->setText(caption);
    c->setToolTip(tip);
    return c;
}

// "↑" selects the entry above, "↓" the one below; nothing wraps around.
void step(QComboBox *box, int delta)
{
    // With no entry chosen the index is -1: "↓" then gives 0, the first entry, while "↑" gives -2
    // and does nothing.
    const int target = box->currentIndex() + delta;
    if (box->count() > 0 && target >= 0 && target < box->count())
        box->setCurrentIndex(target);
}

// The lowest byte is red, the third is blue, and the top byte is ignored. 0x00C00000 therefore
// becomes red 0, green 0, blue 192.
QColor bgr(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The designer's numbers of the hidden lists: the keyword and result list of
// each view, the full view first.
struct ViewLists {
    int keywords;
    int results;
};
// The position in this table is the view number that list() turns into a ResultView, so the pairs
// must stay in the order of the views.
constexpr ViewLists kViewLists[7] = {{3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {16, 17}, {18, 19}};

// Goes by the selection, not by the current row, because a list can have a current row that is not
// selected. -1 means nothing is selected.
int selectedRow(const QListWidget *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Clears the current row as well as the selection, so neither a highlighted row nor a remembered
// position is left over from the rows shown before.
void unselect(QListWidget *list)
{
    list->setCurrentRow(-1);
    list->clearSelection();
}

} // namespace

// Builds the page from top to bottom and gives the controls their first texts and states. The rows
// are measured when all of them exist, and the list, filter and command buttons are connected
// last, so that filling the page does not run their handlers.
RankingPanel::RankingPanel(QWidget *page, MainHost &host)
    : QObject(page)
    , m_page(page)
    , m_host(host)
    , m_listsHold(new Holdable(this))
    , m_results(new RunResults(this))
{
    setObjectName(QStringLiteral("RankingPanel"));
    // RunResults is the source and List2 only its display: a result written anywhere reaches the
    // page through this signal with its index.
    connect(m_results, &RunResults::resultWritten, this, &RankingPanel::showResult);
    connect(m_results, &RunResults::resultsCleared, this, [this] { List2->clear(); });
    // Taking or giving back the hold switches the list commands at once, so the buttons need no
    // separate call when a run takes the lists.
    connect(m_listsHold, &Holdable::heldChanged, this, &RankingPanel::updateListCommands);
    const QString regionTip = QStringLiteral("根据此地域查询排名");
    const char *optionNames[2] = {"Option3(0)", "Option3(1)"};
    const char *comboNames[2] = {"Combo1(0)", "Combo1(1)"};
    for (int i = 0; i < 2; ++i) {
        const int top = i == 0 ? 480 : 840;
        Option3[i] = place<QRadioButton>(page, optionNames[i], 30, top + 30, 855, 225);
        Option3[i]->setText(QStringLiteral("地域："));
        Option3[i]->setToolTip(regionTip);
        Combo1[i] = place<QComboBox>(page, comboNames[i], 840, top, 885, 300);
        Combo1[i]->addItems(RegionNames());
        Combo1[i]->setMaxVisibleItems(20);
    }
    // The region options and the filter options are two separate choices on one page.
    auto *regionGroup = new QButtonGroup(this);
    // Qt makes all radio buttons of one parent exclude each other unless they belong to a group;
    // without the groups, choosing a filter would take away the region choice.
    regionGroup->addButton(Option3[0]);
    regionGroup->addButton(Option3[1]);
    Option3[0]->setChecked(true);

    Command1 = button(page, "Command1", QStringLiteral("↑"), 1740, 480, 225, 285);
    Command7 = button(page, "Command7", QStringLiteral("↓"), 2010, 480, 225, 285);
    Command23 = button(page, "Command23", QStringLiteral("↑"), 1740, 840, 225, 285);
    Command24 = button(page, "Command24", QStringLiteral("↓"), 2010, 840, 225, 285);
    connect(Command1, &QPushButton::clicked, this, [this] { step(Combo1[0], -1); });
    connect(Command7, &QPushButton::clicked, this, [this] { step(Combo1[0], +1); });
    connect(Command23, &QPushButton::clicked, this, [this] { step(Combo1[1], -1); });
    connect(Command24, &QPushButton::clicked, this, [this] { step(Combo1[1], +1); });

    // The hidden row templates carry the region names the run reads: from the
    // start the name the box shows, not only after the first change.
    Label14_0 = label(page, "Label14(0)", Combo1[0]->currentText(), 1890, 540);
    Label2_0 = label(page, "Label2(0)", Combo1[1]->currentText(), 1890, 900);
    for (QLabel *templ : {Label14_0, Label2_0}) {
        templ->hide();
        templ->setToolTip(QStringLiteral("右击设置常用地域及网址"));
    }
    // The template follows the box before anyone else hears of the change:
    // these connections are the boxes' first. A handler of the change may let
    // events run (the look-up waits for its pages), and Qt sends the text
    // change only after it returns, with the text of its own moment even when
    // the box has moved on meanwhile. So the caption is taken from the box
    // itself, at the index change and again at the text change.
    for (int i = 0; i < 2; ++i) {
        QLabel *templ = i == 0 ? Label14_0 : Label2_0;
        QComboBox *box = Combo1[i];
        const auto follow = [templ, box] {
            templ->setText(box->currentText());
            templ->adjustSize();
        };
        connect(box, &QComboBox::currentIndexChanged, templ, follow);
        connect(box, &QComboBox::currentTextChanged, templ, follow);
        connect(box, &QComboBox::currentIndexChanged, this, &RankingPanel::regionChanged);
    }

    Label1 = label(page, "Label1", QStringLiteral("网址："), 60, 1260);
    Combo2 = place<QComboBox>(page, "Combo2", 600, 1200, 1785, 300);
    Command8 = button(page, "Command8", QStringLiteral("↑"), 2400, 1200, 225, 285);
    Command9 = button(page, "Command9", QStringLiteral("↓"), 2670, 1200, 225, 285);
    connect(Command8, &QPushButton::clicked, this, [this] { step(Combo2, -1); });
    connect(Command9, &QPushButton::clicked, this, [this] { step(Combo2, +1); });
    Check5 = check(page, "Check5", QStringLiteral("自定义"), 2940, 1230, 855);
    Text2 = place<QLineEdit>(page, "Text2", 3810, 1200, 1725, 270);
    Text2->setText(QStringLiteral("www."));
    Text2->setToolTip(QStringLiteral("填写显示网址的公共部分(不区分字母大小写)"));
    connect(Check5, &QCheckBox::toggled, this, &RankingPanel::onDisplayAddressSwitch);
    // The handler is connected already, so this change also runs it and opens the text box for
    // typing.
    Check5->setChecked(true);
    onDisplayAddressSwitch();

    Label6 = label(page, "Label6", QStringLiteral("双击关键词："), 60, 1560);
    const QString lookupTip = QStringLiteral("双击关键词查看");
    Check1 = check(page, "Check1", QStringLiteral("价格"), 1140, 1530, 675, lookupTip);
    Check2 = check(page, "Check2", QStringLiteral("实况1"), 1815, 1530, 765, lookupTip);
    Check4 = check(page, "Check4", QStringLiteral("刷新1"), 2580, 1530, 765, QStringLiteral("实况窗口(上)自动刷新"));
    Check7 = check(page, "Check7", QStringLiteral("实况2"), 3345, 1530, 765, lookupTip);
    Check8 = check(page, "Check8", QStringLiteral("刷新2"), 4110, 1530, 765, QStringLiteral("实况窗口(下)自动刷新"));
    Check9 = check(page, "Check9", QStringLiteral("复制"), 4875, 1530, 675);

    Label3 = label(page, "Label3", QStringLiteral("共有关键词"), 60, 1830);
    Label12 = label(page, "Label12", QString(), 1020, 1830);
    Label13 = label(page, "Label13", QString(), 1740, 1830);
    Label12->setStyleSheet(QStringLiteral("color: %1").arg(bgr(0x000000C0).name()));
    Label13->setStyleSheet(QStringLiteral("color: %1").arg(bgr(0x00C00000).name()));

    const QString listTip = QStringLiteral("双击查看价格或实况");
    List1 = place<QListWidget>(page, "List1", 60, 2040, 2145, 4740);
    List2 = place<QListWidget>(page, "List2", 2220, 2040, 3315, 4740);
    // These two captions are rows of the widgets only and have no entry in RunResults.
    // ShowMasterLists() and ClearRankingLists() take them away.
    List1->addItem(QStringLiteral("待查询的关键词"));
    List2->addItem(QStringLiteral("排名结果显示"));
    for (QListWidget *list : {List1, List2}) {
        list->setToolTip(listTip);
        // Tells the view that all rows are equally high, so it need not measure each one of a long
        // list.
        list->setUniformItemSizes(true);
    }

    // The index is the view number ShowFilter() gets and the number in the object name. The order
    // of the entries is the order on the page, which is why 5 and 6 stand before 3 and 4.
    const struct {
        int index;
        const char *caption;
        int width;
    } filters[] = {{0, "全部", 675},       {1, "推广", 675},       {2, "链接", 675}, {5, "右(有推广)", 1230},
                   {6, "右(有链接)", 1215}, {3, "右侧", 675}, {4, "无", 435}};
    // The row starts at the lists' left edge (at the page's edge the tab's
    // frame covers the first button), the options side by side.
    int left = 60;
    for (const auto &f : filters) {
        const QByteArray name = "Option1(" + QByteArray::number(f.index) + ")";
        Option1[f.index] = place<QRadioButton>(page, name.constData(), left, 7200, f.width, 225);
        Option1[f.index]->setText(QString::fromUtf8(f.caption));
        // Stays off until setFiltersEnabled() allows it.
        Option1[f.index]->setEnabled(false);
        // Each option starts where the one before it ends: 60, 735, 1410, 2085, 3315, 4530 and
        // 5205 twips.
        left += f.width;
    }
    auto *filterGroup = new QButtonGroup(this);
    for (QRadioButton *option : Option1)
        filterGroup->addButton(option);
    Option1[0]->setChecked(true);

    Command3 = button(page, "Command3", QStringLiteral("导入(*.txt)"), 120, 7530, 1215);
    Command4 = button(page, "Command4", QStringLiteral("添加"), 1755, 7530, 615);
    Command6 = button(page, "Command6", QStringLiteral("删除"), 2790, 7530, 615);
    Command2 = button(page, "Command2", QStringLiteral("清空"), 3825, 7530, 615);
    Command15 = button(page, "Command15", QStringLiteral("统计"), 4860, 7530, 615);
    Command15->setEnabled(false);
    Command10 = button(page, "Command10", QStringLiteral("查询排名"), 120, 7890, 885);
    Command11 = button(page, "Command11", QStringLiteral("暂停"), 1080, 7890, 615);
    Command11->setEnabled(false);
    Command12 = button(page, "Command12", QStringLiteral("复制关键词"), 1785, 7890, 1065);
    Command13 = button(page, "Command13", QStringLiteral("复制排名"), 2925, 7890, 885);
    Command14 = button(page, "Command14", QStringLiteral("复制关键词+排名"), 3900, 7890, 1575);
    for (QPushButton *copy : {Command12, Command13, Command14})
        copy->setEnabled(false);

    // Must come after all the controls have their captions, since the rows are fitted to them.
    fitRows();

    connect(List1, &QListWidget::itemSelectionChanged, this, &RankingPanel::onList1Selection);
    connect(List2, &QListWidget::itemSelectionChanged, this, &RankingPanel::onList2Selection);
    // Uses clicked, which setChecked() does not send, so a filter option set by code does not
    // change the view. The number is captured by value because the loop goes on.
    for (int k = 0; k < 7; ++k)
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { ShowFilter(k); });
    connect(Command3, &QPushButton::clicked, this, &RankingPanel::onImport);
    connect(Command4, &QPushButton::clicked, this, &RankingPanel::onAdd);
    connect(Command6, &QPushButton::clicked, this, &RankingPanel::onDelete);
    connect(Command2, &QPushButton::clicked, this, &RankingPanel::onClear);
    connect(Command15, &QPushButton::clicked, this, &RankingPanel::onStatistics);
    connect(Command12, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Keywords); });
    connect(Command13, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Results); });
    connect(Command14, &QPushButton::clicked, this, [this] { copyLists(CopyKind::Both); });
    // Running and pausing are only passed on as signals; the panel itself does not work through
    // the keywords.
    connect(Command10, &QPushButton::clicked, this, &RankingPanel::runRequested);
    connect(Command11, &QPushButton::clicked, this, &RankingPanel::pauseRequested);
    connect(Check4, &QCheckBox::toggled, this, &RankingPanel::refresh1Toggled);
    connect(Check8, &QCheckBox::toggled, this, &RankingPanel::refresh2Toggled);
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { emit keywordDoubleClicked(item->text()); });
    // The click before the double click has selected the same row of List1.
    connect(List2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // item() gives null for a row that List1 does not have, and the double click is then
        // ignored.
        if (const QListWidgetItem *keyword = List1->item(List2->row(item)))
            emit keywordDoubleClicked(keyword->text());
    });
}

// Fits the controls of each row to their texts and keeps the width of the widest row, which
// neededWidthTwips() reports. A row is listed from left to right as it stands on the page, so the
// filter options come in the order 0, 1, 2, 5, 6, 3, 4 and not by index. A control added to a row
// belongs in this table too.
void RankingPanel::fitRows()
{
    // An address such as the demo's, with a path: "/sh" and "/gd" must not look the same.
    const QString address = QStringLiteral("www.example-site.com/ab");
    Combo2->setProperty(FitText::kSampleProperty, address);
    Text2->setProperty(FitText::kSampleProperty, address);
    const QList<QList<QWidget *>> rows{
        {Option3[0], Combo1[0], Command1, Command7, Label14_0},
        {Option3[1], Combo1[1], Command23, Command24, Label2_0},
        {Label1, Combo2, Command8, Command9, Check5, Text2},
        {Label6, Check1, Check2, Check4, Check7, Check8, Check9},
        {Label3, Label12, Label13},
        {Option1[0], Option1[1], Option1[2], Option1[5], Option1[6], Option1[3], Option1[4]},
        {Command3, Command4, Command6, Command2, Command15},
        {Command10, Command11, Command12, Command13, Command14},
    };
    m_neededWidth = 0;
    for (const QList<QWidget *> &row : rows)
        m_neededWidth = qMax(m_neededWidth, FitText::fitRow(row));
}

int RankingPanel::neededWidthTwips() const
{
    // The rows' right edge and the designer's margin to the tab's edge.
    return pixelsToTwips(m_neededWidth) + 90;
}

// Places the lists, the filter row and the two button rows for a given layout. Only the vertical
// positions of the buttons and options change; their horizontal places and widths stay as
// fitRows() left them.
void RankingPanel::applyLayout(const MainLayout &layout)
{
    List1->setGeometry(twipsRect(layout.List1.left, layout.List1.top, layout.List1.width, layout.List1.height));
    List2->setGeometry(twipsRect(layout.List2.left, layout.List2.top, layout.List2.width, layout.List2.height));
    // The filter row stands between the lists and the first button row. The
    // designed gap is lower than the option buttons are at this font: the
    // lists give up what the row needs rather than the buttons cutting it.
    int rowHeight = 0;
    for (QRadioButton *option : Option1)
        rowHeight = qMax(rowHeight, option->sizeHint().height());
    const int gap = 2;
    const int buttonsTop = twipsToPixels(layout.buttonRow1Top);
    // bottom() is the last pixel row inside the list, so one more is the first free one, and the
    // gap is added to that.
    const int optionsTop = qMax(twipsToPixels(layout.optionRowTop), List1->geometry().bottom() + 1 + gap);
    // The pixels missing for the filter row. With the options at 480, a row height of 20, a gap of
    // 2 and the buttons at 490, it is 480 + 20 + 2 - 490 = 12: both lists lose 12 pixels and the
    // options move up to 490 - 2 - 20 = 468.
    const int shortBy = optionsTop + rowHeight + gap - buttonsTop;
    if (shortBy > 0) {
        // The height stops at 0, so a very low window cannot give the lists a negative one.
        for (QListWidget *list : {List1, List2})
            list->resize(list->width(), qMax(0, list->height() - shortBy));
    }
    for (QRadioButton *option : Option1)
        option->setGeometry(option->x(), qMin(optionsTop, buttonsTop - gap - rowHeight), option->width(), rowHeight);
    for (QPushButton *b : {Command3, Command4, Command6, Command2, Command15})
        b->move(b->x(), twipsToPixels(layout.buttonRow1Top));
    for (QPushButton *b : {Command10, Command11, Command12, Command13, Command14})
        b->move(b->x(), twipsToPixels(layout.buttonRow2Top));
}

void RankingPanel::clearCounters()
{
    Label12->clear();
    Label13->clear();
}

// Leaves exactly one source of the display address open, the text box or the address list with its
// arrows. displayAddress() goes by the same check box, so the open one is the one that is read.
void RankingPanel::onDisplayAddressSwitch()
{
    const bool custom = Check5->isChecked();
    Text2->setEnabled(custom);
    Combo2->setEnabled(!custom);
    Command8->setEnabled(!custom);
    Command9->setEnabled(!custom);
}

// Puts stored settings on the page. The favourite labels and the address list are built anew each
// time, so applying settings twice does not double them.
void RankingPanel::applySettings(const Settings &settings)
{
    // Remove the favourite labels of the last application; the templates stay.
    qDeleteAll(Label14);
    qDeleteAll(Label2);
    Label14.clear();
    Label2.clear();
    Combo2->clear();

    Check1->setChecked(Settings::flag(settings.Price));
    Check2->setChecked(Settings::flag(settings.Shi1));
    Check7->setChecked(Settings::flag(settings.Shi2));
    Check5->setChecked(Settings::flag(settings.chkUrl));
    Text2->setText(settings.strUrl);

    // The groups count their favourites from 1 to Num, while the list made here starts at 0.
    auto rowOf = [](const FavouriteGroup &group) {
        QStringList areas;
        for (int n = 1; n <= group.Num; ++n)
            areas << group.Area[n];
        return areas;
    };
    // Both groups share one address list, the upper addresses first. This count tells
    // onFavouriteClicked() where the lower ones begin.
    m_upperFavourites = settings.Upper.Num;
    rebuildFavouriteRow(Label14_0, Label14, rowOf(settings.Upper));
    for (int n = 1; n <= settings.Upper.Num; ++n)
        Combo2->addItem(settings.Upper.SiteWeb[n]);
    if (settings.Upper.Num > 0)
        Combo2->setCurrentIndex(0);
    rebuildFavouriteRow(Label2_0, Label2, rowOf(settings.Lower));
    for (int n = 1; n <= settings.Lower.Num; ++n)
        Combo2->addItem(settings.Lower.SiteWeb[n]);
    // Index 0 is the first address of the joint list, so when there are upper favourites this is
    // still an upper one.
    if (settings.Lower.Num > 0)
        Combo2->setCurrentIndex(0);
}

// Lays the favourites out to the right of the template, which gives position and height although
// it is hidden. `left` runs along in twips: 30 of space, then the label's width after it has grown
// to its text.
void RankingPanel::rebuildFavouriteRow(QLabel *templ, QList<QLabel *> &row, const QStringList &areas)
{
    int left = pixelsToTwips(templ->x()) + pixelsToTwips(templ->width());
    for (int i = 0; i < areas.size(); ++i) {
        auto *favourite = new QLabel(areas[i], m_page);
        // The name is the template's with a new number: "Label14(0)" is cut at the bracket, and
        // the first favourite becomes "Label14(1)".
        const QByteArray name = templ->objectName().section(QLatin1Char('('), 0, 0).toLatin1() + "("
                                + QByteArray::number(i + 1) + ")";
        favourite->setObjectName(QString::fromLatin1(name));
        left += 30;
        favourite->setGeometry(twipsToPixels(left), templ->y(), twipsToPixels(400), templ->height());
        FitText::grow(favourite);
        left += pixelsToTwips(favourite->width());
        favourite->setToolTip(templ->toolTip());
        favourite->setForegroundRole(QPalette::Highlight);
        favourite->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so its mouse events are caught in eventFilter().
        favourite->installEventFilter(this);
        // A child made after its parent is on screen stays hidden until it is shown explicitly.
        favourite->show();
        row << favourite;
    }
}

// Handles the mouse on favourite labels only: pressing the right button asks for the settings,
// releasing the left one applies the favourite. Returning true ends the event there; everything
// else goes on to the default handling.
bool RankingPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (label && (Label14.contains(label) || Label2.contains(label))) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            emit settingsRequested();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            onFavouriteClicked(label);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Applies a favourite's address and region. `i` is the label's number counted from 1. With three
// upper favourites the second lower label has i = 2, and its address is entry 3 + 2 - 1 = 4 of the
// joint list, the fifth one.
void RankingPanel::onFavouriteClicked(QLabel *label)
{
    const bool upper = Label14.contains(label);
    const int i = int(upper ? Label14.indexOf(label) : Label2.indexOf(label)) + 1;
    QComboBox *region = Combo1[upper ? 0 : 1];
    // The address first: the region change may wait for the look-up's pages,
    // and a newer click during that wait must not be undone afterwards.
    const int address = upper ? i - 1 : m_upperFavourites + i - 1;
    if (address < Combo2->count())
        Combo2->setCurrentIndex(address);
    const int match = region->findText(label->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A region name the box does not know leaves the region as it was, though the address has
    // already been set.
    if (match >= 0)
        region->setCurrentIndex(match);
}

// --- Lists -------------------------------------------------------------------

QStringList RankingPanel::list(int n) const
{
    // Looks the designer's number up among the pairs: 9 gives the keywords of view 3 and 10 its
    // results. A number found in no pair gives an empty list.
    for (int view = 0; view < 7; ++view) {
        if (kViewLists[view].keywords == n)
            return m_results->categoryKeywords(ResultView(view));
        if (kViewLists[view].results == n)
            return m_results->categoryResults(ResultView(view));
    }
    return QStringList();
}

// Empties the visible lists and the masters together, since their rows share one numbering. It
// does not ask whether the lists are free; the callers here check the hold first.
void RankingPanel::ClearRankingLists()
{
    List1->clear();
    List2->clear();
    m_results->clear();
}

// Adds the keyword to the page and to the masters at the end. List2 gets no row for it, so List2
// may be shorter than List1 and code using both must check each count.
void RankingPanel::AppendKeyword(const QString &text)
{
    List1->addItem(text);
    m_results->appendKeywords({text});
}

void RankingPanel::AppendKeywords(const QStringList &texts)
{
    // One insertion for the whole batch: item by item is slow on long lists.
    List1->addItems(texts);
    m_results->appendKeywords(texts);
}

// Counts the rows on show, so in a category view the number is that of the category. The position
// is shown from 1: row 0 is the first.
void RankingPanel::RefreshCounters()
{
    Label12->setText(QString::number(List1->count()) + QStringLiteral("个"));
    Label12->adjustSize();
    const int row = selectedRow(List1);
    Label13->setText(row >= 0 ? QStringLiteral("当前第") + QString::number(row + 1) + QStringLiteral("个") : QString());
    Label13->adjustSize();
}

void RankingPanel::RefreshCopyButtons()
{
    const bool keywords = List1->count() > 0;
    const bool results = List2->count() > 0;
    Command12->setEnabled(keywords);
    Command13->setEnabled(results);
    // Copying pairs needs rows in both lists; keywords alone are not enough.
    Command14->setEnabled(keywords && results);
}

// Fills both lists from the masters and returns to the full view, where row numbers and master
// indexes agree again.
void RankingPanel::ShowMasterLists()
{
    // Set before updateListCommands() below, which reads it to decide whether the list commands
    // may be used.
    m_view = 0;
    List1->clear();
    List2->clear();
    const QStringList &keywords = m_results->keywords();
    // Brings the results to exactly one per keyword: five keywords with three results get two
    // empty rows. Selecting a keyword then finds a partner row in List2.
    QStringList results = m_results->results().mid(0, keywords.size());
    while (results.size() < keywords.size())
        results << QString();
    List1->addItems(keywords);
    List2->addItems(results);
    updateListCommands();
    Command15->setEnabled(true);
    RefreshCopyButtons();
    unselect(List1);
    unselect(List2);
    RefreshCounters();
}

void RankingPanel::updateListCommands()
{
    // A category view shows other rows than the masters under the same
    // numbers, and a run works through the masters by index: the commands
    // that change them wait for the full view and a free list.
    const bool on = m_view == 0 && !m_listsHold->isHeld();
    for (QPushButton *b : {Command3, Command4, Command6, Command2})
        b->setEnabled(on);
    // Starting a run needs one more condition than the edits: no run may be busy.
    Command10->setEnabled(on && !m_runBusy);
}

void RankingPanel::setRunBusy(bool busy)
{
    m_runBusy = busy;
    updateListCommands();
}

void RankingPanel::setFiltersEnabled(bool enabled)
{
    for (QRadioButton *option : Option1)
        option->setEnabled(enabled);
}

QString RankingPanel::listsHeldText()
{
    return QStringLiteral("正在查询排名,请暂停后再修改关键词列表");
}

// Whether the keywords may be changed now. A hold is explained to the user in a message; a
// category view is refused without one, as its buttons are off anyway. Handlers that ask the user
// something call it again after the answer.
bool RankingPanel::listsFree()
{
    if (!m_listsHold->isHeld() && m_view == 0)
        return true;
    if (m_listsHold->isHeld())
        Dialogs::message(dialogParent(), listsHeldText());
    return false;
}

// Appends the lines of a text as keywords, emptying the lists first when asked. Only emptying is
// refused during a hold: keywords added at the end leave the indexes of the others unchanged.
// False is returned for that refusal alone; a blank text changes nothing and counts as accepted.
bool RankingPanel::AddKeywordLines(const QString &text, bool clearFirst)
{
    if (TrimSpaces(text).isEmpty())
        return true;
    if (clearFirst && m_listsHold->isHeld()) {
        Dialogs::message(dialogParent(), listsHeldText());
        return false;
    }
    // A category on show would take the keywords into the wrong view.
    if (m_view != 0)
        ShowMasterLists();
    if (clearFirst)
        ClearRankingLists();
    // The box gives LF line ends, pasted text may bring CR LF.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    QStringList keywords;
    for (const QString &piece : text.split(lineEnd)) {
        // Spaces around a line are dropped and lines left empty are skipped, so "a", an empty line
        // and " b" give the two keywords "a" and "b".
        const QString keyword = TrimSpaces(piece);
        if (!keyword.isEmpty())
            keywords << keyword;
    }
    AppendKeywords(keywords);
    RefreshCounters();
    RefreshCopyButtons();
    return true;
}

void RankingPanel::onList1Selection()
{
    // Selecting a row in one list selects it in the other, whose own handler would then answer
    // back. The flag stops that second handler.
    if (m_coupling)
        return;
    m_coupling = true;
    const int row = selectedRow(List1);
    // List2 can be shorter than List1; a keyword without a result row leaves List2's selection as
    // it is.
    if (row >= 0 && row < List2->count() && selectedRow(List2) != row)
        List2->setCurrentRow(row);
    m_coupling = false;
    RefreshCounters();
}

void RankingPanel::onList2Selection()
{
    // With no rows in List2 there is nothing to pass on to List1.
    if (m_coupling || List2->count() == 0)
        return;
    m_coupling = true;
    const int row = selectedRow(List2);
    if (row >= 0 && row < List1->count() && selectedRow(List1) != row)
        List1->setCurrentRow(row);
    m_coupling = false;
    RefreshCounters();
}

int RankingPanel::selectedKeyword() const
{
    return selectedRow(List1);
}

// --- Commands ------------------------------------------------------------------

void RankingPanel::onImport()
{
    if (!listsFree())
        return;
    // The check goes along as a callback because the lists can be taken while the import is under
    // way.
    const std::optional<QStringList> keywords = ImportLines(dialogParent(), [this] { return listsFree(); });
    if (!keywords)
        return;
    // The old keywords go only after the new ones are there, so an import that gives no answer
    // loses nothing. An answer without any lines still empties the lists.
    ClearRankingLists();
    AppendKeywords(*keywords);
    RefreshCounters();
    RefreshCopyButtons();
}

void RankingPanel::onAdd()
{
    if (!listsFree())
        return;
    // The full view is on show already, as listsFree() requires it. This reload removes the start
    // captions and brings List2 to List1's length before keywords are appended.
    ShowMasterLists();
    // An open window is brought to the front, so what was typed into it stays.
    if (m_addKey && m_addKey->isVisible()) {
        m_addKey->raise();
        m_addKey->activateWindow();
        return;
    }
    m_addKey = new frmAddKey(m_page->window());
    // The window hands its text to AddKeywordLines(), which checks the hold by itself: a run may
    // have begun since the window was opened.
    m_addKey->setAcceptor([this](const QString &text, bool clearFirst) { return AddKeywordLines(text, clearFirst); });
    m_addKey->show();
}

// Removes the selected keyword from both lists and the masters, all at the same index.
void RankingPanel::onDelete()
{
    if (!listsFree() || selectedRow(List1) < 0)
        return;
    if (Dialogs::message(dialogParent(), QStringLiteral("您确定要删除选中的关键词？"), QMessageBox::NoIcon,
                         QMessageBox::Yes | QMessageBox::No, QStringLiteral("删除关键词"))
        != QMessageBox::Yes)
        return;
    // The selection may have moved, or the lists been taken, while the question was up.
    const int s = selectedRow(List1);
    if (s < 0 || !listsFree())
        return;
    // takeItem() hands the item over to the caller, so it must be deleted here. Taking a row can
    // move the selection to a neighbour, and List2 follows it; so all three removals use the saved
    // index instead of asking for the selection again.
    delete List1->takeItem(s);
    // The keyword may have no row in List2 yet.
    if (s < List2->count())
        delete List2->takeItem(s);
    m_results->removeKeyword(s);
    unselect(List1);
    unselect(List2);
    RefreshCounters();
    RefreshCopyButtons();
}

void RankingPanel::onClear()
{
    if (!listsFree())
        return;
    if (Dialogs::message(dialogParent(), QStringLiteral("您确定要清空列表中的信息？"), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No, QStringLiteral("清空列表"))
        != QMessageBox::Yes)
        return;
    // Asked a second time because events run while the question is up, and a run may have taken
    // the lists meanwhile.
    if (!listsFree())
        return;
    ClearRankingLists();
    RefreshCounters();
    RefreshCopyButtons();
}

// Copies keywords, results or both, moving the selection through the rows one by one before the
// text reaches the clipboard. The text is made from the lists as first read, so rows that change
// during the walk do not alter it.
void RankingPanel::copyLists(CopyKind kind)
{
    // Waits below let other handlers change the lists: the copy works on the
    // lists as they were when it started, and one copy runs at a time.
    if (m_copying)
        return;
    const QStringList keywords = ListTexts(List1);
    const QStringList results = ListTexts(List2);
    const bool nothing = kind == CopyKind::Keywords ? keywords.isEmpty()
                         : kind == CopyKind::Results ? results.isEmpty()
                                                     : keywords.isEmpty() || results.isEmpty();
    if (nothing)
        return;
    m_copying = true;
    QPointer<RankingPanel> alive = this;

    QListWidget *walked = kind == CopyKind::Results ? List2 : List1;
    // Pairs are walked by the number of results: with five keywords and three results the walk
    // covers the first three rows of List1.
    const qsizetype entries = kind == CopyKind::Keywords ? keywords.size() : results.size();
    for (qsizetype i = 0; i < entries; ++i) {
        // Lets other events run, one of which may destroy the panel. The QPointer is then null and
        // the method must leave without touching a member, even m_copying.
        WaitPumping(1);
        if (!alive)
            return;
        // The count is read anew in each round, since the list may have become shorter during the
        // wait.
        if (i < walked->count())
            walked->setCurrentRow(int(i));
    }

    QString text;
    QString done;
    switch (kind) {
    case CopyKind::Keywords:
        text = CrLfLines(keywords);
        done = QStringLiteral("复制关键词成功");
        break;
    case CopyKind::Results:
        text = CrLfLines(results);
        done = QStringLiteral("复制排名成功");
        break;
    case CopyKind::Both:
        // Keywords without a result entry are left out.
        text = CrLfPairs(keywords, results);
        done = QStringLiteral("复制关键词及排名成功");
        break;
    }
    PutOnClipboard(text);
    m_copying = false;
    m_host.LogOutput(done);
}

// --- Views, categories, statistics ---------------------------------------------

void RankingPanel::ClassifyResult(int i)
{
    m_results->classify(i);
}

// Shows one view in both lists, by the numbers of the filter options. A category's rows come from
// RunResults and carry their own numbering, which is why changes to the keywords are switched off
// while it is on show. An index outside 0 to 6 is ignored.
void RankingPanel::ShowFilter(int index)
{
    if (index < 0 || index > 6)
        return;
    if (index == ViewAll) {
        ShowMasterLists();
        return;
    }
    // Must be set before updateListCommands(), which turns the list commands off for every view
    // but 0.
    m_view = index;
    List1->clear();
    List2->clear();
    List1->addItems(m_results->categoryKeywords(ResultView(index)));
    List2->addItems(m_results->categoryResults(ResultView(index)));
    updateListCommands();
    // Off in a category view; ShowMasterLists() turns it on again.
    Command15->setEnabled(false);
    RefreshCopyButtons();
    unselect(List1);
    unselect(List2);
    RefreshCounters();
}

QString RankingPanel::BuildStatistics() const
{
    // Whatever view shows, every keyword counts.
    return m_results->statisticsText();
}

// --- What the batch run uses -----------------------------------------------------

QString RankingPanel::keyword(int i) const
{
    return m_results->keyword(i);
}

int RankingPanel::keywordCount() const
{
    return m_results->keywordCount();
}

int RankingPanel::resultCount() const
{
    return m_results->resultCount();
}

void RankingPanel::clearResults()
{
    m_results->clearResults();
}

// Writes to the masters only. The row on the page follows through resultWritten and showResult().
void RankingPanel::setResult(int i, const QString &line)
{
    m_results->setResult(i, line);
}

// Shows a written result in the full view. In a category view the row numbers mean other keywords,
// so nothing is drawn; the result appears when the full view is filled from the masters again.
void RankingPanel::showResult(int i)
{
    if (m_view != 0)
        return;
    const QString line = m_results->result(i);
    // List2 may already be padded up to List1's length.
    while (List2->count() <= i)
        List2->addItem(QString());
    List2->item(i)->setText(line);
}

// Moves the selection to the keyword a run is at. Each list is checked by itself, since List2 may
// not have the row yet. In a category view the index would point to another keyword, so nothing is
// selected.
void RankingPanel::showWorkingRow(int i)
{
    if (m_view != 0)
        return;
    if (i < List1->count())
        List1->setCurrentRow(i);
    if (i < List2->count())
        List2->setCurrentRow(i);
    RefreshCounters();
}

// Reads the hidden template of the chosen region row, whose caption follows the box. The upper row
// counts unless the lower option is checked.
QString RankingPanel::runRegion() const
{
    return (Option3[1]->isChecked() ? Label2_0 : Label14_0)->text();
}

// The typed address or the chosen favourite, by the same check box that opens one of the two,
// without blanks around it.
QString RankingPanel::displayAddress() const
{
    return (Check5->isChecked() ? Text2->text() : Combo2->currentText()).trimmed();
}

// Counts rows, not contents: the empty rows ShowMasterLists() adds count as well.
bool RankingPanel::resultsShown() const
{
    return List2->count() > 0;
}

void RankingPanel::selectFirstKeyword()
{
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

bool RankingPanel::lowerRegionChosen() const
{
    return Option3[1]->isChecked();
}

// The pause button has two captions: with `resume` it offers to go on, otherwise to pause. Both
// arguments false bring back its first state.
void RankingPanel::setPauseCommand(bool enabled, bool resume)
{
    Command11->setText(resume ? QStringLiteral("继续") : QStringLiteral("暂停"));
    Command11->setEnabled(enabled);
}

// Takes the choices as values, so a look-up under way is not changed by later clicks. Its regions
// come from the boxes and do not depend on which region option is checked.
LookupChoice RankingPanel::lookupChoice() const
{
    LookupChoice choice;
    choice.price = Check1->isChecked();
    choice.preview1 = Check2->isChecked();
    choice.region1 = Combo1[0]->currentText();
    choice.preview2 = Check7->isChecked();
    choice.region2 = Combo1[1]->currentText();
    choice.copy = Check9->isChecked();
    return choice;
}

// Writes the same five fields that applySettings() puts on the page. The favourites are left as
// they are in `settings`, and so is whatever belongs to the refresh and copy boxes.
void RankingPanel::storeOptions(Settings &settings) const
{
    settings.Price = Settings::flagText(Check1->isChecked());
    settings.Shi1 = Settings::flagText(Check2->isChecked());
    settings.Shi2 = Settings::flagText(Check7->isChecked());
    settings.chkUrl = Settings::flagText(Check5->isChecked());
    settings.strUrl = Text2->text();
}

// Replaces all keywords. Only a hold refuses it; a category view does not, as it does in
// listsFree(), because the full view is brought up first.
bool RankingPanel::replaceKeywords(const QStringList &keywords)
{
    if (m_listsHold->isHeld()) {
        Dialogs::message(dialogParent(), listsHeldText());
        return false;
    }
    // Puts the page into the full view, so that the keywords appended below appear under their
    // master indexes.
    ShowMasterLists();
    ClearRankingLists();
    AppendKeywords(keywords);
    RefreshCounters();
    RefreshCopyButtons();
    return true;
}

void RankingPanel::resetRegions()
{
    Combo1[0]->setCurrentIndex(0);
    Combo1[1]->setCurrentIndex(0);
}

// Makes the statistics window at the first need and reuses it afterwards. The signals are
// connected where it is made, so showing it again does not connect them twice.
frmResult *RankingPanel::ensureResultWindow()
{
    if (!m_result) {
        m_result = new frmResult(m_page->window());
        connect(m_result, &frmResult::released, this, &RankingPanel::statisticsMarkCleared);
        connect(m_result, &frmResult::historyRequested, this, &RankingPanel::historyRequested);
    }
    return m_result;
}

void RankingPanel::showStatistics(const QString &text)
{
    // The call also makes sure the window exists, which the next line relies on. The text is set
    // before the window opens.
    ensureResultWindow()->setText(text);
    m_result->open();
}

void RankingPanel::openStatisticsWindow()
{
    ensureResultWindow()->open();
}

void RankingPanel::onStatistics()
{
    // Opens the window with the text it already holds; nothing is counted anew here.
    openStatisticsWindow();
    emit statisticsMarkCleared();
}

// Null until the window has first been needed; unlike ensureResultWindow(), asking here does not
// make one.
frmResult *RankingPanel::resultWindow() const
{
    return m_result;
}

frmAddKey *RankingPanel::addKeyWindow() const
{
    return m_addKey;
}

// The top-level window around the page, so messages belong to the whole window and not to the tab.
QWidget *RankingPanel::dialogParent() const
{
    return m_page->window();
}
