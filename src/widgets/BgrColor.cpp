#include "widgets/BgrColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Indexes of the system colour table mapped onto the nearest palette roles.
SystemColour systemColour(quint32 index)
{
    using P = QPalette;
    switch (index) {
    case 0: return {P::Active, P::Button};              // scroll bar
    case 1: return {P::Active, P::Dark};                // desktop
    case 2: return {P::Active, P::Highlight};           // active caption
    case 3: return {P::Inactive, P::Highlight};         // inactive caption
    case 4: return {P::Active, P::Window};              // menu
    case 5: return {P::Active, P::Base};                // window background
    case 6: return {P::Active, P::Shadow};              // window frame
    case 7: return {P::Active, P::WindowText};          // menu text
    case 8: return {P::Active, P::Text};                // window text
    case 9: return {P::Active, P::HighlightedText};     // caption text
    case 10: return {P::Active, P::Window};             // active border
    case 11: return {P::Inactive, P::Window};           // inactive border
    case 12: return {P::Active, P::Mid};                // application workspace
    case 13: return {P::Active, P::Highlight};
    case 14: return {P::Active, P::HighlightedText};
    case 15: return {P::Active, P::Button};             // button face
    case 16: return {P::Active, P::Dark};               // button shadow
    case 17: return {P::Disabled, P::Text};             // grey text
    case 18: return {P::Active, P::ButtonText};
    case 19: return {P::Inactive, P::HighlightedText};  // inactive caption text
    case 20: return {P::Active, P::Light};              // button highlight
    case 21: return {P::Active, P::Shadow};             // 3D dark shadow
    case 22: return {P::Active, P::Midlight};           // 3D light
    case 23: return {P::Active, P::ToolTipText};
    case 24: return {P::Active, P::ToolTipBase};
    default: return {P::Active, P::Window};
    }
}

} // namespace

bool isSystemBgr(quint32 bgr)
{
    return (bgr & BgrSystemFlag) != 0;
}

quint32 resolveBgr(quint32 bgr)
{
    if (!isSystemBgr(bgr))
        return bgr & 0x00FFFFFFu;
    const SystemColour colour = systemColour(bgr & 0xFFu);
    return colorToBgr(QGuiApplication::palette().color(colour.group, colour.role));
}

QColor bgrToColor(quint32 bgr)
{
    const quint32 rgb = resolveBgr(bgr);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

quint32 colorToBgr(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
