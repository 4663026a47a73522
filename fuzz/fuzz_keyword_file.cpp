// The keyword file reader: encoding detection and line ends. UTF-8 (with or
// without its byte-order mark) reads as UTF-8, UTF-16 with its mark as
// UTF-16, other bytes as GB18030, which give the same bytes back when written
// again; lines hold no line end and more than blanks, and they are the file's
// lines in order.
#include "FuzzSupport.h"

#include "common/Gb18030.h"
#include "common/TextFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// The lines of `text` split at CR LF, lone CR and lone LF.
QStringList allLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the end of the last line
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeText(bytes);

    if (bytes.startsWith("\xEF\xBB\xBF")) {
        FUZZ_CHECK(text == QString::fromUtf8(bytes.mid(3)), "a file with the byte-order mark not read as UTF-8");
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        FUZZ_CHECK(text == utf16.decode(bytes.mid(2)), "a file with a UTF-16 byte-order mark not read as UTF-16");
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8.decode(bytes);
        if (!utf8.hasError()) {
            FUZZ_CHECK(text == asUtf8, "valid UTF-8 not read as UTF-8");
        } else if (!text.contains(QChar(0xFFFD))) {
            FUZZ_CHECK(Gb18030::encode(text) == bytes, "GB18030 text does not give its bytes back");
        }
    }

    QStringList expected;
    for (const QString &line : allLines(text)) {
        if (!QString(line).remove(QLatin1Char(' ')).isEmpty())
            expected << line;
    }
    FUZZ_CHECK(NonBlankLines(text) == expected, "the lines differ from the file's lines");
    return 0;
}
