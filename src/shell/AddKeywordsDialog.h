#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The add dialog of a keyword list (the ranking list's frmAddKey, the account
// keyword list's frmAddKey1): one keyword per line, optionally replacing the
// list. It is not modal; "确 定" hands the text over and closes, unless the
// list refuses it: then the dialog stays with the user's text.
class AddKeywordsDialog : public QDialog
{
    Q_OBJECT

public:
    // `name` is the window's designer name.
    AddKeywordsDialog(QWidget *mainWindow, const QString &name);

    QLabel *Label1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;  // "清空原列表"
    QPushButton *Command1 = nullptr;
    QTimer *Timer1 = nullptr;     // one-shot: focus to the text box once the window is up

    // Takes the typed text as the box holds it (LF line ends) and the check
    // box; false keeps the dialog open.
    using Acceptor = std::function<bool(const QString &text, bool clearFirst)>;
    void setAcceptor(Acceptor acceptor) { m_acceptor = std::move(acceptor); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_mainWindow;
    Acceptor m_acceptor;
};
