/*
 * Converts design twips to whole pixels and back, asking for the dpi on each call, so results can
 * change with the primary screen.
 */
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

double logicalDpi()
{
    if (!qGuiApp)
        return FallbackDpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FallbackDpi;
    const double dpi = screen->logicalDotsPerInch();
    return dpi > 0 ? dpi : FallbackDpi;
}

} // namespace

int twipsToPixels(int twips)
{
    // Rounding loses the remainder: at 96 dpi 100 twips become 7 pixels, and 7 pixels convert back
    // to 105 twips.
    return int(std::lround(twips * logicalDpi() / TwipsPerInch));
}

int pixelsToTwips(int px)
{
    return int(std::lround(px * TwipsPerInch / logicalDpi()));
}

QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(QPoint(twipsToPixels(left), twipsToPixels(top)), twipsSize(width, height));
}
