#include "TextFile.h"

#include "Gb18030.h"

#include <QFile>
#include <QStringDecoder>

QString DecodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Gb18030::decode(bytes);
}

QStringList NonBlankLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QStringView line = QStringView(text).mid(start, end - start);
        for (const QChar c : line) {
            if (c != QLatin1Char(' ')) {
                lines << line.toString();
                break;
            }
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            take(i);
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        take(n);
    return lines;
}

TextLinesRead ReadNonBlankLines(const QString &path)
{
    TextLinesRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        return read;
    }
    read.ok = true;
    read.lines = NonBlankLines(DecodeText(bytes));
    return read;
}
