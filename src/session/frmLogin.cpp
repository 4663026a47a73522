/*
 * Signs the user in through a web page held in a pane of this window. Open requests the page and
 * starts Timer1; each tick of LoginWatch copies the code picture if none is shown, reads the
 * page's error text, and hands over to CompleteLogin once the address contains "userid=".
 * SubmitLogin writes the typed values into the page and leaves the outcome to the next ticks. Page
 * calls and waits let events run, so other handlers can start inside them and the window may be
 * gone afterwards: the three bool flags and the QPointer checks exist for that.
 */
#include "frmLogin.h"

#include "SessionController.h"
#include "common/AppVersion.h"
#include "common/browser/BrowserPane.h"
#include "common/Lease.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "shell/MainHost.h"
#include "widgets/MyCmd.h"
#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    // Measured after the font is set, so that a bold caption gets the width it needs.
    l->adjustSize();
    l->move(twipsToPixels(left), twipsToPixels(top));
    return l;
}

QLineEdit *box(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(twipsRect(left, top, width, 315));
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(10.5);
    e->setFont(song);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(242,251,255); }"));
    return e;
}

// A status label keeps its text on one line however long the page's text is.
void setStatus(QLabel *label, const QString &text)
{
    // The text can come from the page: with QLabel's automatic format, markup in it would be
    // rendered instead of shown.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // The label still has the size of its former text and would cut off a longer one.
    label->adjustSize();
}

class StarPasswordStyle : public QProxyStyle
{
public:
    explicit StarPasswordStyle(QObject *owner)
        : QProxyStyle()
    {
        // QWidget::setStyle does not take ownership, so the style is tied to its owner and goes
        // with it.
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Errors after which LoginWatch fetches a fresh page. They are compared whole: a page text with
// anything added is shown in Label6 but reloads nothing.
const QString kKnownResetTexts[] = {QStringLiteral("验证码错误"), QStringLiteral("用户名或密码错误")};

} // namespace

QString frmLogin::pageNotReadyText()
{
    return QStringLiteral("登录页面尚未就绪,请稍后再试");
}

frmLogin::frmLogin(MainHost &host, SessionController *session, QWidget *owner)
    : BorderlessWindow(owner)
    , m_host(host)
    , m_session(session)
{
    setObjectName(QStringLiteral("frmLogin"));
    // Closing deletes the window; the controller's QPointer then turns null and its next
    // openLoginWindow builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The height hides the helpers placed further down: the window ends at 3465 twips, WebBrowser1
    // starts at 3540 and Command2 at 3600. Making the window taller would bring them into view.
    resize(twipsSize(4575, 3465));
    setWindowTitle(QStringLiteral("帐号登录"));

    titleStrip = new TitleStrip(this);
    titleStrip->setGeometry(twipsRect(0, 0, 4575, 390));
    Label2 = titleStrip->titleLabel();
    Label2->setObjectName(QStringLiteral("Label2"));
    XPOption1 = titleStrip->closeButton();
    XPOption1->setObjectName(QStringLiteral("XPOption1"));

    Label4 = label(this, "Label4", QStringLiteral("输入百度竞价帐号"), 90, 510, true);
    Label6 = label(this, "Label6", QString(), 1980, 510);
    Label6->setStyleSheet(QStringLiteral("color: red;"));
    Label5 = label(this, "Label5", QStringLiteral("您的帐号密码已加密传输，请放心使用！"), 660, 840);
    Label7 = label(this, "Label7", QStringLiteral("用户名："), 405, 1215);
    Text1 = box(this, "Text1", 1125, 1170, 3015);
    Label1 = label(this, "Label1", QStringLiteral("密　码："), 405, 1695);
    Text2 = box(this, "Text2", 1125, 1605, 3015);
    // Every character shows as "*"; the style's own mask is another glyph.
    Text2->setStyle(new StarPasswordStyle(Text2));
    Text2->setEchoMode(QLineEdit::Password);
    Label3 = label(this, "Label3", QStringLiteral("验证码："), 405, 2250);
    Text3 = box(this, "Text3", 1132, 2175, 1755);
    // Caps the length only; SubmitLogin still has to refuse a shorter code.
    Text3->setMaxLength(4);

    Image5 = new QLabel(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(twipsRect(2940, 2070, 1155, 465));
    Image5->setScaledContents(true);
    Image5->setCursor(Qt::PointingHandCursor);
    Image5->setToolTip(QStringLiteral("点击换一张"));
    // QLabel has no clicked signal, so eventFilter picks up the mouse release here and on Label8.
    Image5->installEventFilter(this);

    Label9 = label(this, "Label9", QString(), 150, 2640);
    Label9->setStyleSheet(QStringLiteral("color: red;"));
    Label8 = label(this, "Label8", QStringLiteral("看不清,看不到,换一张"), 2610, 2700);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);

    MyCmd1 = new MyCmd(this);
    MyCmd1->setObjectName(QStringLiteral("MyCmd1"));
    MyCmd1->setCaption(QStringLiteral("登　录"));
    MyCmd1->setGeometry(twipsRect(203, 3000, 1995, 315));
    MyCmd2 = new MyCmd(this);
    MyCmd2->setObjectName(QStringLiteral("MyCmd2"));
    MyCmd2->setCaption(QStringLiteral("取　消"));
    MyCmd2->setGeometry(twipsRect(2393, 3000, 1995, 315));

    // Enter in any box logs in, as the window's default button would.
    Command2 = new QPushButton(QStringLiteral("登录"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(203, 3600, 1000, 315));
    for (QLineEdit *edit : {Text1, Text2, Text3})
        connect(edit, &QLineEdit::returnPressed, Command2, &QPushButton::click);

    WebBrowser1 = new BrowserPane(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(twipsRect(60, 3540, 4395, 855));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(ScaledMs(500));

    connect(MyCmd1, &MyCmd::clicked, this, &frmLogin::SubmitLogin);
    connect(Command2, &QPushButton::clicked, this, &frmLogin::SubmitLogin);
    connect(MyCmd2, &MyCmd::clicked, this, &QWidget::close);
    connect(XPOption1, &XPOption::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::LoginWatch);

    // The page's answer to a sent form is the next page it completes.
    connect(WebBrowser1, &BrowserPane::documentComplete, this, [this] { m_sent.invalidate(); });
    centreOver(owner);
}

void frmLogin::Open()
{
    // The last account that signed in, so that a login the browser session
    // completes by itself carries its name.
    Text1->setText(AppSettings().LastUser);
    // Opening: a fresh page, topmost where it stands, the title, and no page dialogs.
    QPointer<frmLogin> self(this);
    // Lets events run, so the user can close the window during the load; the watch is then not
    // started.
    ReloadLoginPage();
    if (!self)
        return;
    setStayOnTop(true);
    titleStrip->setTitle(QStringLiteral("帐号登录-Vantrel") + AppVersion);
    WebBrowser1->setSilent(true);
    Timer1->start();
}

void frmLogin::ReloadLoginPage()
{
    // A form being filled in keeps its page.
    if (m_submitting)
        return;
    QPointer<frmLogin> self(this);
    // Replacing the page gives up on the answer to an earlier form, so a new submission is not
    // held back by it.
    m_sent.invalidate();
    WebBrowser1->navigate(SessionController::loginPage());
    WaitPumping(100);
    // An empty Image5 is what makes the next tick of LoginWatch copy the new page's picture.
    if (self)
        Image5->clear();
}

// Events run during the wait, so the boxes stay usable and a corrected form can be submitted while
// the message still stands.
void frmLogin::showValidation(const QString &message)
{
    QPointer<frmLogin> self(this);
    setStatus(Label9, message);
    WaitPumping(3000);
    if (self)
        Label9->clear();
}

// With unscaled times, a form sent at 0 s still blocks a second one at 14 s and no longer at 15 s.
// A completed page or a reload invalidates m_sent and ends the block sooner.
bool frmLogin::answerPending() const
{
    // A page that never answers does not lock the window for good.
    return m_sent.isValid() && m_sent.elapsed() < ScaledMs(15000);
}

void frmLogin::SubmitLogin()
{
    // One submission at a time: a second Enter or click while the form is
    // being filled in, or before the page has answered it, would send the
    // same picture code twice and earn a spurious "验证码错误".
    if (m_submitting || answerPending())
        return;
    const QString user = TrimSpaces(Text1->text());
    const QString password = TrimSpaces(Text2->text());
    const QString code = TrimSpaces(Text3->text());
    if (user.isEmpty() || password.isEmpty() || code.isEmpty()) {
        showValidation(QStringLiteral("各项信息需填写完整!"));
        return;
    }
    // A code of three characters stops here, before the page is touched or any flag is set.
    if (code.size() != 4) {
        showValidation(QStringLiteral("验证码为4位"));
        return;
    }

    // Claims the pane for the filling. Without a valid lease the attempt ends while the timer
    // still runs and no state has changed.
    Lease lease = Lease::take({WebBrowser1->holdable()}, QStringLiteral("帐号登录"));
    if (!lease.isValid())
        return;
    // From here ReloadLoginPage, LoginWatch and a second SubmitLogin turn back, so this window
    // does not replace the page between finding its elements and writing to them.
    m_submitting = true;
    QPointer<frmLogin> self(this);
    Timer1->stop();
    setStatus(Label6, QStringLiteral("登录中,请稍等…"));
    const BrowserElement userInput = WebBrowser1->element(QStringLiteral("input"), QStringLiteral("entered_login"));
    const BrowserElement passwordInput = WebBrowser1->element(QStringLiteral("input"), QStringLiteral("entered_password"));
    const BrowserElement codeInput = WebBrowser1->element(QStringLiteral("input"), QStringLiteral("entered_imagecode"));
    const BrowserElement submit = WebBrowser1->element(QStringLiteral("a"), QStringLiteral("Submit"));
    if (!self)
        return;
    // Nothing is sent unless the whole form is there.
    if (userInput.isNull() || passwordInput.isNull() || codeInput.isNull() || submit.isNull()) {
        setStatus(Label6, pageNotReadyText());
        // Starts the notice's display time; without it the next tick would overwrite the notice
        // with the page's empty error text.
        m_notReadyShown.start();
        // Both the flag and the timer must be restored on this path, or the window would neither
        // accept another submission nor watch the page.
        m_submitting = false;
        Timer1->start();
        return;
    }
    WebBrowser1->setValue(userInput, user);
    WebBrowser1->setValue(passwordInput, password);
    WebBrowser1->setValue(codeInput, code);
    if (!self)
        return;
    // Started before the click, because a page that completes during the click invalidates m_sent.
    // Started afterwards, it would mark an answered form as still pending.
    m_sent.start();
    WebBrowser1->click(submit);
    if (!self)
        return;
    // answerPending now takes over the refusal of a second submission, while reloads and the watch
    // are allowed again.
    m_submitting = false;
    Timer1->start();
}

void frmLogin::LoginWatch()
{
    // Page reads wait for the page while events run; a tick that comes
    // meanwhile must not start a second watch.
    if (m_watching || m_completing || m_submitting)
        return;
    // Every later exit that leaves the window alive has to clear this flag, or all following ticks
    // would return at once.
    m_watching = true;
    QPointer<frmLogin> self(this);

    CopyPictureCode();
    if (!self)
        return;

    const QString body = WebBrowser1->bodyHtml();
    if (!self)
        return;
    // A page whose marker is followed by 验证码错误 and the closing bracket yields just that text;
    // without the marker the fallback passed last is used.
    const QString error = ExtractBetween(body, QStringLiteral("<DIV id=E title="), QStringLiteral(">"), QString()).trimmed();
    // The "not ready" notice stands a few seconds unless the page says something itself.
    const bool keepNotice = !error.isEmpty() ? false
                                             : m_notReadyShown.isValid() && m_notReadyShown.elapsed() < ScaledMs(3000);
    // A notice shown at 0 s survives the ticks up to 2.5 s and is replaced from 3 s on. Otherwise
    // an empty error clears the label, which also removes the progress text of a sent form.
    if (!keepNotice)
        setStatus(Label6, error);

    for (const QString &known : kKnownResetTexts) {
        if (error != known)
            continue;
        m_host.LogOutput(error);
        Image5->clear();
        Timer1->stop();
        // The error stays readable during this wait. m_watching remains set, so no tick can handle
        // the same error twice.
        WaitPumping(3000);
        if (!self)
            return;
        Label6->clear();
        Timer1->start();
        ReloadLoginPage();
        if (!self)
            return;
        // The address test below still runs after a reload.
        break;
    }

    // Success is judged by the address alone; no text on the page is needed.
    if (WebBrowser1->currentAddress().contains(QLatin1String("userid="))) {
        // Cleared before the call, because CompleteLogin may close and delete the window; no
        // member may be touched after it.
        m_watching = false;
        CompleteLogin();
        return;
    }
    m_watching = false;
}

void frmLogin::CopyPictureCode()
{
    // A picture already shown is kept, so the page is not searched again on each tick.
    if (Image5->pixmap().isNull() == false)
        return;
    ElementQuery query;
    query.tag = QStringLiteral("IMG");
    query.attribute = QStringLiteral("onload");
    query.attributeContains = QStringLiteral("this");
    QPointer<frmLogin> self(this);
    // The picture comes straight from the page; the clipboard is left alone.
    // When several images match, the last one stays.
    for (const BrowserElement &image : WebBrowser1->findElements(query)) {
        const QImage picture = WebBrowser1->picture(image);
        if (!self)
            return;
        // A picture that cannot be read changes nothing; if Image5 is still empty, the next tick
        // tries again.
        if (!picture.isNull())
            Image5->setPixmap(QPixmap::fromImage(picture));
    }
}

void frmLogin::CompleteLogin()
{
    if (m_completing)
        return;
    // Not reset anywhere: a window that has completed a login only hides and closes.
    m_completing = true;
    QPointer<frmLogin> self(this);

    Session &session = AppSession();
    session.AccountName = TrimSpaces(Text1->text());
    // The session is filled before the controller is called, since its steps read the account name
    // and login id. An address that yields no id leaves both ids empty.
    session.CurrentUserId = UserIdFromAddress(WebBrowser1->currentAddress()).value_or(QString());
    // The keep-alive check later rewrites CurrentUserId, while this copy keeps the id of the login
    // itself.
    session.LoginUserId = session.CurrentUserId;
    setStatus(Label6, QStringLiteral("恭喜!登录成功!"));
    m_host.LogOutput(QStringLiteral("帐号 ") + session.AccountName + QStringLiteral(" 登录成功!"));
    // The name can be empty when the page signs in before anything is typed; the remembered name
    // then stays.
    if (!session.AccountName.isEmpty() && session.AccountName != AppSettings().LastUser) {
        // A convenience: a settings file that cannot be written keeps the name it had.
        AppSettings().LastUser = session.AccountName;
        [[maybe_unused]] const bool remembered =
            WriteIniValue(kOptionsSection, QStringLiteral("LastUser"), session.AccountName, AppPaths::settingsFile());
    }
    m_session->collapseBanner();

    // Stopped before the final wait, so the page is not watched again while the hidden window
    // waits to close.
    Timer1->stop();
    hide();
    m_session->enterSignedInState();

    WaitPumping(500);
    if (self)
        close();
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image5 || watched == Label8) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A reload asked for while a form is being filled in has no effect, but the click is
        // consumed all the same.
        ReloadLoginPage();
        return true;
    }
    return BorderlessWindow::eventFilter(watched, event);
}

void frmLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBody(painter, twipsToPixels(360));
}
