#pragma once

#include <QRect>
#include <QSize>

// The window designs give positions and sizes in twips (1/1440 inch): 15 twips
// make one pixel at 96 dpi, more or fewer on screens with another logical dpi.
// Both directions use the primary screen's logical dpi; without a GUI
// application (or a screen) 96 dpi is assumed.
int twipsToPixels(int twips);
int pixelsToTwips(int px);

QSize twipsSize(int width, int height);
QRect twipsRect(int left, int top, int width, int height);
