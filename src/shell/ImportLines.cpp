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
    const TextLinesRead read = ReadNonBlankLines(path);
    if (!mayChange())
        return std::nullopt;
    if (!read.ok) {
        Dialogs::message(parent,
                         QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(path) + QStringLiteral("\n")
                             + read.error,
                         QMessageBox::Warning);
        return std::nullopt;
    }
    return read.lines;
}
