#pragma once

#include <QStringList>

class QListWidget;

// What the lists' copy commands put on the clipboard.

// Every entry of a list, top to bottom.
QStringList ListTexts(const QListWidget *list);

// One entry per line, every line ending in CR LF, the last one too.
QString CrLfLines(const QStringList &lines);

// "left TAB right" per line, CR LF after each, one line per entry of `right`
// (an entry of `right` without its partner on the left gets an empty left side).
QString CrLfPairs(const QStringList &left, const QStringList &right);

// Empties the clipboard, then puts `text` there: nothing of the last copy stays.
void PutOnClipboard(const QString &text);
