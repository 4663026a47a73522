#include "NavigationBar.h"

#include "common/browser/BrowserPane.h"
#include "common/Lease.h"
#include "common/PublisherLinks.h"
#include "widgets/ClickImage.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

NavigationBar::NavigationBar(const QString &toolbarName, const QString &boxName, QWidget *parent)
    : QWidget(parent)
    , m_toolbar(new QToolBar(this))
    , m_label(new QLabel(QStringLiteral("地址："), this))
    , m_box(new QComboBox(this))
{
    m_toolbar->setObjectName(toolbarName);
    m_toolbar->setIconSize(QSize(twipsToPixels(240), twipsToPixels(240)));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const struct {
        const char *key;
        const char *text;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"Back", "返回", QStyle::SP_ArrowBack},        {"Forward", "向前", QStyle::SP_ArrowForward},
        {"Stop", "停止", QStyle::SP_BrowserStop},      {"Refresh", "刷新", QStyle::SP_BrowserReload},
        {"Home", "主页", QStyle::SP_DirHomeIcon},      {"Search", "搜索", QStyle::SP_FileDialogContentsView},
    };
    for (const auto &b : buttons) {
        QAction *action = m_toolbar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.text));
        action->setObjectName(QLatin1String(b.key));
        action->setToolTip(QString::fromUtf8(b.text));
        const QString key = QLatin1String(b.key);
        connect(action, &QAction::triggered, this, [this, key] { onButton(key); });
    }

    m_box->setObjectName(boxName);
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setMaxVisibleItems(20);
    // Enter in the box: the key reaches the line edit through the box, past
    // any filter on the line edit, and ends as its returnPressed.
    connect(m_box->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Sent: the address the pane then reports replaces the typed text.
        m_box->lineEdit()->setModified(false);
        navigateToBox();
    });
    // A pick from the list navigates; the history rewrite's own selection does not.
    connect(m_box, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_suppressNavigate)
            navigateToBox();
    });

    m_toolbar->setGeometry(twipsRect(0, 0, 2805, 450));
    m_label->adjustSize();
    setBoxWidth(5865);
}

void NavigationBar::setBoxWidth(int boxWidthTwips)
{
    const int labelTop = (twipsToPixels(450) - m_label->height()) / 2;
    m_label->move(twipsToPixels(2910), labelTop);
    m_box->setGeometry(twipsRect(3480, 75, qMax(boxWidthTwips, 600), 300));
    if (m_hide)
        m_hide->setGeometry(m_box->geometry().right() + 1, twipsToPixels(105), twipsToPixels(240),
                            twipsToPixels(240));
}

ClickImage *NavigationBar::addHideImage(const QString &name)
{
    m_hide = new ClickImage(ClickImage::Kind::HideGlyph, this);
    m_hide->setObjectName(name);
    m_hide->setToolTip(QStringLiteral("隐藏地址栏"));
    setBoxWidth(pixelsToTwips(m_box->width()));
    return m_hide;
}

void NavigationBar::attach(BrowserPane *pane, RecordOn recordOn)
{
    m_pane = pane;
    // While a long operation drives the pane, the user does not navigate it.
    connect(pane->holdable(), &Holdable::heldChanged, this, [this](bool held) {
        m_toolbar->setEnabled(!held);
        m_box->setEnabled(!held);
    });
    if (recordOn == RecordOn::NavigationComplete)
        connect(pane, &BrowserPane::navigationComplete, this, &NavigationBar::RecordPaneAddress);
    else
        connect(pane, &BrowserPane::documentComplete, this, &NavigationBar::RecordPaneAddress);
}

QString NavigationBar::displayAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() ? url.toString(QUrl::PrettyDecoded) : address;
}

void NavigationBar::RecordPaneAddress()
{
    if (!m_pane)
        return;
    const QString address = displayAddress(m_pane->currentAddress());
    if (address.isEmpty())
        return;
    // An address the user is typing stays in the box; the list changes under it.
    QLineEdit *edit = m_box->lineEdit();
    const bool typing = edit->hasFocus() && edit->isModified();
    const QString typed = edit->text();
    // The box's own selection event must not send the pane there a second time.
    m_suppressNavigate = true;
    const int found = m_box->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        m_box->removeItem(found);
    m_box->insertItem(0, address);
    m_box->setCurrentIndex(0);
    m_suppressNavigate = false;
    if (typing) {
        edit->setText(typed);
        edit->setModified(true);
    }
}

void NavigationBar::onButton(const QString &key)
{
    if (!m_pane || m_pane->holdable()->isHeld())
        return;
    if (key == QLatin1String("Back"))
        m_pane->goBack();
    else if (key == QLatin1String("Forward"))
        m_pane->goForward();
    else if (key == QLatin1String("Stop"))
        m_pane->stop();
    else if (key == QLatin1String("Refresh"))
        m_pane->refresh();
    else if (key == QLatin1String("Home")) {
        // Home is the publisher's home page, or a blank page without a publisher site.
        const QString home = PublisherLinks::productHome();
        m_pane->setHomeAddress(home.isEmpty() ? QStringLiteral("about:blank") : home);
        m_pane->goHome();
    } else if (key == QLatin1String("Search"))
        m_pane->goSearch();
}

void NavigationBar::navigateToBox()
{
    if (m_pane && !m_pane->holdable()->isHeld())
        m_pane->navigate(m_box->currentText().trimmed());
}
