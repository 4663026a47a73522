/*
 * Turns list entries into CR LF text and places it on the system clipboard; the text builders
 * touch no widget, so they work on any string lists.
 */
#include "shell/ListCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

QStringList ListTexts(const QListWidget *list)
{
    QStringList all;
    all.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

QString CrLfLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString CrLfPairs(const QStringList &left, const QStringList &right)
{
    QString text;
    // Left {a} with right {x, y} gives "a TAB x" and "TAB y"; surplus left entries are dropped.
    for (qsizetype i = 0; i < right.size(); ++i)
        text += left.value(i) + QLatin1Char('\t') + right[i] + QStringLiteral("\r\n");
    return text;
}

void PutOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
