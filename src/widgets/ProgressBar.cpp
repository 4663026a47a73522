/*
 * Keeps the properties of a gradient bar and paints it through an off-screen pixmap. A setter
 * stores its value and goes through propertySet(), which reports the change and redraws; render()
 * fills the background, asks ProgressBarGeometry for the lines and puts the border on top, and
 * paintEvent() copies the result to the screen. Two flags steer this: m_loading silences change
 * reports while a bag is read, and m_painting turns away a render inside a render.
 */
#include "widgets/ProgressBar.h"

#include "widgets/ProgressBarGeometry.h"
#include "widgets/Twips.h"

#include <QPainter>
#include <limits>
#include <qdrawutil.h>

namespace {

// Clears the flag however the scope ends, so a failed redraw does not block the
// next one.
class FlagScope
{
public:
    // Keeps the old value instead of assuming false, so an inner scope on a flag that is already
    // set leaves it set.
    explicit FlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_backColor(resolveBgr(BgrButtonFace))
{
    // Qt no longer clears the background first, so paintEvent() has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressBar::setSteps(int steps)
{
    m_steps = qMax(steps, 0);
    // Lowering Steps from 100 to 40 with Value at 70 pulls Value down to 40.
    m_value = qBound(0, m_value, m_steps);
    propertySet(QStringLiteral("Steps"));
}

void ProgressBar::setValue(int value)
{
    m_value = qBound(0, value, m_steps);
    propertySet(QStringLiteral("Value"));
}

void ProgressBar::step(int n)
{
    // Added in 64 bits, since a Value of 10 plus the largest int would overflow; the sum is cut to
    // the int range before setValue() clamps it to 0..Steps. A negative n moves the bar back.
    const qint64 sum = qint64(m_value) + n;
    setValue(int(qBound(qint64(std::numeric_limits<int>::min()), sum,
                        qint64(std::numeric_limits<int>::max()))));
}

void ProgressBar::setFromColor(quint32 bgr)
{
    m_fromColor = resolveBgr(bgr);
    propertySet(QStringLiteral("FromColor"));
}

void ProgressBar::setToColor(quint32 bgr)
{
    m_toColor = resolveBgr(bgr);
    propertySet(QStringLiteral("ToColor"));
}

void ProgressBar::setBackColor(quint32 bgr)
{
    m_backColor = resolveBgr(bgr);
    propertySet(QStringLiteral("BackColor"));
}

void ProgressBar::setBorderColor(quint32 bgr)
{
    m_borderColor = resolveBgr(bgr);
    propertySet(QStringLiteral("BorderColor"));
}

void ProgressBar::setBorderStyle(int style)
{
    m_borderStyle = style;
    propertySet(QStringLiteral("BorderStyle"));
}

void ProgressBar::setOrientation(int orientation)
{
    m_orientation = orientation;
    propertySet(QStringLiteral("Orientation"));
}

void ProgressBar::readProperties(const PropertyBag &bag)
{
    // The setters still redraw while this is held, but nothing is added to m_changed or emitted.
    FlagScope loading(m_loading);
    // Steps first, so that Value is clamped to the loaded range.
    setSteps(bag.readInt(QStringLiteral("Steps"), 100));
    setFromColor(bag.readColor(QStringLiteral("FromColor"), BgrWhite));
    setToColor(bag.readColor(QStringLiteral("ToColor"), 0x00FF0000u));
    setValue(bag.readInt(QStringLiteral("Value"), 0));
    setBorderStyle(bag.readInt(QStringLiteral("BorderStyle"), Sunken));
    setBorderColor(bag.readColor(QStringLiteral("BorderColor"), BgrBlack));
    setOrientation(bag.readInt(QStringLiteral("Orientation"), LeftToRight));
    setBackColor(bag.readColor(QStringLiteral("BackColor"), BgrButtonFace));
}

void ProgressBar::writeProperties(PropertyBag &bag) const
{
    // The defaults here must match those in readProperties(): a value equal to its default is left
    // out of the bag, and reading puts the default in its place.
    bag.writeProperty(QStringLiteral("Steps"), m_steps, 100);
    bag.writeProperty(QStringLiteral("FromColor"), m_fromColor, BgrWhite);
    bag.writeProperty(QStringLiteral("ToColor"), m_toColor, 0x00FF0000u);
    bag.writeProperty(QStringLiteral("Value"), m_value, 0);
    bag.writeProperty(QStringLiteral("BorderStyle"), m_borderStyle, int(Sunken));
    bag.writeProperty(QStringLiteral("BorderColor"), m_borderColor, BgrBlack);
    bag.writeProperty(QStringLiteral("Orientation"), m_orientation, int(LeftToRight));
    // m_backColor holds a resolved colour, so the default is resolved as well before the two are
    // compared.
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, resolveBgr(BgrButtonFace));
}

QSize ProgressBar::sizeHint() const
{
    return twipsSize(3015, 195);
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    if (m_canvas.size() != size())
        render();
    QPainter painter(this);
    if (m_canvas.size() == size())
        painter.drawPixmap(0, 0, m_canvas);
    else
        painter.fillRect(rect(), bgrToColor(m_backColor));
}

void ProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_canvas = QPixmap();
    redraw();
}

void ProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_canvas = QPixmap();
}

void ProgressBar::propertySet(const QString &name)
{
    if (!m_loading) {
        if (!m_changed.contains(name))
            m_changed.append(name);
        // Emitted before redraw(), so a slot sees the new property but still the old pixmap and
        // lastLineCount().
        emit propertyChanged(name);
    }
    redraw();
}

void ProgressBar::redraw()
{
    if (render())
        update();
}

bool ProgressBar::render()
{
    if (m_painting)
        return false;
    FlagScope painting(m_painting);
    if (size().isEmpty()) {
        m_canvas = QPixmap();
        return false;
    }
    if (m_canvas.size() != size())
        m_canvas = QPixmap(size());

    QPainter painter(&m_canvas);
    painter.fillRect(m_canvas.rect(), bgrToColor(m_backColor));
    const QVector<ProgressBarGeometry::Line> lines = ProgressBarGeometry::lines(
        m_steps, m_value, bgrToColor(m_fromColor), bgrToColor(m_toColor), m_orientation, size());
    for (const ProgressBarGeometry::Line &line : lines) {
        // Lines clamped away at the bar's ends have an empty rectangle; they are not painted but
        // still count in m_lastLineCount.
        if (!line.rect.isEmpty())
            painter.fillRect(line.rect, line.color);
    }
    m_lastLineCount = lines.size();
    // Last, so that no line covers the border.
    drawBorder(painter);
    return true;
}

void ProgressBar::drawBorder(QPainter &painter) const
{
    const QRect r = m_canvas.rect();
    const QPalette &pal = palette();
    switch (m_borderStyle) {
    case Bump:
        qDrawShadeRect(&painter, r, pal, false, 1, 0);
        break;
    case Etched:
        qDrawShadeRect(&painter, r, pal, true, 1, 0);
        break;
    case Raised:
        qDrawWinPanel(&painter, r, pal, false);
        break;
    case Frame:
        painter.setPen(bgrToColor(m_borderColor));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle's width and height, so a 200-pixel
        // canvas needs 199 here.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case Sunken:
        qDrawWinPanel(&painter, r, pal, true);
        break;
    default:
        break;
    }
}
