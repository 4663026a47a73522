#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// Every modal question, file choice and shell "open" of the program goes
// through here, so that tests can answer in advance instead of a person and
// see what would have been shown or opened.
namespace Dialogs {

// A message box; the title is the program's name unless another is given.
QMessageBox::StandardButton message(QWidget *parent, const QString &text,
                                    QMessageBox::Icon icon = QMessageBox::NoIcon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    const QString &title = QString());

// The box message() shows, not yet shown: never narrower than its title bar
// needs to show the whole title beside the frame's buttons.
std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, const QString &title);
// The width a window needs for `title` and the window manager's frame buttons.
int titleBarWidth(const QString &title);

// The open-file dialog; an empty text when cancelled.
QString openFileName(QWidget *parent, const QString &filter);

// The save-file dialog, opened at `suggested`; an empty text when cancelled.
// Tests answer it with setNextFileName().
QString saveFileName(QWidget *parent, const QString &suggested, const QString &filter);

// The open or save dialog openFileName() and saveFileName() show, not yet
// shown: the desktop's own where it has one, otherwise Qt's, which then
// speaks the program's language throughout: its texts, and its dates and
// sizes in the program's locale rather than the system's.
std::unique_ptr<QFileDialog> fileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start,
                                        const QString &filter);

// The input box; no value when cancelled.
std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &initial = QString());

// Opens an address in the default web browser.
void openUrl(const QUrl &url);

// For tests: answers for the next dialogs, in order, instead of showing them.
struct Shown {
    QString kind;   // "message", "file", "save", "input"
    QString title;
    QString text;
};
void setNextMessageAnswer(QMessageBox::StandardButton answer);
void setNextFileName(const QString &fileName);
void setNextInput(const std::optional<QString> &text);
// Stops showing anything: unanswered dialogs take their default answer.
void setHeadless(bool headless);
// What was shown or opened since the last call, and forget it.
QList<Shown> takeShown();
QList<QUrl> takeOpenedUrls();

} // namespace Dialogs
