/*
 * Holds a caption and a boolean Value, follows the pointer and draws the picture for the current
 * SkinState, which subclasses supply through paintPicture(). Mouse events and setValue() pick the
 * state through showState(), which repaints only on a change. A timer takes the hover picture back
 * once the pointer has moved on. Property changes pass through markChanged(), which stays silent
 * while m_loading is set.
 */
#include "widgets/SkinnedWidget.h"

#include "common/TimeScale.h"
#include "widgets/Twips.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Twips between the caption and its focus frame.
constexpr int FocusFrameGap = 2;

class LoadingScope
{
public:
    explicit LoadingScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~LoadingScope() { m_flag = m_old; }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

QString SkinnedWidget::defaultCaption()
{
    // Also the text a bag without a Caption key stands for, so changing it changes such saved
    // controls.
    return QStringLiteral("XP Check Box");
}

SkinnedWidget::SkinnedWidget(const Design &design, QWidget *parent)
    : QWidget(parent)
    , m_design(design)
    , m_caption(defaultCaption())
{
    // setFont() below reaches changeEvent(), which would otherwise report Font as changed.
    LoadingScope loading(m_loading);
    // Without tracking, moves arrive only while a button is held, and the hover picture would not
    // show.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_design.defaultFont)
        setFont(*m_design.defaultFont);
    setFixedHeight(twipsToPixels(m_design.height));
    resize(sizeHint());

    // The timer is a member with a parent, which works because members are destroyed before the
    // QObject base deletes its children.
    m_hoverTimer.setParent(this);
    m_hoverTimer.setObjectName(QStringLiteral("hoverTimer"));
    m_hoverTimer.setInterval(ScaledMs(HoverIntervalMs));
    connect(&m_hoverTimer, &QTimer::timeout, this, &SkinnedWidget::onHoverTick);
}

void SkinnedWidget::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
    markChanged(QStringLiteral("Caption"));
}

void SkinnedWidget::setValue(bool value)
{
    m_value = value;
    showState(restingState());
    markChanged(QStringLiteral("Value"));
}

QSize SkinnedWidget::pictureSize() const
{
    return twipsSize(m_design.pictureWidth, m_design.pictureHeight);
}

QRect SkinnedWidget::captionRect() const
{
    const int left = twipsToPixels(m_design.captionLeft);
    const int top = twipsToPixels(m_design.captionTop);
    const int w = width() - left - twipsToPixels(m_design.captionRightMargin);
    const int h = height() - top - twipsToPixels(m_design.captionBottomMargin);
    // A null rectangle tells paintEvent() and focusFrameRect() that there is no room for a
    // caption.
    if (w <= 0 || h <= 0)
        return QRect();
    return QRect(left, top, w, h);
}

QRect SkinnedWidget::focusFrameRect() const
{
    const QRect caption = captionRect();
    if (caption.isNull())
        return QRect();
    const int gap = twipsToPixels(FocusFrameGap);
    return caption.adjusted(-gap, -gap, gap, gap);
}

QImage SkinnedWidget::pictureImage(SkinState state) const
{
    QImage image(pictureSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPicture(painter, image.rect(), state);
    return image;
}

void SkinnedWidget::readProperties(const PropertyBag &bag)
{
    LoadingScope loading(m_loading);
    setCaption(bag.readString(QStringLiteral("Caption"), defaultCaption()));
    setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    // A default-constructed font resolves nothing, so the host's font shows through.
    setFont(bag.readFont(QStringLiteral("Font"), QFont()));
    setValue(bag.readBool(QStringLiteral("Value"), false));
}

void SkinnedWidget::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Caption"), m_caption, defaultCaption());
    // m_ownEnabled, not isEnabled(): a control inside a disabled window is still saved as enabled
    // if it was not disabled itself.
    bag.writeProperty(QStringLiteral("Enabled"), m_ownEnabled, true);
    bag.writeProperty(QStringLiteral("Value"), m_value, false);
    // A font of its own is saved; an inherited one is the absent default.
    if (testAttribute(Qt::WA_SetFont))
        bag.writeProperty(QStringLiteral("Font"), font());
    else
        bag.removeProperty(QStringLiteral("Font"));
}

QSize SkinnedWidget::sizeHint() const
{
    int w = pictureSize().width();
    if (!m_caption.isEmpty()) {
        const int text = fontMetrics().horizontalAdvance(m_caption);
        w = qMax(w, twipsToPixels(m_design.captionLeft + m_design.captionRightMargin) + text);
    }
    return QSize(w, twipsToPixels(m_design.height));
}

QSize SkinnedWidget::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the control below its caption; captionRect() turns null when
    // no room is left.
    return QSize(0, twipsToPixels(m_design.height));
}

void SkinnedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintPicture(painter, QRect(QPoint(0, 0), pictureSize()), m_state);

    const QRect caption = captionRect();
    if (!caption.isNull()) {
        if (m_design.opaqueCaption)
            painter.fillRect(caption, Qt::white);
        painter.setFont(font());
        // Active is used even in an inactive window, so the text colour does not change with
        // activation.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption, int(m_design.captionAlignment) | Qt::TextSingleLine, m_caption);
    }

    if (hasFocus()) {
        const QRect frame = focusFrameRect();
        if (!frame.isNull()) {
            // Inverting keeps the dots visible over light and dark pictures alike.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // XOR with white flips all colour bits, so the dots come out black on the white
            // ground.
            painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
        }
    }
}

void SkinnedWidget::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the press does not go on to the parent. A double click lands here too, through
    // QWidget's default handler, so two quick clicks toggle twice.
    event->accept();
    if (!isEnabled())
        return;
    m_pressed = true;
    showState(m_value ? SkinState::CheckedDown : SkinState::Down);
}

void SkinnedWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A drag with the button down keeps the pressed picture.
    if (!isEnabled() || m_pressed)
        return;
    showState(m_value ? SkinState::CheckedOver : SkinState::Over);
    m_lastPointer = event->globalPosition().toPoint();
    m_hoverTimer.start();
}

void SkinnedWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!isEnabled())
        return;
    // Set before clicked() goes out, so slots read the new Value. The click is reported by that
    // signal alone; markChanged() is not called.
    m_value = !m_value;
    m_pressed = false;
    // The click may close and delete the hosting window.
    QPointer<SkinnedWidget> alive(this);
    emit clicked(m_value);
    // restingState() is asked only now because a slot may have set Value again.
    if (alive)
        showState(restingState());
}

void SkinnedWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SkinnedWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SkinnedWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange: {
        // A disabled widget gets no release event, so a press under way has to be ended here, or
        // m_pressed would go on blocking hover.
        if (!isEnabled()) {
            m_pressed = false;
            m_hoverTimer.stop();
            showState(restingState());
        }
        // Only the widget's own setting counts, not a disabled parent's.
        const bool own = !testAttribute(Qt::WA_ForceDisabled);
        if (own != m_ownEnabled) {
            m_ownEnabled = own;
            markChanged(QStringLiteral("Enabled"));
        }
        update();
        break;
    }
    case QEvent::FontChange:
        if (testAttribute(Qt::WA_SetFont))
            markChanged(QStringLiteral("Font"));
        update();
        break;
    default:
        break;
    }
}

void SkinnedWidget::onHoverTick()
{
    if (m_pressed)
        return;
    // Each hover move updates m_lastPointer, so a pointer found elsewhere has moved without the
    // widget seeing it, which means it has left. A pointer resting on the widget keeps the hover
    // picture and the timer running.
    if (QCursor::pos() == m_lastPointer)
        return;
    showState(restingState());
    m_hoverTimer.stop();
}

void SkinnedWidget::showState(SkinState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

SkinState SkinnedWidget::restingState() const
{
    return m_value ? SkinState::Checked : SkinState::None;
}

void SkinnedWidget::markChanged(const QString &name)
{
    if (m_loading)
        return;
    // A name is listed once however often it changes, but the signal goes out each time.
    if (!m_changed.contains(name))
        m_changed.append(name);
    emit propertyChanged(name);
}
