/*
 * Builds a group box from a name, a caption and a twip rectangle, which twipsRect converts; a
 * non-null parent owns the result, otherwise the caller does.
 */
#include "DesignedFrame.h"

#include "Twips.h"

#include <QGroupBox>

QGroupBox *DesignedFrame(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                         int height)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(twipsRect(left, top, width, height));
    f->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
                                    "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    return f;
}
