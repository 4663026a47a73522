#include "frmResult.h"

#include "common/WaitPumping.h"
#include "shell/ListCopy.h"
#include "widgets/BgrColor.h"
#include "widgets/MyCmd.h"
#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

namespace {

// "竞争对手" stands left of the designed row: the window is this much wider.
constexpr int kCompetitorsRoom = 1755 + 135;

} // namespace

frmResult::frmResult(QWidget *mainWindow)
    : BorderlessWindow(mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("显示结果"));
    setFixedSize(twipsSize(6090, 3045));

    titleStrip = new TitleStrip(this);
    titleStrip->setObjectName(QStringLiteral("titleStrip"));
    titleStrip->setTitle(QStringLiteral("统计结果"));
    titleStrip->setGeometry(twipsRect(0, 0, 6090, 390));
    XPOption1 = titleStrip->closeButton();
    XPOption1->setObjectName(QStringLiteral("XPOption1"));
    connect(XPOption1, &XPOption::clicked, this, &QWidget::close);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(135, 570, 5805, 1815));
    Text1->setReadOnly(true);
    // The window is made wide enough for every line (fitToText): a line never wraps.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    Text1->setFont(song);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, bgrToColor(0x00FFFBF2));
    Text1->setPalette(pal);

    MyCmd1 = new MyCmd(this);
    MyCmd1->setObjectName(QStringLiteral("MyCmd1"));
    MyCmd1->setCaption(QStringLiteral("复 制 结 果"));
    connect(MyCmd1, &MyCmd::clicked, this, &frmResult::copyResult);

    // The history stands in front of the main window as a window of its own:
    // this one, which holds the main window, makes way for it.
    MyCmd2 = new MyCmd(this);
    MyCmd2->setObjectName(QStringLiteral("MyCmd2"));
    MyCmd2->setCaption(QStringLiteral("排 名 历 史"));
    connect(MyCmd2, &MyCmd::clicked, this, [this] {
        close();
        emit historyRequested();
    });

    MyCmd3 = new MyCmd(this);
    MyCmd3->setObjectName(QStringLiteral("MyCmd3"));
    MyCmd3->setCaption(QStringLiteral("竞争对手"));
    connect(MyCmd3, &MyCmd::clicked, this, [this] {
        if (m_runId == 0)
            return;
        close();
        emit competitorsRequested(m_runId);
    });
    setRecordedRun(0);

    Label1 = new QLabel(QStringLiteral("复制成功"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: %1").arg(bgrToColor(0x000000C0).name()));
    Label1->adjustSize();
    Label1->hide();
    fitToText(QString());

    centreOver(m_mainWindow);
    setStayOnTop(true);
}

void frmResult::open()
{
    // Shown again where it was: only the first showing is centred. Measured
    // again once shown, with the font the window really has.
    show();
    fitToText(Text1->toPlainText());
    raise();
    holdOwner(m_mainWindow);
}

void frmResult::setRecordedRun(qint64 runId)
{
    m_runId = runId;
    MyCmd3->setEnabled(runId != 0);
    MyCmd3->setToolTip(runId != 0 ? QStringLiteral("查看这次查询的结果页面上的其他站点")
                                  : QStringLiteral("这次查询没有记入排名历史"));
}

void frmResult::setText(const QString &text)
{
    m_text = text;
    const QString shown = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);
    fitToText(shown);
}

void frmResult::fitToText(const QString &shown)
{
    // Long percentages make the "总计" line wider than the designed box, and a
    // failed-check line makes the text longer: the window grows so that no
    // line wraps and none hides, never below its designed size.
    const QFontMetrics metrics(Text1->font());
    int widest = 0;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // Frame, document margins, the cursor and a line's worth of slack below,
    // so that no scroll bar appears to take its width back.
    const int chrome = 2 * Text1->frameWidth() + 2 * int(Text1->document()->documentMargin()) + 16;
    const int needWidth = widest + chrome;
    const int needHeight = int(lines.size() + 1) * metrics.lineSpacing() + chrome;

    const QSize designed = twipsSize(6090, 3045);
    const QSize designedText = twipsSize(5805, 1815);
    // Never narrower than the button row needs, "竞争对手" included.
    const int extraWidth = qMax(twipsToPixels(kCompetitorsRoom), needWidth - designedText.width());
    const int extraHeight = qMax(0, needHeight - designedText.height());
    setFixedSize(designed + QSize(extraWidth, extraHeight));
    titleStrip->setGeometry(twipsRect(0, 0, 6090, 390).adjusted(0, 0, extraWidth, 0));
    Text1->setGeometry(twipsRect(135, 570, 5805, 1815).adjusted(0, 0, extraWidth, extraHeight));
    layOutButtonRow(extraWidth, extraHeight);
}

void frmResult::layOutButtonRow(int extraWidth, int extraHeight)
{
    // The row under the text moves as one, its designed gaps kept: the buttons
    // stay flush with the text box's right edge, the notice at its left.
    MyCmd1->setGeometry(twipsRect(2048, 2520, 1995, 315).translated(extraWidth, extraHeight));
    MyCmd2->setGeometry(twipsRect(4185, 2520, 1755, 315).translated(extraWidth, extraHeight));
    MyCmd3->setGeometry(twipsRect(2048 - kCompetitorsRoom, 2520, 1755, 315).translated(extraWidth, extraHeight));
    Label1->move(twipsToPixels(690), twipsToPixels(2580) + extraHeight);
}

void frmResult::copyResult()
{
    PutOnClipboard(m_text);
    Label1->show();
    // The window may go away with the program during the wait.
    QPointer<QLabel> notice = Label1;
    WaitPumping(5000);
    if (notice)
        notice->hide();
}

void frmResult::closeEvent(QCloseEvent *event)
{
    BorderlessWindow::closeEvent(event);
    emit released();
}

void frmResult::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBody(painter);
}
