/*
 * Builds the loading window in fixed twips, with its own title strip, two caption labels and a
 * fixed note. The constructor leaves Label1 and Label2 empty for the caller to fill, then holds
 * the main window and centres itself over it.
 */
#include "frmLoading.h"

#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QLabel>
#include <QPainter>

frmLoading::frmLoading(QWidget *mainWindow)
    : BorderlessWindow(mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmLoading"));
    // close() also deletes the window, so create it with new and do not use the pointer after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("加载中…"));
    resize(twipsSize(6060, 2445));

    titleStrip = new TitleStrip(this);
    titleStrip->setTitle(QStringLiteral("加载中…"));
    titleStrip->setGeometry(twipsRect(0, 0, 6060, 390));
    XPOption1 = titleStrip->closeButton();
    XPOption1->setObjectName(QStringLiteral("XPOption1"));
    connect(XPOption1, &XPOption::clicked, this, &QWidget::close);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSize(12);
    Label1->setFont(big);
    Label1->setGeometry(twipsRect(360, 630, 5400, 400));

    // Both labels are set to plain text below, as a QLabel would otherwise treat text that looks
    // like HTML as markup.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The names of plans and keywords as the pages give them.
    for (QLabel *l : {Label1, Label2})
        l->setTextFormat(Qt::PlainText);
    Label2->setGeometry(twipsRect(360, 1140, 5400, 300));

    auto *note = new QLabel(QStringLiteral("注意：加载速度跟您的网速有关，若加载速度较慢时，请耐心等待"), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #8b0000;"));
    note->setGeometry(twipsRect(360, 1650, 5400, 600));

    holdOwner(m_mainWindow);
    centreOver(m_mainWindow);
    setStayOnTop(true);
}

void frmLoading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBody(painter);
}
