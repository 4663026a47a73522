#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of one entry per line, as the list imports read them (keywords,
// addresses). A file with a UTF-8 byte-order mark, or whose bytes are valid
// UTF-8, is read as UTF-8, any other as GB18030. A line ends at CR LF, at a
// lone CR or at a lone LF.
QString DecodeText(const QByteArray &bytes);

// The lines of `text` that hold more than blanks, each exactly as read.
// Blanks are spaces only; tabs count as content.
QStringList NonBlankLines(const QString &text);

struct TextLinesRead {
    bool ok = false;
    QString error;     // why the file could not be read
    QStringList lines;
};

// Reads the whole file before anything changes; a file that cannot be read
// gives no lines and a reason.
TextLinesRead ReadNonBlankLines(const QString &path);
