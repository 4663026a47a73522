#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QQueue>

namespace {

struct State {
    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<QString> fileNames;
    QQueue<std::optional<QString>> inputs;
    QList<Dialogs::Shown> shown;
    QList<QUrl> opened;
    bool headless = false;
};

State &state()
{
    static State s;
    return s;
}

QMessageBox::StandardButton defaultButton(QMessageBox::StandardButtons buttons)
{
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        if (buttons & b)
            return b;
    }
    return QMessageBox::NoButton;
}

} // namespace

namespace Dialogs {

QMessageBox::StandardButton message(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons, const QString &title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Vantrel") : title;
    State &s = state();
    // Only scripted runs keep a record; a person sees the box itself.
    if (s.headless || !s.messageAnswers.isEmpty())
        s.shown << Shown{QStringLiteral("message"), caption, text};
    if (!s.messageAnswers.isEmpty())
        return s.messageAnswers.dequeue();
    if (s.headless)
        return defaultButton(buttons);
    QMessageBox box(icon, caption, text, buttons, parent);
    // Messages carry page text (names, errors) that must not be taken for HTML.
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

QString openFileName(QWidget *parent, const QString &filter)
{
    State &s = state();
    if (s.headless || !s.fileNames.isEmpty())
        s.shown << Shown{QStringLiteral("file"), QString(), filter};
    if (!s.fileNames.isEmpty())
        return s.fileNames.dequeue();
    if (s.headless)
        return QString();
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString saveFileName(QWidget *parent, const QString &suggested, const QString &filter)
{
    State &s = state();
    if (s.headless || !s.fileNames.isEmpty())
        s.shown << Shown{QStringLiteral("save"), suggested, filter};
    if (!s.fileNames.isEmpty())
        return s.fileNames.dequeue();
    if (s.headless)
        return QString();
    return QFileDialog::getSaveFileName(parent, QString(), suggested, filter);
}

std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &initial)
{
    State &s = state();
    if (s.headless || !s.inputs.isEmpty())
        s.shown << Shown{QStringLiteral("input"), title, prompt};
    if (!s.inputs.isEmpty())
        return s.inputs.dequeue();
    if (s.headless)
        return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void openUrl(const QUrl &url)
{
    State &s = state();
    if (s.headless)
        s.opened << url;
    else
        QDesktopServices::openUrl(url);
}

void setNextMessageAnswer(QMessageBox::StandardButton answer)
{
    state().messageAnswers.enqueue(answer);
}

void setNextFileName(const QString &fileName)
{
    state().fileNames.enqueue(fileName);
}

void setNextInput(const std::optional<QString> &text)
{
    state().inputs.enqueue(text);
}

void setHeadless(bool headless)
{
    state().headless = headless;
}

QList<Shown> takeShown()
{
    return std::exchange(state().shown, {});
}

QList<QUrl> takeOpenedUrls()
{
    return std::exchange(state().opened, {});
}

} // namespace Dialogs
