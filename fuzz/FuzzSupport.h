#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

// What every target needs: text from the fuzzer's bytes and a check that
// stops the run with a message when something that must hold does not.

// Half the inputs are read as UTF-8, the other half as raw UTF-16 (which
// reaches lone surrogates and every code unit); the first byte decides.
inline QString textOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] & 1) {
        const size_t units = (size - 1) / 2;
        QString text(qsizetype(units), Qt::Uninitialized);
        for (size_t i = 0; i < units; ++i)
            text[qsizetype(i)] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

// The text for a message: control characters and lone surrogates as \uXXXX.
inline std::string printable(const QString &text)
{
    QString shown;
    for (const QChar c : text.left(2000)) {
        if (c.unicode() < 0x20 || c.isSurrogate())
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    const QByteArray bytes = shown.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

#define FUZZ_CHECK(condition, what)                                                                        \
    do {                                                                                                   \
        if (!(condition)) {                                                                                \
            std::fprintf(stderr, "check failed at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition, what); \
            std::abort();                                                                                  \
        }                                                                                                  \
    } while (0)
