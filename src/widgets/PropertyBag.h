#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The saved properties of one control, as its hosting window keeps them. A read
// gives the default when the key is absent; the typed reads also give it when
// the stored value does not convert, so that one bad value spoils only its own
// property. A write equal to the default drops the key, as absent means default.
class PropertyBag
{
public:
    PropertyBag() = default;
    explicit PropertyBag(const QVariantMap &values);

    bool contains(const QString &name) const;
    QVariant readProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void writeProperty(const QString &name, const QVariant &value,
                       const QVariant &defaultValue = QVariant());
    void removeProperty(const QString &name);

    bool readBool(const QString &name, bool defaultValue) const;
    int readInt(const QString &name, int defaultValue) const;
    // A colour value (0x00BBGGRR, or a system colour with the top bit set); a
    // negative 32-bit number stands for the same bits.
    quint32 readColor(const QString &name, quint32 defaultValue) const;
    QString readString(const QString &name, const QString &defaultValue) const;
    // A QFont, or the text of QFont::toString().
    QFont readFont(const QString &name, const QFont &defaultValue) const;

    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};
