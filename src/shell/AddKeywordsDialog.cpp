/*
 * Collects lines of text in a small window that stays on top and passes them, with the check mark,
 * to a callback when the button is clicked. The callback's answer decides whether the window
 * closes, and closing deletes it. Each show centres it on the main window and starts a short timer
 * that moves the focus to the text box.
 */
#include "AddKeywordsDialog.h"

#include "common/TimeScale.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

AddKeywordsDialog::AddKeywordsDialog(QWidget *mainWindow, const QString &name)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint)
    , m_mainWindow(mainWindow)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral(" 添加关键词"));
    setFixedSize(twipsSize(2520, 5925));

    Label1 = new QLabel(QStringLiteral("一行一个词"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(twipsToPixels(120), twipsToPixels(90));
    Label1->adjustSize();

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(30, 330, 2445, 4965));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long keyword scrolls sideways, so that one visible row remains one entry.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);

    Check1 = new QCheckBox(QStringLiteral("清空原列表"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->move(twipsToPixels(90), twipsToPixels(5460));
    Check1->adjustSize();

    Command1 = new QPushButton(QStringLiteral("确 定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1530, 5430, 915, 375));
    // Otherwise Enter pressed on the check box would trigger this button, as QDialog does with
    // auto-default buttons.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The acceptor is outside code and may cause the dialog to be deleted; close() must not
        // run on it then.
        QPointer<AddKeywordsDialog> self(this);
        // With no acceptor set, the click simply closes the dialog.
        const bool accepted = !m_acceptor || m_acceptor(Text1->toPlainText(), Check1->isChecked());
        if (self && accepted)
            close();
    });

    // The text box only takes the focus reliably once the window is on screen.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(ScaledMs(100));
    // The window asks for the keyboard too: without a window manager that
    // activates new windows, the focus would sit in a window that has none.
    connect(Timer1, &QTimer::timeout, Text1, [this] {
        activateWindow();
        Text1->setFocus();
    });
}

void AddKeywordsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mainWindow) {
        QRect frame = frameGeometry();
        // Centres frame on frame: over a main window 1000 pixels wide starting at 0, a dialog 200
        // wide starts at about 400.
        frame.moveCenter(m_mainWindow->frameGeometry().center());
        move(frame.topLeft());
    }
    Timer1->start();
}
