#pragma once

#include <QList>

class QWidget;

// The designer's widths were made for another system's font metrics. These
// helpers let a control whose caption does not fit grow to it; the designed
// width stays the minimum, and the controls after it in its row move along.
namespace FitText {

// A dynamic property holding a sample of the usual content of a box the user
// fills (an address, say): the box is made wide enough for it.
inline constexpr char kSampleProperty[] = "fitSample";

// The width `w` needs to show its whole caption: labels (one line), check
// boxes, option buttons, push buttons and the skinned widgets with a caption;
// for a drop-down list its longest entry, for a box with a sample the sample.
// 0 for a control without any of these.
int neededWidth(const QWidget *w);

// Whether the whole caption of `w` is visible at its width (and, for a
// word-wrapped label, its height).
bool textFits(const QWidget *w);

// Widens `w` to its caption when it is narrower; returns by how many pixels it grew.
int grow(QWidget *w);

// A row of controls, left to right: each grows to its caption and every one
// after it moves right by as much as those before it grew (they keep their
// designed gaps). Returns the row's right edge in pixels.
int fitRow(const QList<QWidget *> &row);

} // namespace FitText
