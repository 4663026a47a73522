#pragma once

class QWidget;

// Windows that stand in front of an owner window as modal ones would (the
// settings dialog, the statistics and progress windows, the loaders) each take
// a hold on it: the owner takes no input while any hold is left, and gets its
// input back only when the last one lets go, whatever order they close in.
namespace OwnerHold {

// Disables the owner on its first hold.
void take(QWidget *owner);
// Lets go of one hold; the last one enables the owner again and gives it back
// the keyboard. A release without a hold does nothing.
void release(QWidget *owner);
// The holds the owner has now.
int count(const QWidget *owner);

} // namespace OwnerHold
