#pragma once

#include <QByteArray>
#include <QString>

// GB18030 text, the encoding of the settings and keyword files. It has the same
// bytes as code page 936 for every GBK character and reaches all of Unicode.
namespace Gb18030 {

// Bytes that are not GB18030 come back as U+FFFD, one per bad byte.
QString decode(const QByteArray &bytes);

// A character GB18030 cannot hold is written as "?": a lone surrogate, and the
// few private-use code points the system's table leaves out (U+E843 is one).
QByteArray encode(const QString &text);

// Length in bytes of the character starting at `bytes[pos]` (1, 2 or 4); the
// rest of the text when a character is cut short.
int charLength(const QByteArray &bytes, qsizetype pos);

// The longest prefix of `bytes` of at most `maxBytes` bytes that does not cut a character.
QByteArray truncated(const QByteArray &bytes, qsizetype maxBytes);

} // namespace Gb18030
