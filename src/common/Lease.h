#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Something a long operation takes for its whole length: a browser pane, the
// lists of a panel. While it is held, nobody else drives it; handlers that
// would, look at isHeld() or follow heldChanged() to disable themselves.
class Holdable : public QObject
{
    Q_OBJECT

public:
    explicit Holdable(QObject *parent = nullptr);

    bool isHeld() const { return !m_holder.isEmpty(); }
    // The name of the operation that holds it; empty when free.
    QString holder() const { return m_holder; }

signals:
    void heldChanged(bool held);

private:
    friend class Lease;
    QString m_holder;
};

// A long operation's hold on its holdables: all of them or none. It gives
// them back when released, moved from or destroyed, so however the operation
// ends (returns early, is deleted, the program ends inside a wait) nothing
// stays held.
class Lease
{
public:
    Lease() = default;
    Lease(Lease &&other) noexcept;
    Lease &operator=(Lease &&other) noexcept;
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    ~Lease();

    // Takes every item for `operation`; an empty lease (isValid() false) when
    // one of them is held already. Null items are skipped.
    static Lease take(const QList<Holdable *> &items, const QString &operation);

    bool isValid() const { return m_valid; }
    // The operation that holds the first busy item of `items`, empty when all are free.
    static QString heldBy(const QList<Holdable *> &items);

    void release();

private:
    QList<QPointer<Holdable>> m_items;
    bool m_valid = false;
};
