/*
 * Marks a group of objects as busy under one operation's name and frees them together. take() asks
 * heldBy() first and changes nothing when an item is busy. Destruction and move assignment both go
 * through release(), which tells each surviving item's listeners.
 */
#include "Lease.h"

Holdable::Holdable(QObject *parent)
    : QObject(parent)
{
}

Lease::Lease(Lease &&other) noexcept
    : m_items(std::move(other.m_items))
    , m_valid(other.m_valid)
{
    other.m_items.clear();
    other.m_valid = false;
}

Lease &Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        release();
        m_items = std::move(other.m_items);
        m_valid = other.m_valid;
        other.m_items.clear();
        other.m_valid = false;
    }
    return *this;
}

Lease::~Lease()
{
    release();
}

QString Lease::heldBy(const QList<Holdable *> &items)
{
    for (const Holdable *item : items) {
        if (item && item->isHeld())
            return item->holder();
    }
    return QString();
}

Lease Lease::take(const QList<Holdable *> &items, const QString &operation)
{
    Lease lease;
    if (!heldBy(items).isEmpty())
        return lease;
    lease.m_valid = true;
    for (Holdable *item : items) {
        // A repeated item is entered once: [a, a] gives one entry and one heldChanged(true).
        if (!item || lease.m_items.contains(item))
            continue;
        // isHeld() tests for a non-empty name, so an unnamed operation still needs one.
        item->m_holder = operation.isEmpty() ? QStringLiteral("?") : operation;
        lease.m_items << item;
        emit item->heldChanged(true);
    }
    return lease;
}

void Lease::release()
{
    // Taken out first: a heldChanged handler may look at this lease again.
    const QList<QPointer<Holdable>> items = std::exchange(m_items, {});
    m_valid = false;
    for (const QPointer<Holdable> &item : items) {
        // The pointer is null when the item was destroyed while held.
        if (!item)
            continue;
        item->m_holder.clear();
        emit item->heldChanged(false);
    }
}
