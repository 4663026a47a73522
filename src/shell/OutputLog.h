#pragma once

#include <QString>
#include <QTime>

// The output box's text after one more entry: "HH:MM:SS -> text" and CR LF;
// every entry after the first is preceded by one more CR LF, so entries stand
// one empty line apart.
QString AppendLogEntry(const QString &existing, const QString &text, const QTime &time);

// What one more entry adds to a box that is empty or not.
QString NextLogEntry(bool boxEmpty, const QString &text, const QTime &time);
