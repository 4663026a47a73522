/*
 * Paints the strip, keeps the close box near its right edge and moves the hosting window. Mouse
 * events reach the same three drag steps by two routes: the strip's own handlers, and an event
 * filter on the title label. A press stores the pointer and window positions and sets m_dragging
 * only when no system move starts; later moves and the release do nothing unless that flag is set.
 */
#include "widgets/TitleStrip.h"

#include "widgets/SkinPainting.h"
#include "widgets/Twips.h"
#include "widgets/XPOption.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// Twips, as the windows' designs place them.
constexpr int StripHeight = 390;
constexpr int CapWidth = 75;
constexpr int TitleLeft = 150;
constexpr int TitleTop = 120;
constexpr int CloseWidth = 225;
constexpr int CloseFromRight = 285;

} // namespace

TitleStrip::TitleStrip(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_close(new XPOption(this))
{
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    m_title->move(twipsToPixels(TitleLeft), twipsToPixels(TitleTop));
    m_title->installEventFilter(this);

    // The box is 225 twips wide and XPOption's caption starts at 240, so a caption would have no
    // room.
    m_close->setCaption(QString());
    resize(sizeHint());
    // Qt holds back the resize event of a hidden widget until it is shown, so the box is placed
    // here as well.
    placeCloseButton();
}

QString TitleStrip::title() const
{
    return m_title->text();
}

void TitleStrip::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->adjustSize();
}

QSize TitleStrip::sizeHint() const
{
    return twipsSize(4575, StripHeight);
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SkinPainting::paintTitleStrip(painter, rect(), twipsToPixels(CapWidth));
}

void TitleStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
}

void TitleStrip::placeCloseButton()
{
    // At 96 dpi a strip 305 pixels wide puts the box at x = 286, 15 pixels wide, leaving 4 free on
    // its right.
    m_close->setGeometry(width() - twipsToPixels(CloseFromRight), 0, twipsToPixels(CloseWidth),
                         m_close->height());
}

void TitleStrip::mousePressEvent(QMouseEvent *event)
{
    if (!dragPress(event))
        QWidget::mousePressEvent(event);
}

void TitleStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragMove(event))
        QWidget::mouseMoveEvent(event);
}

void TitleStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragRelease(event))
        QWidget::mouseReleaseEvent(event);
}

bool TitleStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return dragPress(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return dragMove(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return dragRelease(static_cast<QMouseEvent *>(event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TitleStrip::dragPress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    QWidget *win = window();
    if (QWindow *handle = win->windowHandle(); handle && handle->startSystemMove()) {
        m_dragging = false;
        return true;
    }
    m_dragging = true;
    m_pressPointer = event->globalPosition().toPoint();
    m_pressWindowPos = win->pos();
    return true;
}

bool TitleStrip::dragMove(QMouseEvent *event)
{
    if (!m_dragging)
        return false;
    // The release may have gone elsewhere; without this check the window would stick to the
    // pointer with no button held.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return false;
    }
    // Measured from the press, not the last move: window at (100, 50), pointer from (130, 60) to
    // (150, 65), gives (120, 55).
    window()->move(m_pressWindowPos + event->globalPosition().toPoint() - m_pressPointer);
    return true;
}

bool TitleStrip::dragRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return false;
    m_dragging = false;
    return true;
}
