#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the window designs write them: 0x00BBGGRR (blue, green and red
// bytes). A value with the top bit set names a system colour by its index in
// the low byte (0x8000000F is the button face); those come from the palette.
constexpr quint32 BgrSystemFlag = 0x80000000u;
constexpr quint32 BgrButtonFace = 0x8000000Fu;
constexpr quint32 BgrWhite = 0x00FFFFFFu;
constexpr quint32 BgrBlack = 0x00000000u;

bool isSystemBgr(quint32 bgr);

// A system colour becomes its present RGB value; any other value keeps its three
// colour bytes.
quint32 resolveBgr(quint32 bgr);

QColor bgrToColor(quint32 bgr);
quint32 colorToBgr(const QColor &color);
