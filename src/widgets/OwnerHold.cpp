#include "widgets/OwnerHold.h"

#include <QVariant>
#include <QWidget>

namespace {

// The count lives on the owner, so it goes with the owner.
constexpr const char *kHolds = "_vantrel_holds";

} // namespace

namespace OwnerHold {

int count(const QWidget *owner)
{
    return owner ? owner->property(kHolds).toInt() : 0;
}

void take(QWidget *owner)
{
    if (!owner)
        return;
    const int holds = count(owner) + 1;
    owner->setProperty(kHolds, holds);
    if (holds == 1)
        owner->setEnabled(false);
}

void release(QWidget *owner)
{
    const int holds = count(owner);
    if (holds <= 0)
        return;
    owner->setProperty(kHolds, holds - 1);
    if (holds > 1)
        return;
    owner->setEnabled(true);
    // Without this the keyboard stays with the window that went away, and the
    // owner's shortcuts do nothing until the user clicks into it.
    owner->activateWindow();
}

} // namespace OwnerHold
