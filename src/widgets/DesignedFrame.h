#pragma once

#include <QString>

class QGroupBox;
class QWidget;

// A frame as the designer placed it (twips), its caption on the frame's top
// line, so that a first row of controls 240 twips down stands inside the frame
// rather than on its edge.
QGroupBox *DesignedFrame(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                         int height);
