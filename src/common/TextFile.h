#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of one entry per line, as the list imports read them (keywords,
// addresses). A file with a UTF-8 byte-order mark, or whose bytes are valid
// UTF-8, is read as UTF-8, one with a UTF-16 byte-order mark as UTF-16 (what
// Notepad saves as "Unicode"), any other as GB18030. A line ends at CR LF, at
// a lone CR or at a lone LF.
QString DecodeText(const QByteArray &bytes);

// Whether the bytes are no text file at all: a zero byte outside UTF-16.
bool LooksBinary(const QByteArray &bytes);

// The lines of `text` that hold more than blanks, each exactly as read.
// Blanks are spaces only; tabs count as content.
QStringList NonBlankLines(const QString &text);

struct TextLinesRead {
    bool ok = false;
    QString error;     // why the file could not be read, in the user's words
    QStringList lines;
    qsizetype left = 0; // lines past `maxLines`, not kept
};

// The most entries an import puts into a panel's list: far more than any
// account has, and few enough that the list still scrolls and runs.
constexpr qsizetype kMaxListEntries = 1000000;

// A list file is read whole; a bigger file is no list.
constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;

// Reads the whole file before anything changes, keeping at most `maxLines`
// lines (all when negative); a file that cannot be read, is bigger than
// kMaxListFileBytes or holds binary data gives no lines and a reason.
TextLinesRead ReadNonBlankLines(const QString &path, qsizetype maxLines = -1);
