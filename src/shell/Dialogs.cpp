#include "Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QPointer>
#include <QQueue>
#include <QScreen>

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

// Qt's own file dialog writes its dates (and sizes) in the system's locale,
// English on many machines, while its texts follow the program's language.
// This writes them in the program's locale.
class LocaleFileColumns final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            const QLocale locale;
            if (index.column() == kSizeColumn && !files->isDir(source))
                return locale.formattedDataSize(files->size(source));
            if (index.column() == kDateColumn)
                return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of a QFileSystemModel.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

class LocaleFileViews final : public QObject
{
public:
    explicit LocaleFileViews(QFileDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Qt's own dialog has views; the desktop's leaves the QFileDialog without them.
        if (watched == m_dialog && event->type() == QEvent::Show && !m_dialog->proxyModel()
            && m_dialog->findChild<QAbstractItemView *>())
            m_dialog->setProxyModel(new LocaleFileColumns(m_dialog));
        return false;
    }

private:
    QFileDialog *m_dialog;
};

// Runs a dialog made by this file. Its owner window may go away during the
// wait, taking the dialog with it: then it counts as cancelled.
template <typename Dialog>
std::optional<int> execOwned(std::unique_ptr<Dialog> &dialog)
{
    const QPointer<Dialog> alive(dialog.get());
    const int result = dialog->exec();
    if (!alive) {
        (void)dialog.release();
        return std::nullopt;
    }
    return result;
}

QString chosenFile(std::unique_ptr<QFileDialog> dialog)
{
    if (execOwned(dialog).value_or(QDialog::Rejected) != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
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
    std::unique_ptr<QMessageBox> box = messageBox(parent, text, icon, buttons, caption);
    return QMessageBox::StandardButton(execOwned(box).value_or(QMessageBox::NoButton));
}

std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, const QString &title)
{
    auto box = std::make_unique<QMessageBox>(icon, title.isEmpty() ? QStringLiteral("Vantrel") : title, text,
                                             buttons, parent);
    // Messages carry page text (names, errors) that must not be taken for HTML.
    box->setTextFormat(Qt::PlainText);
    // The box sizes itself to its text and buttons and allows its title only a
    // little room: a short text ("保存成功!") leaves the window manager no
    // place for the title. A spacer as wide as the title bar needs, across
    // the box's grid, makes that its least width.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width = titleBarWidth(box->windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

int titleBarWidth(const QString &title)
{
    // Window managers draw titles in a font of their own, often bold and a
    // little larger than the program's: measure generously. Beside the title
    // stand the window's icon and up to three buttons (minimise, maximise,
    // close) and the frame's padding.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const QScreen *screen = QApplication::primaryScreen();
    const int buttons = qRound(4 * 26 * (screen ? screen->logicalDotsPerInch() : 96.0) / 96.0);
    return QFontMetrics(font).horizontalAdvance(title) + buttons + 40;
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
    return chosenFile(fileDialog(parent, QFileDialog::AcceptOpen, QString(), filter));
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
    return chosenFile(fileDialog(parent, QFileDialog::AcceptSave, suggested, filter));
}

std::unique_ptr<QFileDialog> fileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start,
                                        const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), start, filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Whether Qt's own dialog or the desktop's is shown is settled only when
    // it is shown; Qt's has its views by then.
    dialog->installEventFilter(new LocaleFileViews(dialog.get()));
    return dialog;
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
