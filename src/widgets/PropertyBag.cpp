/*
 * Stores property values by name and converts them back to the type a control asks for. The number
 * reads share toWholeNumber(), which accepts integers, whole doubles and decimal text alike, and
 * then apply the range of their own type. An absent key yields an invalid QVariant that matches no
 * accepted type, so the typed reads need no separate check for it.
 */
#include "widgets/PropertyBag.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isIntegerType(int typeId)
{
    // Bool is not listed, so a stored bool read through readInt() gives the default.
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The whole number a value stands for: integers, integral doubles and decimal
// text; nothing for anything else.
std::optional<qint64> toWholeNumber(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (isIntegerType(type))
        return value.toLongLong();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        // Within this bound a double holds whole numbers exactly and fits a qint64; 3.0 passes,
        // 3.5 and infinity do not.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    if (type == QMetaType::QString) {
        bool ok = false;
        // Base 10 only: " 42 " gives 42, while "0x10" and "1.0" are refused.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

} // namespace

PropertyBag::PropertyBag(const QVariantMap &values)
    : m_values(values)
{
}

bool PropertyBag::contains(const QString &name) const
{
    return m_values.contains(name);
}

QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    return m_values.value(name, defaultValue);
}

void PropertyBag::writeProperty(const QString &name, const QVariant &value,
                                const QVariant &defaultValue)
{
    // Without a valid default the value is stored whatever it is; with one, a key from an earlier
    // save is removed too once the value is back at the default.
    if (defaultValue.isValid() && value == defaultValue)
        m_values.remove(name);
    else
        m_values.insert(name, value);
}

void PropertyBag::removeProperty(const QString &name)
{
    m_values.remove(name);
}

bool PropertyBag::readBool(const QString &name, bool defaultValue) const
{
    // Tried in turn: a real bool, the two words, then numbers, so "TRUE" and "-1" are both true
    // and "yes" gives the default.
    const QVariant value = m_values.value(name);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Saved booleans may be numbers: 0 is false, anything else (-1 above all) true.
    if (const auto number = toWholeNumber(value))
        return *number != 0;
    return defaultValue;
}

int PropertyBag::readInt(const QString &name, int defaultValue) const
{
    const auto number = toWholeNumber(m_values.value(name));
    // 3000000000 gives the default here instead of wrapping to a negative int.
    if (!number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return defaultValue;
    return int(*number);
}

quint32 PropertyBag::readColor(const QString &name, quint32 defaultValue) const
{
    const auto number = toWholeNumber(m_values.value(name));
    if (!number || *number < std::numeric_limits<qint32>::min()
        || *number > qint64(std::numeric_limits<quint32>::max()))
        return defaultValue;
    // Wraps modulo 2^32, so -2147483633 becomes 0x8000000F. The system colour bit is kept;
    // resolving it is left to the caller.
    return quint32(*number);
}

QString PropertyBag::readString(const QString &name, const QString &defaultValue) const
{
    const QVariant value = m_values.value(name);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Text that was saved as a number, such as a caption of 123, still comes back as text.
    if (isIntegerType(value.typeId()) || value.typeId() == QMetaType::Double)
        return value.toString();
    return defaultValue;
}

QFont PropertyBag::readFont(const QString &name, const QFont &defaultValue) const
{
    const QVariant value = m_values.value(name);
    if (value.typeId() == QMetaType::QFont)
        return value.value<QFont>();
    if (value.typeId() == QMetaType::QString) {
        QFont font;
        // Blank text and text that fromString() refuses both end in the default.
        if (!value.toString().trimmed().isEmpty() && font.fromString(value.toString()))
            return font;
    }
    return defaultValue;
}
