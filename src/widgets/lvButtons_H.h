#pragma once

#include "widgets/BgrColor.h"

#include <QAbstractButton>

// The banner's owner-drawn login button: a flat rounded push button (no check
// state) with a centred caption, drawn in its back colour, lighter under the
// pointer and darker while pressed. Click comes when the left button is
// released over it.
class lvButtons_H : public QAbstractButton
{
    Q_OBJECT

public:
    explicit lvButtons_H(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    quint32 backColor() const { return m_backColor; }
    // Kept as given; a system colour follows the palette when drawn.
    void setBackColor(quint32 bgr);

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    quint32 m_backColor = BgrButtonFace;
};
