#include "FitText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVariant>

namespace FitText {

namespace {

// The caption of a control, if it shows one.
QString captionOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    // The skinned widgets carry theirs in a property.
    return w->property("caption").toString();
}

// Text width as drawn: the mnemonic marker "&" takes no room.
int textWidth(const QWidget *w, const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return w->fontMetrics().horizontalAdvance(shown);
}

} // namespace

int neededWidth(const QWidget *w)
{
    // Boxes whose content is the user's: wide enough for a usual sample of it.
    const QString sample = w->property(kSampleProperty).toString();
    if (const auto *box = qobject_cast<const QComboBox *>(w)) {
        if (sample.isEmpty())
            return box->count() > 0 ? box->sizeHint().width() : 0;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QSize text(textWidth(w, sample), w->fontMetrics().height());
        return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
    }
    if (qobject_cast<const QLineEdit *>(w)) {
        if (sample.isEmpty())
            return 0;
        return textWidth(w, sample) + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 6;
    }

    // A tool button that shows only its icon has its text as a tip.
    if (const auto *tool = qobject_cast<const QToolButton *>(w)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
    }
    const QString caption = captionOf(w);
    if (caption.trimmed().isEmpty())
        return 0;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return 0;
        // The label's own hint has its margins and indent.
        return label->sizeHint().width();
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return w->sizeHint().width();
    if (qobject_cast<const QPushButton *>(w)) {
        // Not the hint: the style pads text buttons to a minimum width the designer never had.
        const QStyle *style = w->style();
        return textWidth(w, caption) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w)
               + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    }
    // A caption drawn by the widget itself, a few pixels of margin either side.
    return textWidth(w, caption.trimmed()) + 4;
}

bool textFits(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
    }
    return neededWidth(w) <= w->width();
}

int grow(QWidget *w)
{
    const int needed = neededWidth(w);
    if (needed <= w->width())
        return 0;
    const int growth = needed - w->width();
    w->resize(needed, w->height());
    return growth;
}

int fitRow(const QList<QWidget *> &row)
{
    int shift = 0;
    int right = 0;
    for (QWidget *w : row) {
        if (!w)
            continue;
        w->move(w->x() + shift, w->y());
        shift += grow(w);
        right = qMax(right, w->geometry().right() + 1);
    }
    return right;
}

} // namespace FitText
