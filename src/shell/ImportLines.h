#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// A list's import "导入(*.txt)": the open-file dialog, "您未选择文本文件！" when no
// file was chosen, the file read by the import rules (encoding detected, blank
// lines skipped, each line as read, at most kMaxListEntries of them with a
// message saying so) and a message when it cannot be read.
// `mayChange` is asked again once the dialog has closed, since other handlers
// ran meanwhile (it tells the user itself when not). No value: leave the list alone.
std::optional<QStringList> ImportLines(QWidget *parent, const std::function<bool()> &mayChange);
