/*
 * Asks for a text file and returns its non-blank lines, leaving it to the caller to put them in a
 * list. An empty result means the list must stay untouched, which differs from a returned list
 * with no lines.
 */
#include "ImportLines.h"

#include "Dialogs.h"
#include "common/TextFile.h"

#include <QDir>

std::optional<QStringList> ImportLines(QWidget *parent, const std::function<bool()> &mayChange)
{
    const QString path = Dialogs::openFileName(parent, QStringLiteral("文本文件(*.txt)"));
    if (path.isEmpty()) {
        Dialogs::message(parent, QStringLiteral("您未选择文本文件！"));
        return std::nullopt;
    }
    const TextLinesRead read = ReadNonBlankLines(path, kMaxListEntries);
    // Asked before the read error is reported, so a refused import ends without a second message
    // from here.
    if (!mayChange())
        return std::nullopt;
    if (!read.ok) {
        Dialogs::message(parent,
                         QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(path) + QStringLiteral("\n")
                             + read.error,
                         QMessageBox::Warning);
        return std::nullopt;
    }
    if (read.left > 0) {
        // The first number is the file's total: 100 lines kept and 5 left over give 105. Both %2
        // marks take the cap.
        Dialogs::message(parent,
                         QStringLiteral("文件中有%1条，列表最多容纳%2条，已导入前%2条。")
                             .arg(read.lines.size() + read.left)
                             .arg(kMaxListEntries),
                         QMessageBox::Warning);
        // The message let events run as well.
        if (!mayChange())
            return std::nullopt;
    }
    return read.lines;
}
