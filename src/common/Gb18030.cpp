/*
 * Converts between GB18030 bytes and UTF-16 strings, and measures characters so that text can be
 * cut between them. Both directions return pure ASCII straight away and pass anything else through
 * one iconv loop, differing there in the encodings and in the replacement supplied for input the
 * converter rejects. Truncating walks from the start, because a byte in the middle does not tell
 * whether it begins a character.
 */
#include "Gb18030.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion over a whole buffer. `onInvalid` is called for an
// input sequence the converter rejects; it writes a replacement and tells how
// many input bytes to skip.
template <typename Replace>
QByteArray convert(const char *to, const char *from, const QByteArray &input, Replace onInvalid)
{
    QByteArray output;
    if (input.isEmpty())
        return output;

    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return output;

    output.resize(input.size() * 2 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    size_t used = 0;

    while (inLeft > 0) {
        char *out = output.data() + used;
        size_t outLeft = size_t(output.size()) - used;
        const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Written bytes are counted before the result is looked at, since iconv may have converted
        // part of the input before it stopped.
        used = size_t(output.size()) - outLeft;
        if (rc != size_t(-1))
            break;
        if (errno == E2BIG) {
            // Only the output was full: in and inLeft already stand past what was converted, so
            // the next round continues from there.
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (cut short at the end): replace and go on.
        QByteArray replacement;
        size_t skip = onInvalid(in, inLeft, replacement);
        // At least one byte is skipped so that the loop ends, and never more than remain, so
        // inLeft cannot wrap below zero.
        skip = qMin(qMax<size_t>(skip, 1), inLeft);
        in += skip;
        inLeft -= skip;
        if (size_t(output.size()) - used < size_t(replacement.size()) + 16)
            output.resize(output.size() * 2 + replacement.size());
        memcpy(output.data() + used, replacement.constData(), size_t(replacement.size()));
        used += size_t(replacement.size());
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    output.resize(qsizetype(used));
    return output;
}

} // namespace

namespace Gb18030 {

QString decode(const QByteArray &bytes)
{
    // Plain ASCII, by far the most common settings value, needs no converter.
    bool ascii = true;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);

    const QByteArray utf16 = convert("UTF-16LE", "GB18030", bytes,
                                     [](const char *, size_t, QByteArray &replacement) {
                                         replacement = QByteArray("\xFD\xFF", 2);
                                         return size_t(1);
                                     });
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray encode(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();

    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return convert("GB18030", "UTF-16LE", utf16,
                   [](const char *, size_t, QByteArray &replacement) {
                       replacement = "?";
                       // One UTF-16 code unit, so whatever follows a lone surrogate is still
                       // converted.
                       return size_t(2);
                   });
}

int charLength(const QByteArray &bytes, qsizetype pos)
{
    const qsizetype left = bytes.size() - pos;
    if (left <= 0)
        return 0;
    const uchar lead = uchar(bytes[pos]);
    if (lead < 0x81 || lead == 0xFF || left == 1)
        return 1;
    const uchar second = uchar(bytes[pos + 1]);
    // A digit here marks the four-byte form: 81 30 81 30 gives 4, or 3 if the last byte is
    // missing.
    if (second >= 0x30 && second <= 0x39)
        return int(qMin<qsizetype>(4, left));
    return 2;
}

QByteArray truncated(const QByteArray &bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype pos = 0;
    for (;;) {
        const int len = charLength(bytes, pos);
        // With a limit of 2, "a" followed by a two-byte character stops at pos 1, since 1 + 2
        // exceeds 2.
        if (len == 0 || pos + len > maxBytes)
            break;
        pos += len;
    }
    return bytes.left(pos);
}

} // namespace Gb18030
