// The program's message boxes and Qt's own file dialog as the user sees them.
#include "app/Translations.h"
#include "shell/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Qt sizes a message box by its text and buttons, so a short text under a longer title would leave
// the title cut off. The first two cases pass an empty title and expect "Vantrel" in its place.
// The last two expect their own title unchanged.
TEST(MessageBox, IsAsWideAsItsTitleNeedsAndHasTheProgramsTitle)
{
    const struct {
        const char *text;
        const char *title;
        const char *shownTitle;
    } cases[] = {
        {"保存成功!", "", "Vantrel"},
        {"关键词数量：12个", "", "Vantrel"},
        {"您确定要清空列表中的信息？", "清空列表", "清空列表"},
        {"检测到新版本,是否现在升级?", "软件升级", "软件升级"},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<QMessageBox> box =
            Dialogs::messageBox(nullptr, QString::fromUtf8(c.text), QMessageBox::NoIcon, QMessageBox::Ok,
                                QString::fromUtf8(c.title));
        box->show();
        // Showing the box posts layout and resize events. They have to run before the width is
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.shownTitle)) << c.text;
        EXPECT_GE(box->width(), Dialogs::titleBarWidth(box->windowTitle())) << c.text;
    }
    // A text wider than the title keeps the box as wide as the text.
    const QString longText(60, QChar(0x5B57));
    // Sixty full-width characters with an empty title turn the case round. The strict comparison
    // shows that the title's width is a lower bound and not a fixed size.
    const std::unique_ptr<QMessageBox> box =
        Dialogs::messageBox(nullptr, longText, QMessageBox::NoIcon, QMessageBox::Ok, QString());
    box->show();
    QCoreApplication::processEvents();
    EXPECT_GT(box->width(), Dialogs::titleBarWidth(box->windowTitle()));
}

TEST(FileDialog, QtsOwnSpeaksChineseThroughout)
{
    // This has to come before the dialog is made, because Qt's widgets fetch many of their texts
    // while they are being built.
    ASSERT_TRUE(InstallQtChineseTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
    QFile csv(dir.filePath(QStringLiteral("排名.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("关键词,排名\r\n");
    csv.close();

    // The suggested name does not exist on disk, so the listing holds just the folder and the CSV
    // file made above. The row count of 2 below relies on that.
    const std::unique_ptr<QFileDialog> dialog = Dialogs::fileDialog(
        nullptr, QFileDialog::AcceptSave, dir.filePath(QStringLiteral("新排名.csv")), QStringLiteral("CSV (*.csv)"));
    dialog->show();
    auto *files = dialog->findChild<QTreeView *>();
    ASSERT_NE(files, nullptr) << "the offscreen platform has no dialog of its own";
    QAbstractItemModel *model = files->model();
    QElapsedTimer clock;
    clock.start();
    // Qt's file model reads the folder in a thread of its own and reports through events, so the
    // rows turn up some time after the show. The loop keeps events running for at most 5 seconds,
    // and the ASSERT after it stops the test if the rows never came.
    while (model->rowCount(files->rootIndex()) < 2 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(model->rowCount(files->rootIndex()), 2);

    // Name, size, kind and date of each entry: the kind in Chinese, the date in Chinese form.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Keyed by the name in column 0, so the checks do not depend on the order in which the view
    // sorts folders and files.
    QMap<QString, QStringList> rows;
    for (int row = 0; row < 2; ++row) {
        QStringList columns;
        for (int column = 0; column < 4; ++column)
            columns << model->index(row, column, files->rootIndex()).data().toString();
        rows.insert(columns.first(), columns);
    }
    const QString folderDate =
        chinese.toString(QFileInfo(dir.filePath(QStringLiteral("子目录"))).lastModified(), QLocale::ShortFormat);
    EXPECT_EQ(rows.value(QStringLiteral("子目录")).join(QLatin1Char('|')).toStdString(),
              (QStringList{"子目录", "", "文件夹", folderDate}).join(QLatin1Char('|')).toStdString());
    // An unknown name yields an empty list here. The size check keeps the indexing below within
    // bounds.
    const QStringList file = rows.value(QStringLiteral("排名.csv"));
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[2].toStdString(), "CSV 文档");
    EXPECT_EQ(file[3].toStdString(),
              chinese.toString(QFileInfo(csv).lastModified(), QLocale::ShortFormat).toStdString());

    // No English word anywhere in its captions, headers and tips.
    QStringList texts{dialog->windowTitle()};
    for (int column = 0; column < 4; ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    // Of the file's columns just the size joins the search: the content is 18 bytes in UTF-8 (9 +
    // 1 + 6 + 2), and a unit such as "bytes" would be caught. The name column would match through
    // its "csv".
    texts << file[1];
    // Two letters in a row count as a word. A single one passes, so a shortcut mark such as "(&S)"
    // behind a Chinese caption is no failure.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString &text : texts)
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
}

TEST(MessageBox, ShowsPageTextAsText)
{
    // Text as a page may give it, with what Qt would take for HTML.
    const QString text = QStringLiteral("计划“<img src=\"file:///etc/x.png\"><b>A&amp;B</b>”读取失败");
    // A real box is needed here, since the test reads the label that Qt draws. The setting goes
    // back to true before the expectations.
    Dialogs::setHeadless(false);
    QString drawn;
    Qt::TextFormat format = Qt::AutoText;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    // The box runs its own event loop inside the message call, so the timer has to be started
    // beforehand. Its callback finds the visible box, copies the label's text and format, and
    // closes the box so that the call can return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                drawn = label->text();
                format = label->textFormat();
            }
            box->done(QMessageBox::Ok);
        }
        // If no box can be closed within 10 seconds, the loops are told to end. The texts then
        // keep their starting values and the expectations fail, where the test would otherwise
        // hang.
        if (clock.elapsed() > 10000)
            QApplication::exit();
    });
    poll.start(10);
    Dialogs::message(nullptr, text);
    Dialogs::setHeadless(true);
    EXPECT_EQ(drawn, text);
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
