/*
 * Builds the settings dialog, fills it from the stored settings and writes them back. The
 * constructor reloads the settings and fills the fixed controls; the first show holds the main
 * window and starts Timer1, whose timeout builds the favourite columns of both groups. The 设定
 * buttons rebuild one group the same way, and apply() reads the columns back, saves the file,
 * reloads the settings and emits applied(). Entry 0 of each column list is a hidden template, so
 * list index, column number and favourite number agree.
 */
#include "frmSet.h"

#include "Dialogs.h"
#include "common/AppPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "widgets/OwnerHold.h"
#include "widgets/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <type_traits>

namespace {

// These sizes are in twips. The dialog is 120 wider than its frames, a difference fitWidth() keeps
// when it widens both.
constexpr int kDialogWidth = 9945;
constexpr int kDialogHeight = 5490;
constexpr int kFrameWidth = 9825;
// Left edge of column 0, the hidden template. With a step of 1245 + 60 = 1305, the first visible
// column starts at 675.
constexpr int kTemplateLeft = -630;
constexpr int kColumnWidth = 1245;
constexpr int kColumnGap = 60;
// The count boxes offer 0 to this; a larger saved count is offered as well.
constexpr int kOfferedCount = 7;

// At the designed place; a caption that needs more room than designed
// (this platform's font) widens its control, editors keep their width.
template <typename W>
W *place(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 0,
         int height = 0)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    constexpr bool captioned = std::is_base_of_v<QAbstractButton, W> || std::is_same_v<W, QLabel>;
    // This has to be if constexpr: QComboBox has no setText(), so a plain if would not compile for
    // it.
    if constexpr (captioned)
        w->setText(caption);
    if constexpr (std::is_same_v<W, QGroupBox>)
        w->setTitle(caption);
    const QSize hint = w->sizeHint();
    int needed = hint.width();
    // A push button's hint carries the style's minimum width, far above a short caption's.
    if constexpr (std::is_same_v<W, QPushButton>)
        needed = w->fontMetrics().horizontalAdvance(caption) + 16;
    // Compared in pixels, because size hints and font metrics are in pixels while the designed
    // width comes in twips.
    const int designed = twipsToPixels(width);
    // Without a height the hint's height is used, and without a width a captioned control takes
    // what its text needs. A group box does not count as captioned, so its title never widens it.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), captioned ? qMax(designed, needed) : designed,
                   height > 0 ? twipsToPixels(height) : hint.height());
    return w;
}

// Offers 0 to 7 and selects the saved count. A saved 9 gives the entries 0 to 7 and 9, with 9
// selected. A negative count matches no entry and leaves the box blank, which setColumns() reads
// as 0.
QComboBox *countBox(QWidget *parent, const char *name, int left, int top, int width, int saved)
{
    auto *box = place<QComboBox>(parent, name, QString(), left, top, width, 300);
    for (int n = 0; n <= kOfferedCount; ++n)
        box->addItem(QString::number(n));
    // A group saved with more favourites than offered keeps them all.
    if (saved > kOfferedCount)
        box->addItem(QString::number(saved));
    box->setCurrentIndex(box->findText(QString::number(saved)));
    return box;
}

} // namespace

// The dialog is modeless and deletes itself once finished, so it must be created with new, and a
// caller must not rely on a bare pointer after that.
frmSet::frmSet(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::WindowStaysOnTopHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(false);
    setFixedSize(twipsSize(kDialogWidth, kDialogHeight));

    LoadSettings();
    const Settings &saved = AppSettings();

    Frame1 = place<QGroupBox>(this, "Frame1", QStringLiteral("基本设置"), 60, 30, kFrameWidth, 765);
    Check1 = place<QCheckBox>(Frame1, "Check1", QStringLiteral("登录后自动加载推广计划"), 90, 330, 2295, 225);

    Frame2 = place<QGroupBox>(this, "Frame2", QStringLiteral("批量查询排名"), 60, 840, kFrameWidth, 3255);
    QFont bold = font();
    bold.setBold(true);
    Label1 = place<QLabel>(Frame2, "Label1", QStringLiteral("常用地域(上)："), 120, 300);
    Label1->setFont(bold);
    Label1->adjustSize();
    Combo1 = countBox(Frame2, "Combo1", 1470, 240, 675, saved.Upper.Num);
    Label3 = place<QLabel>(Frame2, "Label3", QStringLiteral("个"), 2190, 300);
    Command1 = place<QPushButton>(Frame2, "Command1", QStringLiteral("设定"), 2460, 240, 525, 285);
    Label5 = place<QLabel>(Frame2, "Label5", QStringLiteral("名称"), 120, 590);
    Label6 = place<QLabel>(Frame2, "Label6", QStringLiteral("地域"), 120, 880);
    Label7 = place<QLabel>(Frame2, "Label7", QStringLiteral("网址"), 120, 1170);
    // Column 0 of the upper group: its controls stay hidden and give setColumns() the top, width
    // and height of each row.
    Text2 << place<QLineEdit>(Frame2, "Text2(0)", QString(), kTemplateLeft, 570, kColumnWidth, 270);
    Combo3 << place<QComboBox>(Frame2, "Combo3(0)", QString(), kTemplateLeft, 840, kColumnWidth, 300);
    Text3 << place<QLineEdit>(Frame2, "Text3(0)", QString(), kTemplateLeft, 1140, kColumnWidth, 255);

    Label2 = place<QLabel>(Frame2, "Label2", QStringLiteral("常用地域(下)："), 120, 1590);
    Label2->setFont(bold);
    Label2->adjustSize();
    Combo2 = countBox(Frame2, "Combo2", 1470, 1530, 735, saved.Lower.Num);
    Label4 = place<QLabel>(Frame2, "Label4", QStringLiteral("个"), 2220, 1590);
    Command2 = place<QPushButton>(Frame2, "Command2", QStringLiteral("设定"), 2460, 1530, 525, 285);
    Label8 = place<QLabel>(Frame2, "Label8", QStringLiteral("名称"), 120, 1875);
    Label9 = place<QLabel>(Frame2, "Label9", QStringLiteral("地域"), 120, 2175);
    Label10 = place<QLabel>(Frame2, "Label10", QStringLiteral("网址"), 120, 2460);
    Text4 << place<QLineEdit>(Frame2, "Text4(0)", QString(), kTemplateLeft, 1830, kColumnWidth, 270);
    Combo4 << place<QComboBox>(Frame2, "Combo4(0)", QString(), kTemplateLeft, 2100, kColumnWidth, 300);
    Text5 << place<QLineEdit>(Frame2, "Text5(0)", QString(), kTemplateLeft, 2400, kColumnWidth, 285);
    // setColumns() copies these entries into the region box of each column it makes.
    for (QComboBox *templ : {Combo3[0], Combo4[0]})
        templ->addItems(RegionNames());
    for (QWidget *templ : {static_cast<QWidget *>(Text2[0]), static_cast<QWidget *>(Combo3[0]),
                           static_cast<QWidget *>(Text3[0]), static_cast<QWidget *>(Text4[0]),
                           static_cast<QWidget *>(Combo4[0]), static_cast<QWidget *>(Text5[0])})
        templ->hide();

    Check2 = place<QCheckBox>(Frame2, "Check2", QStringLiteral("自定义网址"), 120, 2880, 1245, 225);
    Text1 = place<QLineEdit>(Frame2, "Text1", QString(), 1350, 2850, 1815, 255);
    Check6 = place<QCheckBox>(Frame2, "Check6", QStringLiteral("保存结果页面"), 3420, 2880, 1455, 225);
    Check6->setToolTip(QStringLiteral("把每个关键词的结果页面存入排名历史,只保留最近几次查询的页面"));

    Frame3 = place<QGroupBox>(this, "Frame3", QStringLiteral("双击关键词列表"), 60, 4140, kFrameWidth, 765);
    Check3 = place<QCheckBox>(Frame3, "Check3", QStringLiteral("查询价格"), 90, 330);
    Check4 = place<QCheckBox>(Frame3, "Check4", QStringLiteral("查看实况(上)"), 1215, 330);
    Check5 = place<QCheckBox>(Frame3, "Check5", QStringLiteral("查看实况(下)"), 2700, 330);

    Command3 = place<QPushButton>(this, "Command3", QStringLiteral("应用"), 2730, 5010, 855, 375);
    Command4 = place<QPushButton>(this, "Command4", QStringLiteral("取消"), 5220, 5010, 855, 375);
    // Buttons in a QDialog are auto-default, so Enter in a text field would press one of them.
    // With this off, Enter there neither saves nor rebuilds columns.
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        b->setAutoDefault(false);

    connect(Check2, &QCheckBox::toggled, this, &frmSet::onCheck2Toggled);
    connect(Command1, &QPushButton::clicked, this, [this] { setColumns(Group::Upper); });
    connect(Command2, &QPushButton::clicked, this, [this] { setColumns(Group::Lower); });
    connect(Command3, &QPushButton::clicked, this, &frmSet::apply);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);

    Check1->setChecked(saved.AutoLoadPlan != 0);
    Check2->setChecked(Settings::flag(saved.chkUrl));
    // setChecked() emits toggled only on a change, so without this call a box that stays unchecked
    // would leave Text1 enabled.
    onCheck2Toggled(Check2->isChecked());
    Check3->setChecked(Settings::flag(saved.Price));
    Check4->setChecked(Settings::flag(saved.Shi1));
    Check5->setChecked(Settings::flag(saved.Shi2));
    Text1->setText(saved.strUrl);
    Text1->setCursorPosition(0);
    Check6->setChecked(Settings::flag(saved.KeepPages));

    // The first showEvent() starts this timer, and it fires once. While it is active the saved
    // columns are still to be built, which is what apply() tests for.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(ScaledMs(600));
    connect(Timer1, &QTimer::timeout, this, [this] {
        setColumns(Group::Upper);
        setColumns(Group::Lower);
    });

    // However the dialog ends (取消, the close box, Esc, 应用 then closed), it lets go of the main window.
    connect(this, &QDialog::finished, this, [this] {
        // Released here because deleteLater() waits for the event loop, and the main window should
        // not stay held until then.
        releaseMainWindow();
        deleteLater();
    });
}

const QStringList &frmSet::RegionNames()
{
    // Built on the first call and shared afterwards. The dialog saves and matches regions by text,
    // not by position; the first entry is the one a new column starts with.
    static const QStringList names = [] {
        QStringList list;
        for (const char *name : {"当前", "北京", "上海", "天津", "广东",   "福建", "海南", "安徽", "贵州",
                                 "甘肃", "广西", "河北", "河南", "黑龙江", "湖北", "湖南", "吉林", "江苏",
                                 "江西", "辽宁", "内蒙古", "宁夏", "青海", "山东", "山西", "陕西", "四川",
                                 "西藏", "新疆", "云南", "浙江", "重庆", "香港", "台湾", "澳门", "国外"})
            list << QString::fromUtf8(name);
        return list;
    }();
    return names;
}

// Gives twips inside Frame2: column 1 is at -630 + 1305 = 675, column 7 at -630 + 7 * 1305 = 8505.
int frmSet::columnLeft(int k)
{
    return kTemplateLeft + k * (kColumnWidth + kColumnGap);
}

void frmSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the dialog again after hiding it brings another show event. The hold is taken just
    // once, as releaseMainWindow() gives it back just once.
    if (m_shown)
        return;
    m_shown = true;
    // Disabling the main window disables its child windows too; this one stays usable.
    if (m_mainWindow) {
        OwnerHold::take(m_mainWindow);
        m_holdsMainWindow = true;
    }
    setEnabled(true);
    Timer1->start();
}

frmSet::~frmSet()
{
    releaseMainWindow();
}

// Gives back the hold taken in showEvent(). Both finished() and the destructor lead here, and the
// second call finds the flag cleared. A dialog that was never shown took no hold and releases
// none.
void frmSet::releaseMainWindow()
{
    if (!m_holdsMainWindow)
        return;
    m_holdsMainWindow = false;
    OwnerHold::release(m_mainWindow);
}

void frmSet::onCheck2Toggled(bool checked)
{
    Text1->setEnabled(checked);
}

// Maps a group to its count box, its three column lists and their object name prefixes, in the
// order names, regions, addresses. This lets setColumns() and apply() treat both groups with the
// same code.
frmSet::Rows frmSet::rows(Group group)
{
    if (group == Group::Upper)
        return Rows{Combo1, Text2, Combo3, Text3, {"Text2", "Combo3", "Text3"}};
    return Rows{Combo2, Text4, Combo4, Text5, {"Text4", "Combo4", "Text5"}};
}

// Rebuilds a group's columns to the number in its count box, then fills them from the saved
// favourites. With 5 chosen and 3 saved, columns 4 and 5 keep empty texts and the first region.
// With 2 chosen, the third favourite is not shown, and a following apply() saves two.
void frmSet::setColumns(Group group)
{
    Rows r = rows(group);
    // The columns of the last "设定" go; the templates stay.
    for (QList<QLineEdit *> *row : {&r.names, &r.addresses}) {
        // Stops at one entry, the template. Deleting a widget also removes it from Frame2.
        while (row->size() > 1)
            delete row->takeLast();
    }
    while (r.regions.size() > 1)
        delete r.regions.takeLast();

    const int count = qMax(0, r.count->currentText().toInt());
    // Each column stands right of the one before it, at its template's top and width.
    const auto column = [this](QWidget *templ, QWidget *w, const char *name, int k, int height) {
        // The parent comes first because the position is relative to Frame2; a widget added to a
        // visible parent stays hidden until show().
        w->setParent(Frame2);
        w->setObjectName(QLatin1String(name) + QLatin1Char('(') + QString::number(k) + QLatin1Char(')'));
        w->setGeometry(twipsToPixels(columnLeft(k)), templ->y(), templ->width(), height);
        w->show();
    };
    for (int k = 1; k <= count; ++k) {
        auto *name = new QLineEdit;
        column(r.names[0], name, r.prefixes[0], k, r.names[0]->height());
        auto *region = new QComboBox;
        for (int i = 0; i < r.regions[0]->count(); ++i)
            region->addItem(r.regions[0]->itemText(i));
        region->setMaxVisibleItems(20);
        region->setCurrentIndex(0);
        column(r.regions[0], region, r.prefixes[1], k, r.regions[0]->height());
        auto *address = new QLineEdit;
        column(r.addresses[0], address, r.prefixes[2], k, r.addresses[0]->height());
        // The three lists grow in step, so one k picks the name, region and address of the same
        // column.
        r.names << name;
        r.regions << region;
        r.addresses << address;
    }

    // The saved favourites, as the file was last read: unsaved edits of this group go.
    const FavouriteGroup &saved = group == Group::Upper ? AppSettings().Upper : AppSettings().Lower;
    for (int k = 1; k <= qMin(count, saved.Num); ++k) {
        r.names[k]->setText(saved.ShowName[k]);
        // A saved region that is not in the list leaves the column on the first entry.
        const int match = r.regions[k]->findText(saved.Area[k], Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (match >= 0)
            r.regions[k]->setCurrentIndex(match);
        r.addresses[k]->setText(saved.SiteWeb[k]);
        // A box narrower than its text shows where the cursor is: the start, where the
        // name and the address differ, not the common ".com" end.
        r.names[k]->setCursorPosition(0);
        r.addresses[k]->setCursorPosition(0);
    }
    fitWidth();
}

// Sizes frames and dialog for the longer of the two groups, and narrows them again when columns
// go. Eight columns need 9810 + 1245 + 75 = 11130 twips of frame, which makes the dialog 11250
// wide.
void frmSet::fitWidth()
{
    // More than seven columns (a larger saved count) widen the dialog to show them all.
    const int columns = int(qMax(Text2.size(), Text4.size())) - 1;
    // Space right of the seventh column: 9825 - (8505 + 1245) = 75, so up to seven columns keep
    // the designed width.
    const int margin = kFrameWidth - (columnLeft(kOfferedCount) + kColumnWidth);
    const int frameWidth = qMax(kFrameWidth, columnLeft(columns) + kColumnWidth + margin);
    for (QGroupBox *frame : {Frame1, Frame2, Frame3})
        frame->resize(twipsToPixels(frameWidth), frame->height());
    // Kept to shift the dialog by half the change: grown by 80 pixels, it moves 40 to the left.
    const int before = width();
    setFixedSize(twipsSize(frameWidth + kDialogWidth - kFrameWidth, kDialogHeight));
    // It stays centred where it stood.
    if (isVisible() && width() != before)
        move(x() - (width() - before) / 2, y());
}

// Collects the controls into a new Settings object and saves it. If saving fails, the dialog stays
// open with its edits, the loaded settings stay as they were and applied() is not emitted.
void frmSet::apply()
{
    // Before the saved columns are built there is nothing to read back from
    // them: build them first rather than save the groups as empty.
    if (Timer1->isActive()) {
        // Stopped so that a later timeout does not rebuild the columns and drop edits made in the
        // meantime.
        Timer1->stop();
        setColumns(Group::Upper);
        setColumns(Group::Lower);
    }

    Settings settings;
    settings.AutoLoadPlan = Check1->isChecked() ? 1 : 0;
    settings.Price = Settings::flagText(Check3->isChecked());
    settings.Shi1 = Settings::flagText(Check4->isChecked());
    settings.Shi2 = Settings::flagText(Check5->isChecked());
    settings.chkUrl = Settings::flagText(Check2->isChecked());
    settings.strUrl = Text1->text();
    settings.KeepPages = Settings::flagText(Check6->isChecked());
    for (Group group : {Group::Upper, Group::Lower}) {
        const Rows r = rows(group);
        FavouriteGroup &favourites = group == Group::Upper ? settings.Upper : settings.Lower;
        // The columns shown, whatever the count box says now.
        favourites.Num = qMin(int(r.names.size()) - 1, int(FavouriteGroup::Capacity));
        // Starts at 1 to pass over the template: a list of four entries means Num is 3. Columns
        // beyond Capacity are not saved.
        for (int k = 1; k <= favourites.Num; ++k) {
            favourites.ShowName[k] = r.names[k]->text();
            favourites.Area[k] = r.regions[k]->currentText();
            favourites.SiteWeb[k] = r.addresses[k]->text();
        }
    }
    // One replacement of the file: either every value is there or none.
    const QString file = AppPaths::settingsFile();
    // This text is shown if save() fails without setting one of its own.
    QString error = QStringLiteral("无法读取设置文件");
    if (!settings.save(file, Settings::AllParts, &error)) {
        Dialogs::message(this,
                         QStringLiteral("保存失败：") + error + QStringLiteral("（") + QDir::toNativeSeparators(file)
                             + QStringLiteral("）"),
                         QMessageBox::Warning);
        return;
    }

    // A slot connected to applied() may delete the dialog. The QPointer is then null, and the
    // message, which needs the dialog as its parent, is skipped.
    QPointer<frmSet> self(this);
    // Reloaded before the signal, so that listeners reading AppSettings() and a later 设定 get the
    // values just saved.
    LoadSettings();
    emit applied();
    if (self)
        Dialogs::message(this, QStringLiteral("保存成功!"));
}
