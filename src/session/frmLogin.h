#pragma once

#include "widgets/BorderlessWindow.h"

#include <QElapsedTimer>

class BrowserPane;
class MyCmd;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TitleStrip;
class MainHost;
class SessionController;
class XPOption;

// The login window: the platform's login page lives in a pane the user never
// sees; the window copies its picture code, takes the user name, password and
// code, fills them into the page and clicks its submit link, then watches the
// page every 500 ms for an error text or the console address of a success.
class frmLogin : public BorderlessWindow
{
    Q_OBJECT

public:
    // Builds the window; Open() then loads the page and starts the watch.
    frmLogin(MainHost &host, SessionController *session, QWidget *owner);

    void Open();
    void ReloadLoginPage();
    void SubmitLogin();
    void LoginWatch();
    void CopyPictureCode();
    void CompleteLogin();

    TitleStrip *titleStrip = nullptr;
    XPOption *XPOption1 = nullptr;
    QLabel *Label2 = nullptr;  // title
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;  // status: progress, the page's error text, success
    QLabel *Label5 = nullptr;
    QLabel *Label7 = nullptr, *Label1 = nullptr, *Label3 = nullptr;
    QLineEdit *Text1 = nullptr; // user name
    QLineEdit *Text2 = nullptr; // password
    QLineEdit *Text3 = nullptr; // picture code
    QLabel *Image5 = nullptr;   // the page's picture code
    QLabel *Label9 = nullptr;   // validation message
    QLabel *Label8 = nullptr;   // "看不清,看不到,换一张"
    MyCmd *MyCmd1 = nullptr;    // "登　录"
    MyCmd *MyCmd2 = nullptr;    // "取　消"
    QPushButton *Command2 = nullptr; // the hidden default button
    BrowserPane *WebBrowser1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Shown while the page's inputs or submit link cannot be found.
    static QString pageNotReadyText();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValidation(const QString &message);
    // True while a sent form has not been answered by a new page yet.
    bool answerPending() const;

    MainHost &m_host;
    SessionController *m_session;
    bool m_watching = false;
    bool m_completing = false;
    bool m_submitting = false;
    QElapsedTimer m_sent; // since the form was sent, until the page answered
    QElapsedTimer m_notReadyShown;
};
