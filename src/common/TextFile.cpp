#include "TextFile.h"

#include "Gb18030.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool hasUtf16Mark(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

QString DecodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (hasUtf16Mark(bytes)) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A UTF-8 file cut short inside its last character (a copy that did not
    // finish) is still UTF-8: the broken character alone is lost. The text
    // before it must show UTF-8 of its own, or the last two bytes may as well
    // be one GB18030 character.
    for (qsizetype cut = 1; cut <= 3 && cut < bytes.size(); ++cut) {
        const uchar lead = uchar(bytes[bytes.size() - cut]);
        if (lead >= 0x80 && lead <= 0xBF)
            continue; // a continuation byte
        const int needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead < 0xC2 || lead > 0xF4 || cut >= needed)
            break;
        const QByteArray head = bytes.chopped(cut);
        QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString headText = whole.decode(head);
        if (!whole.hasError() && headText.size() < head.size())
            return headText + QChar(QChar::ReplacementCharacter);
        break;
    }
    return Gb18030::decode(bytes);
}

bool LooksBinary(const QByteArray &bytes)
{
    return !hasUtf16Mark(bytes) && bytes.contains('\0');
}

namespace {

// The non-blank lines of `text`, the first `maxLines` kept and the rest counted.
QStringList nonBlankLines(const QString &text, qsizetype maxLines, qsizetype *left)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QStringView line = QStringView(text).mid(start, end - start);
        for (const QChar c : line) {
            if (c != QLatin1Char(' ')) {
                if (maxLines < 0 || lines.size() < maxLines)
                    lines << line.toString();
                else if (left)
                    ++*left;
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

} // namespace

QStringList NonBlankLines(const QString &text)
{
    return nonBlankLines(text, -1, nullptr);
}

TextLinesRead ReadNonBlankLines(const QString &path, qsizetype maxLines)
{
    TextLinesRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    const QString tooBig =
        QStringLiteral("文件太大（超过%1 MB），不是一个列表文件").arg(kMaxListFileBytes / (1024 * 1024));
    if (!file.isSequential() && file.size() > kMaxListFileBytes) {
        read.error = tooBig;
        return read;
    }
    // A device that tells no size (a pipe) is read one byte past the bound.
    const QByteArray bytes = file.isSequential() ? file.read(kMaxListFileBytes + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        return read;
    }
    if (bytes.size() > kMaxListFileBytes) {
        read.error = tooBig;
        return read;
    }
    if (LooksBinary(bytes)) {
        read.error = QStringLiteral("文件不是文本文件");
        return read;
    }
    read.ok = true;
    read.lines = nonBlankLines(DecodeText(bytes), maxLines, &read.left);
    return read;
}
