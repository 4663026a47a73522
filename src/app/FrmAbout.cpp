/*
 * Builds the About window in code: fixed captions, three contact lines and the settings file in
 * use, laid out in twips. The clickable lines are plain labels, so their clicks arrive through
 * eventFilter, which tells them apart by pointer and opens a page, copies the group number or
 * opens a folder. Both close buttons end in closeAndRelease, and the window then deletes itself.
 */
#include "FrmAbout.h"

#include "PublisherPage.h"

#include "common/AppPaths.h"
#include "common/Endpoints.h"
#include "common/PublisherLinks.h"
#include "shell/Dialogs.h"
#include "widgets/MyCmd.h"
#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Position and size are in twips, the font size in points. The label belongs to the parent, which
// deletes it.
QLabel *text(QWidget *parent, const QString &caption, int left, int top, int width, int height,
             qreal pointSize = 9, bool bold = false)
{
    auto *label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setGeometry(twipsRect(left, top, width, height));
    return label;
}

// Gives a label the look of a link only; the caller must also install the event filter, or a click
// does nothing.
QLabel *link(QWidget *parent, const QString &caption, const QString &tip, int top)
{
    QLabel *label = text(parent, caption, 240, top, 5600, 255);
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #1d5fb4;"));
    return label;
}

} // namespace

// The caption and the clipboard both take the number from here, so what is shown is what gets
// copied.
QString FrmAbout::groupNumber()
{
    return QStringLiteral("26121501");
}

FrmAbout::FrmAbout(QWidget *mainWindow)
    : BorderlessWindow(mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FrmAbout"));
    // Closing deletes the object, so it has to be created with new and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于Vantrel"));
    resize(twipsSize(6075, 4125));

    titleStrip = new TitleStrip(this);
    titleStrip->setTitle(QStringLiteral("关于Vantrel"));
    titleStrip->setGeometry(twipsRect(0, 0, 6075, 390));
    CmdEnd = titleStrip->closeButton();
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));

    text(this, QStringLiteral("主要功能"), 240, 510, 3000, 330, 12, true);
    text(this, QStringLiteral("(一)、批量查询关键词排名"), 240, 900, 5600, 255, 9, true);
    Label3 = text(this, QString(), 240, 1170, 5600, 480);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("　　批量查询关键词排名，并统计各推广位置的关键词，以便\r\n针对性调价"));
    text(this, QStringLiteral("(二)、快速调整价格"), 240, 1710, 5600, 255, 9, true);
    text(this, QStringLiteral("　　双击关键词列表中的关键词，即可快速查看排名及修改价格！"), 240, 1980, 5600, 255);

    const QString site = AppEndpoints().PublisherSite;
    contactMessenger = link(this, QStringLiteral("在线客服：点击给我发信息"), QStringLiteral("点击给我发信息"), 2370);
    contactGroup = link(this, QStringLiteral("用户交流群：") + groupNumber(), QStringLiteral("点击复制QQ群号码"), 2640);
    contactSite = link(this, QStringLiteral("官方网站：") + (site.isEmpty() ? QStringLiteral("（未设置）") : site),
                       QString(), 2910);
    // The settings line is left out here because showSettingsFile decides for itself whether it is
    // clickable.
    for (QLabel *label : {contactMessenger, contactGroup, contactSite})
        label->installEventFilter(this);
    showSettingsFile();

    MyCmd1 = new MyCmd(this);
    MyCmd1->setObjectName(QStringLiteral("MyCmd1"));
    MyCmd1->setCaption(QStringLiteral("关 闭 窗 口"));
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);
    MyCmd1->setFont(song);
    MyCmd1->setGeometry(twipsRect(2040, 3600, 1995, 315));

    connect(MyCmd1, &MyCmd::clicked, this, &FrmAbout::closeAndRelease);
    connect(CmdEnd, &XPOption::clicked, this, &FrmAbout::closeAndRelease);

    holdOwner(m_mainWindow);
    centreOver(m_mainWindow);
}

void FrmAbout::showSettingsFile()
{
    const QString file = AppPaths::settingsFile();
    const bool exists = QFileInfo::exists(file);
    QString caption = QStringLiteral("设置文件：") + AppPaths::displayPath(QDir::toNativeSeparators(file));
    if (!exists)
        caption += QStringLiteral("（首次保存时创建）");
    lblSettingsFile = text(this, QString(), 240, 3180, 5600, 255);
    lblSettingsFile->setObjectName(QStringLiteral("lblSettingsFile"));
    lblSettingsFile->setWordWrap(false);
    // A long path loses its middle, never its file name; the tip has it whole.
    lblSettingsFile->setText(lblSettingsFile->fontMetrics().elidedText(caption, Qt::ElideMiddle,
                                                                       lblSettingsFile->width()));
    lblSettingsFile->setToolTip(QDir::toNativeSeparators(file));
    lblSettingsFile->setStyleSheet(QStringLiteral("color: #555555;"));
    // The folder is what counts, not the file: before the first save the file may be missing while
    // its folder can already be opened. Without the folder no filter is installed and the line
    // stays plain text.
    if (QFileInfo(file).absoluteDir().exists()) {
        lblSettingsFile->setToolTip(lblSettingsFile->toolTip() + QStringLiteral("\n点击打开所在文件夹"));
        lblSettingsFile->setCursor(Qt::PointingHandCursor);
        lblSettingsFile->installEventFilter(this);
    }
}

// close() is enough to free the window, because of WA_DeleteOnClose.
void FrmAbout::closeAndRelease()
{
    close();
}

// Acts when the left button is released over one of the watched labels and returns true, which
// ends the event there. Everything else, presses included, goes on to the base class.
bool FrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == contactMessenger) {
            OpenPublisherPage(this, PublisherLinks::page(QStringLiteral("/contact.asp")));
            return true;
        }
        if (watched == contactGroup) {
            QGuiApplication::clipboard()->setText(groupNumber());
            return true;
        }
        if (watched == contactSite) {
            OpenPublisherPage(this, PublisherLinks::productHome());
            return true;
        }
        if (watched == lblSettingsFile) {
            // The path is asked for again because the label may show a shortened one.
            Dialogs::openUrl(QUrl::fromLocalFile(QFileInfo(AppPaths::settingsFile()).absolutePath()));
            return true;
        }
    }
    return BorderlessWindow::eventFilter(watched, event);
}

void FrmAbout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xb8, 0xcc, 0xe4));
    // A one-pixel outline is drawn one pixel wider and higher than its rectangle. Taking 1 off
    // keeps the right and bottom edges visible: at width 400 the last column is 399.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
