#pragma once

#include "common/TextHelpers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Keyword text files: one keyword per line. A file with a UTF-8 byte-order
// mark, or whose bytes are valid UTF-8, is read as UTF-8, any other as
// GB18030. A line ends at CR LF, at a lone CR or at a lone LF.
QString DecodeKeywordText(const QByteArray &bytes);

// The lines of `text` that hold more than blanks, each exactly as read.
// Blanks are spaces only; tabs count as content.
QStringList KeywordLines(const QString &text);

struct KeywordFileRead {
    bool ok = false;
    QString error;       // why the file could not be read
    QStringList keywords;
};

// Reads the whole file before anything changes; a file that cannot be read
// gives no keywords and a reason.
KeywordFileRead ReadKeywordFile(const QString &path);
