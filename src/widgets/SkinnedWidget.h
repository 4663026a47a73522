#pragma once

#include "widgets/PropertyBag.h"
#include "widgets/SkinState.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

class QPainter;

// A white area with a caption and six drawn state pictures, shared by MyCmd,
// XPOption and MyOpt. Every mouse button presses it and every release clicks it,
// wherever the pointer is by then; each click toggles Value and reports the new
// one. The over picture lasts while the pointer rests where it last moved: a
// 50 ms timer compares the pointer's screen position with that place, which also
// ends the hover when the pointer leaves without a further move.
//
// Enabled and Font are QWidget's own; the caption draws with the widget's font.
// The height is fixed by the kind of widget. Keys do nothing.
class SkinnedWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool value READ value WRITE setValue)

public:
    static constexpr int HoverIntervalMs = 50;
    static QString defaultCaption();

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool value() const { return m_value; }
    // Shows the checked or none picture, whatever the pointer is doing.
    void setValue(bool value);

    SkinState state() const { return m_state; }
    bool isPressed() const { return m_pressed; }

    QSize pictureSize() const;
    QRect captionRect() const;
    QRect focusFrameRect() const;
    QImage pictureImage(SkinState state) const;

    // Loading leaves nothing marked as changed; an absent or unreadable key
    // gives the default ("Font": the hosting window's font).
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;
    // Properties set through code since creation or the last clear.
    QStringList changedProperties() const { return m_changed; }
    void clearChangedProperties() { m_changed.clear(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(bool value);
    void propertyChanged(const QString &name);

protected:
    // Sizes and places in twips, as the designs give them.
    struct Design {
        int pictureWidth = 0;
        int pictureHeight = 0;
        int height = 0;
        int captionLeft = 0;
        int captionTop = 0;
        int captionRightMargin = 0;
        int captionBottomMargin = 0;
        Qt::Alignment captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool opaqueCaption = false;
        std::optional<QFont> defaultFont;
    };

    SkinnedWidget(const Design &design, QWidget *parent);

    virtual void paintPicture(QPainter &painter, const QRect &rect, SkinState state) const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onHoverTick();
    void showState(SkinState state);
    SkinState restingState() const;
    void markChanged(const QString &name);

    Design m_design;
    QString m_caption;
    bool m_value = false;
    bool m_pressed = false;
    bool m_ownEnabled = true;
    bool m_loading = false;
    SkinState m_state = SkinState::None;
    QPoint m_lastPointer;
    QTimer m_hoverTimer;
    QStringList m_changed;
};
